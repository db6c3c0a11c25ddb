// The look-ups of people are limited per caller, and an anonymous caller is the address the
// gateway saw the request come from. A client that names somebody else's address in
// X-Forwarded-For, and resets each connection right after sending it (so that the connection can
// no longer tell who its peer was), spends its own allowance: nothing is counted under the
// address it named, and that address's owner is still answered.
#include "database.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "test_backend.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const velmora::test::TestBackend &backend()
{
    return velmora::test::TestBackend::instance();
}

// A loopback address of this run's own (any 127.x.y.z reaches the gateway), so that no other
// test's look-ups are counted under it.
QHostAddress ownLoopbackAddress()
{
    const quint32 random = QRandomGenerator::global()->bounded(1u << 16);
    return QHostAddress(QStringLiteral("127.%1.%2.%3")
                            .arg(1 + (random >> 8) % 250)
                            .arg(random & 0xff)
                            .arg(2 + QRandomGenerator::global()->bounded(250)));
}

// The registration's question whether a value is taken: one look-up.
QByteArray takenTarget(const QString &value)
{
    const QByteArray v = QUrl::toPercentEncoding(QLatin1Char('"') + value + QLatin1Char('"'));
    return "/rest/v1/vw_user_search?or=(email.eq." + v + ",phone_number.eq." + v +
           ",national_identity_number.eq." + v + ")";
}

// Sends the request from `from` and resets the connection at once (SO_LINGER 0): the gateway
// finds the request in full, and a peer that is gone. False when it could not be sent.
bool sendAndReset(const QHostAddress &from, const QByteArray &request)
{
    const QUrl base(backend().apiUrl);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(from.toIPv4Address());
    sockaddr_in gateway{};
    gateway.sin_family = AF_INET;
    gateway.sin_port = htons(static_cast<quint16>(base.port()));
    gateway.sin_addr.s_addr = htonl(QHostAddress(base.host()).toIPv4Address());
    bool sent =
        ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr *>(&gateway), sizeof gateway) == 0 &&
        ::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL) == request.size();
    const linger reset{1, 0};
    sent = ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset) == 0 && sent;
    ::close(fd);
    return sent;
}

// Look-ups counted under an address, over the minutes the database still keeps.
int countedUnder(const QHostAddress &address)
{
    return Database::instance()
        .value(QStringLiteral("select coalesce(sum(lookups), 0)::int from app.lookup_counts "
                              "where caller = 'address:' || $1"),
               {address.toString()})
        .toInt();
}

} // namespace

class TestLookupAddresses final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(backend().isValid(), "the local_backend fixture is not running");
        QVERIFY2(Database::instance().isOpen(), qPrintable(Database::instance().error()));
    }

    // As many look-ups as a caller may make in a minute, each naming the victim's address and
    // reset right after it was sent: they are counted under the sender's own address, none under
    // the victim's, and the victim's own first look-up is answered.
    void aNamedAddressIsNotCharged()
    {
        const int limit =
            Database::instance().value(QStringLiteral("select per_minute from app.lookup_limit")).toInt();
        QVERIFY(limit > 0);
        const QHostAddress victim = ownLoopbackAddress();
        QHostAddress attacker = ownLoopbackAddress();
        while (attacker == victim)
            attacker = ownLoopbackAddress();
        const QUrl base(backend().apiUrl);
        for (int i = 0; i < limit; ++i) {
            const QByteArray request = "GET " + takenTarget(QString::number(71000000 + i)) +
                                       " HTTP/1.1\r\nHost: " + base.authority().toUtf8() +
                                       "\r\napikey: " + backend().anonKey.toUtf8() +
                                       "\r\nX-Forwarded-For: " + victim.toString().toUtf8() +
                                       "\r\nConnection: close\r\n\r\n";
            QVERIFY(sendAndReset(attacker, request));
        }
        // Every look-up is counted once the gateway has worked on it, under one address or the
        // other (the limit is not reached by either, so none is refused).
        QVERIFY2(QTest::qWaitFor([&] { return countedUnder(victim) + countedUnder(attacker) >= limit; },
                                 velmora::test::kPatience),
                 qPrintable(QStringLiteral("counted: %1 under the victim, %2 under the sender")
                                .arg(countedUnder(victim))
                                .arg(countedUnder(attacker))));
        QCOMPARE(countedUnder(victim), 0);
        QCOMPARE(countedUnder(attacker), limit);

        const auto own = backend().sendRaw("GET", takenTarget(QStringLiteral("30111222")), {}, {}, victim);
        QCOMPARE(own.status, 200);
        QCOMPARE(countedUnder(victim), 1);
    }
};

VELMORA_TEST(TestLookupAddresses)
#include "tst_lookup_addresses.moc"

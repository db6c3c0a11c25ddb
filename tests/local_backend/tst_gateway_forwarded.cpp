// What the database learns of a request's origin: the gateway adds the address it saw at the end
// of X-Forwarded-For, where a client cannot write it, and the look-up limit counts by that last
// entry. When the gateway does not know the address, the client's own header is not passed on
// alone: its last entry would be any address the client chose.
#include "gateway_context.h"
#include "http_message.h"
#include "support/test_main.h"

#include <QTest>

#include <string>

namespace {

// The X-Forwarded-For the SQL reads, or "<none>".
std::string forwardedFor(const char *sent, const char *peer)
{
    gateway::HttpRequest req;
    req.headers.emplace_back("apikey", "k");
    if (sent)
        req.headers.emplace_back("x-forwarded-for", sent);
    req.peerAddress = peer;
    const auto headers = gateway::GatewayContext::sqlHeaders(req);
    const auto found = headers.find("x-forwarded-for");
    return found == headers.end() ? std::string("<none>") : found->get<std::string>();
}

} // namespace

class TestGatewayForwarded final : public QObject
{
    Q_OBJECT

private slots:
    void lastEntryIsTheGatewaysOwn_data()
    {
        QTest::addColumn<QString>("sent"); // "<none>": no header
        QTest::addColumn<QString>("peer"); // empty: the gateway does not know it
        QTest::addColumn<QString>("seen");
        QTest::newRow("no header") << "<none>"
                                   << "127.0.0.7"
                                   << "127.0.0.7";
        QTest::newRow("a client's header") << "203.0.113.9"
                                           << "127.0.0.7"
                                           << "203.0.113.9, 127.0.0.7";
        QTest::newRow("a client's header, peer unknown") << "203.0.113.9" << QString() << "<none>";
        QTest::newRow("a client's list, peer unknown")
            << "198.51.100.1, 203.0.113.9" << QString() << "<none>";
        QTest::newRow("no header, peer unknown") << "<none>" << QString() << "<none>";
    }
    void lastEntryIsTheGatewaysOwn()
    {
        QFETCH(QString, sent);
        QFETCH(QString, peer);
        QFETCH(QString, seen);
        const QByteArray sentText = sent.toUtf8();
        const QByteArray peerText = peer.toUtf8();
        QCOMPARE(
            QString::fromStdString(forwardedFor(
                sent == QStringLiteral("<none>") ? nullptr : sentText.constData(), peerText.constData())),
            seen);
    }
};

VELMORA_TEST(TestGatewayForwarded)
#include "tst_gateway_forwarded.moc"

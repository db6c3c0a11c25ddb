// How a body may travel: with a length, or chunked and nothing else. A body that names another
// transfer coding (compressed for the way, gzip or deflate, before the chunks) is refused before
// anything is stored, since the gateway would otherwise take the coded bytes as they came.
#include "support/patience.h"
#include "support/test_main.h"
#include "test_backend.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

using velmora::test::TestBackend;

namespace {

const TestBackend &backend()
{
    return TestBackend::instance();
}

const QString kCompany = QStringLiteral("c0000000-0000-4000-8000-000000000001");
const QString kCentral = QStringLiteral("b0000000-0000-4000-8000-000000000001");

// Sends the request with its body in two chunks and the given Transfer-Encoding lines; the
// status of the answer, -1 when none came.
int sendChunked(const QByteArray &method, const QByteArray &target, const QByteArray &body,
                const QList<QByteArray> &codings, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    const QUrl base(backend().apiUrl);
    QTcpSocket socket;
    socket.connectToHost(base.host(), static_cast<quint16>(base.port()));
    if (!socket.waitForConnected(velmora::test::kPatience))
        return -1;
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: " + base.authority().toUtf8() +
                         "\r\nConnection: close\r\napikey: " + backend().anonKey.toUtf8() + "\r\n";
    for (const QByteArray &coding : codings)
        request += "Transfer-Encoding: " + coding + "\r\n";
    for (const auto &[name, value] : headers)
        request += name + ": " + value + "\r\n";
    request += "\r\n";
    const qsizetype half = body.size() / 2;
    for (const QByteArray &chunk : {body.left(half), body.mid(half)})
        request += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    request += "0\r\n\r\n";
    socket.write(request);
    QByteArray answer;
    while (socket.waitForReadyRead(velmora::test::kPatience))
        answer += socket.readAll();
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : -1;
}

QString uniqueName(const QString &name)
{
    static int counter = 0;
    return QStringLiteral("%1-%2-%3").arg(QDateTime::currentMSecsSinceEpoch()).arg(++counter).arg(name);
}

} // namespace

class TestGatewayTransfer final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(backend().isValid(), "the local_backend fixture is not running"); }

    void onlyChunkedBodies_data()
    {
        QTest::addColumn<QList<QByteArray>>("codings"); // the Transfer-Encoding lines
        QTest::addColumn<bool>("taken");
        QTest::newRow("chunked") << QList<QByteArray>{"chunked"} << true;
        QTest::newRow("chunked, in capitals") << QList<QByteArray>{"Chunked"} << true;
        QTest::newRow("gzip, then chunked") << QList<QByteArray>{"gzip, chunked"} << false;
        QTest::newRow("deflate, then chunked") << QList<QByteArray>{"deflate, chunked"} << false;
        QTest::newRow("identity, then chunked") << QList<QByteArray>{"identity, chunked"} << false;
        QTest::newRow("gzip and chunked on two lines") << QList<QByteArray>{"gzip", "chunked"} << false;
        QTest::newRow("chunked twice") << QList<QByteArray>{"chunked, chunked"} << false;
    }

    // An upload: refused before the body is stored, nothing served at its address.
    void onlyChunkedBodies()
    {
        QFETCH(QList<QByteArray>, codings);
        QFETCH(bool, taken);
        const QByteArray owner =
            "Bearer " +
            backend().signIn(QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024")).toUtf8();
        const QString path = kCompany + QLatin1Char('/') + kCentral + QStringLiteral("/menu/") +
                             uniqueName(QStringLiteral("coded.png"));
        // The bytes are a picture as they are: a gateway that ignored the coding would store them.
        const QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(4000, 'p');
        const int status = sendChunked("POST", "/storage/v1/object/AppData/" + path.toUtf8(), picture,
                                       codings, {{"Authorization", owner}, {"Content-Type", "image/png"}});
        const auto read =
            backend().send("GET", QStringLiteral("/storage/v1/object/public/AppData/") + path, {}, {}, false);
        if (taken) {
            QCOMPARE(status, 200);
            QCOMPARE(read.status, 200);
            QCOMPARE(read.body, picture);
            QCOMPARE(backend()
                         .send("DELETE", QStringLiteral("/storage/v1/object/AppData/") + path, {},
                               {{"Authorization", owner}})
                         .status,
                     200);
            return;
        }
        QCOMPARE(status, 501);
        QCOMPARE(read.status, 400); // the store's "not found", inside a 400
    }

    // A write to the REST interface: refused, nothing written.
    void onlyChunkedWrites_data() { onlyChunkedBodies_data(); }
    void onlyChunkedWrites()
    {
        QFETCH(QList<QByteArray>, codings);
        QFETCH(bool, taken);
        const QString title = uniqueName(QStringLiteral("codificada"));
        const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("title"), title}}).toJson(QJsonDocument::Compact);
        const int status =
            sendChunked("POST", "/rest/v1/gw_notes", body, codings, {{"Content-Type", "application/json"}});
        const auto rows =
            backend().send("GET", "/rest/v1/gw_notes?title=eq." + QUrl::toPercentEncoding(title));
        QCOMPARE(rows.status, 200);
        QCOMPARE(status, taken ? 201 : 501);
        QCOMPARE(rows.json().array().size(), taken ? 1 : 0);
    }
};

VELMORA_TEST(TestGatewayTransfer)
#include "tst_gateway_transfer.moc"

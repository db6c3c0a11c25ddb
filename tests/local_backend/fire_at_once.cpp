/*
 * Sends a batch of HTTP requests to one server together, over blocking sockets that need no event
 * loop. Three passes do the work: connect and write all but the last byte, release the held bytes,
 * then read and parse the answers. Sockets, held bytes and replies are matched by index, so the
 * order must hold through every pass.
 */
#include "fire_at_once.h"

#include "support/patience.h"
#include <QTcpSocket>
#include <QUrl>

#include <memory>
#include <vector>

namespace {

QByteArray wireForm(const RawRequest &request, const QByteArray &host, const QByteArray &apiKey)
{
    QByteArray text = request.method + ' ' + request.target + " HTTP/1.1\r\nHost: " + host +
                      "\r\nConnection: close\r\napikey: " + apiKey +
                      "\r\nContent-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    bool typed = false;
    for (const auto &[name, value] : request.headers) {
        text += name + ": " + value + "\r\n";
        typed = typed || name.compare("content-type", Qt::CaseInsensitive) == 0;
    }
    // The default type goes out even with an empty body.
    if (!typed)
        text += "Content-Type: application/json\r\n";
    return text + "\r\n" + request.body;
}

velmora::test::BackendReply parse(const QByteArray &answer)
{
    velmora::test::BackendReply reply;
    const int headEnd = answer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return reply;
    const QList<QByteArray> lines = answer.left(headEnd).split('\n');
    // "HTTP/1.1 201 Created" gives 201; a first line without a second word gives 0, not -1.
    reply.status = lines.value(0).split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            reply.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    reply.body = answer.mid(headEnd + 4);
    return reply;
}

} // namespace

QList<velmora::test::BackendReply> fireAtOnce(const QList<RawRequest> &requests)
{
    const auto &backend = velmora::test::TestBackend::instance();
    return fireAtOnce(requests, backend.apiUrl, backend.anonKey);
}

QList<velmora::test::BackendReply> fireAtOnce(const QList<RawRequest> &requests, const QString &apiUrl,
                                              const QString &anonKey)
{
    const QUrl base(apiUrl);
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    std::vector<QByteArray> lastBytes;
    for (const RawRequest &request : requests) {
        auto socket = std::make_unique<QTcpSocket>();
        // The base address must name its port, since QUrl::port() returns -1 without one.
        socket->connectToHost(base.host(), static_cast<quint16>(base.port()));
        const QByteArray wire = wireForm(request, base.host().toUtf8(), anonKey.toUtf8());
        if (socket->waitForConnected(velmora::test::kPatience)) {
            // With an empty body the byte held back is the final line feed of the blank line, so
            // even then the server cannot see a complete request yet.
            socket->write(wire.left(wire.size() - 1));
            while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(velmora::test::kPatience)) {
            }
        }
        // Stored for a failed connection too, or the later indices would shift.
        lastBytes.push_back(wire.right(1));
        sockets.push_back(std::move(socket));
    }
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        sockets[i]->write(lastBytes[i]);
        // Without an event loop, write() may only fill the buffer; flush() hands the byte to the
        // system now.
        sockets[i]->flush();
    }
    QList<velmora::test::BackendReply> replies;
    for (auto &socket : sockets) {
        QByteArray answer;
        while (socket->state() == QAbstractSocket::ConnectedState &&
               socket->waitForReadyRead(velmora::test::kPatience))
            answer += socket->readAll();
        // Picks up bytes that arrived together with the close, which ends the loop above.
        answer += socket->readAll();
        replies.append(parse(answer));
    }
    return replies;
}

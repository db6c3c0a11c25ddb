/*
 * Accepts connections on the loopback address, collects the bytes of each in its own buffer and
 * cuts complete requests out of it. Each request is recorded first, then a reply is chosen and
 * sent at once, after a delay, or when releaseHeld() lets it go. All three ways end in answer(),
 * which finds the recorded request again by its index. Everything runs from the event loop, so a
 * test must keep that loop running to get an answer.
 */
#include "loopback_server.h"

#include <QChar>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace velmora::test {

// A missing header gives a null array, which compares equal to an empty value; hasHeader() tells
// the two apart.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Cuts at the first '?': "/orders?id=eq.1" gives "/orders" here and "id=eq.1" from query().
QByteArray RecordedRequest::path() const
{
    const int q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

QByteArray RecordedRequest::query() const
{
    const int q = target.indexOf('?');
    return q < 0 ? QByteArray() : target.mid(q + 1);
}

QByteArray RecordedRequest::compactBody() const
{
    QByteArray compact;
    bool inText = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body.at(i);
        // A backslash and the character after it are copied as a pair, so an escaped quote does
        // not end the text: {"a": "x \" y"} becomes {"a":"x \" y"}.
        if (inText && c == '\\' && i + 1 < body.size()) {
            compact.append(c).append(body.at(++i));
            continue;
        }
        if (c == '"')
            inText = !inText;
        if (inText || !QChar::isSpace(uchar(c)))
            compact.append(c);
    }
    return compact;
}

LoopbackServer::LoopbackServer(QObject *parent) : QObject(parent)
{
    m_clock.start();
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackServer::onNewConnection);
    // Port 0 lets the system pick a free one, so servers running side by side do not collide;
    // port() tells which it was.
    m_server.listen(QHostAddress::LocalHost, 0);
}

LoopbackServer::~LoopbackServer()
{
    // The sockets belong to m_server, which is destroyed after m_connections. A socket closing
    // then would still call the slot that removes it from the map, so the slots are cut off first.
    for (auto it = m_connections.keyBegin(); it != m_connections.keyEnd(); ++it)
        (*it)->disconnect(this);
}

QString LoopbackServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LoopbackServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        m_connections.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackServer::onReadyRead(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    // A request may arrive in several pieces, or several requests in one, hence the buffer kept
    // between calls and the loop below.
    it->buffer += socket->readAll();

    for (;;) {
        QByteArray &buffer = it->buffer;
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        RecordedRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        qsizetype contentLength = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i);
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
        }
        // The 4 is the length of the blank line's "\r\n\r\n". With headerEnd 60 and a body of 10,
        // total is 74; at 70 bytes nothing is consumed, and the headers are parsed again when more
        // arrives.
        const qsizetype total = headerEnd + 4 + contentLength;
        if (buffer.size() < total)
            return;
        request.body = buffer.mid(headerEnd + 4, contentLength);
        buffer.remove(0, total);
        request.receivedAtMs = m_clock.elapsed();

        const int index = static_cast<int>(m_requests.size());
        m_requests.append(request);
        // A handler takes precedence and leaves the queue untouched.
        ScriptedReply reply = m_handler            ? m_handler(request)
                              : !m_queue.isEmpty() ? m_queue.takeFirst()
                                                   : m_default;
        // Counted before the branches, so an immediate reply counts too: one arriving while two
        // are held brings the maximum to 3.
        ++m_inFlight;
        m_maxConcurrent = std::max(m_maxConcurrent, m_inFlight);
        // A held reply ignores its delayMs.
        if (reply.held) {
            m_held.append({QPointer<QTcpSocket>(socket), index, reply});
        } else if (reply.delayMs > 0) {
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(reply.delayMs, this, [this, guard, index, reply] {
                --m_inFlight;
                if (guard)
                    answer(guard, index, reply);
            });
        } else {
            --m_inFlight;
            answer(socket, index, reply);
        }
        // Aborting the socket in answer() runs the disconnected slot, which removes the entry; the
        // iterator and buffer would then be dangling.
        if (!m_connections.contains(socket))
            return;
        it = m_connections.find(socket);
    }
}

void LoopbackServer::releaseHeld(int which)
{
    // Taken out of m_held before answering, so a reply held meanwhile waits for the next release.
    // Places shift: after releaseHeld(1) the former third is at 1. A place past the end releases
    // nothing.
    QList<Held> held;
    if (which < 0)
        held = std::exchange(m_held, {});
    else if (which < m_held.size())
        held << m_held.takeAt(which);
    for (const Held &one : held) {
        --m_inFlight;
        if (one.socket)
            answer(one.socket, one.index, one.reply);
    }
}

void LoopbackServer::answer(QTcpSocket *socket, int index, const ScriptedReply &reply)
{
    // Stamped before sending, so a client that has the reply finds the record complete.
    if (index < m_requests.size()) {
        m_requests[index].answeredAtMs = m_clock.elapsed();
        m_requests[index].answeredStatus = reply.closeWithoutAnswer ? -1 : reply.status;
    }
    if (reply.closeWithoutAnswer) {
        socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto &h : reply.headers)
        out += h.first + ": " + h.second + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    out += reply.body;
    socket->write(out);
    socket->flush();
}

} // namespace velmora::test

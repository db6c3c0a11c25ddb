#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// A scripted HTTP/1.1 server on 127.0.0.1 for tests. It records every request exactly as it
// arrived (method, raw target, headers in order, body) and answers from a script: a reply per
// request in order, then the default reply; or from a handler that sees the request.
namespace velmora::test {

struct RecordedRequest {
    QByteArray method;
    QByteArray target;                            // raw request target, query still encoded
    QList<QPair<QByteArray, QByteArray>> headers; // names as sent, in order
    QByteArray body;
    qint64 receivedAtMs = 0; // since the server started
    qint64 answeredAtMs = 0;
    int answeredStatus = 0; // the status answered; 0 before the answer, -1 closed without one

    // First header of that name, case-insensitive; a header sent with an empty value gives "".
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    QByteArray path() const;  // target before '?', still encoded
    QByteArray query() const; // target after '?', still encoded
    // The body without the blanks between its JSON tokens, texts and the keys' order as sent.
    QByteArray compactBody() const;
};

struct ScriptedReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    bool closeWithoutAnswer = false;
    // Kept back until the test lets it go (LoopbackServer::releaseHeld), so that a test puts
    // something of its own between a request and its answer without waiting on time.
    bool held = false;
};

// An answer of `status` with `body` (JSON unless the test sets another type), after `delayMs`.
inline ScriptedReply reply(int status, const QByteArray &body = QByteArray(), int delayMs = 0)
{
    ScriptedReply answer;
    answer.status = status;
    answer.body = body;
    answer.delayMs = delayMs;
    return answer;
}

class LoopbackServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoopbackServer)

public:
    using Handler = std::function<ScriptedReply(const RecordedRequest &)>;

    explicit LoopbackServer(QObject *parent = nullptr);
    ~LoopbackServer() override;

    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    void enqueue(const ScriptedReply &reply) { m_queue.append(reply); }
    void setDefaultReply(const ScriptedReply &reply) { m_default = reply; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    RecordedRequest lastRequest() const
    {
        return m_requests.isEmpty() ? RecordedRequest() : m_requests.last();
    }
    void clear() { m_requests.clear(); }
    int maxConcurrent() const { return m_maxConcurrent; }

    // The held replies not yet let go, and letting them go: each is answered now, in the order
    // the requests came (a connection that closed meanwhile gets nothing); with `which`, only the
    // one at that place among those still held.
    int heldCount() const { return int(m_held.size()); }
    void releaseHeld(int which = -1);

private:
    struct Connection {
        QByteArray buffer;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, int index, const ScriptedReply &reply);

    QTcpServer m_server;
    QElapsedTimer m_clock;
    QHash<QTcpSocket *, Connection> m_connections;
    QList<RecordedRequest> m_requests;
    QList<ScriptedReply> m_queue;
    struct Held {
        QPointer<QTcpSocket> socket;
        int index = 0;
        ScriptedReply reply;
    };
    QList<Held> m_held;
    ScriptedReply m_default;
    Handler m_handler;
    int m_inFlight = 0;
    int m_maxConcurrent = 0;
};

} // namespace velmora::test

#pragma once

#include <QString>

typedef struct pg_conn PGconn;

// A connection of its own to the fixture's database, as its owner, whose statements may be left
// running while requests go through the gateway: a transaction kept open across a sale, a
// statement that waits for a lock a sale holds. One statement text at a time.
class SideSession final
{
public:
    SideSession();
    ~SideSession();
    SideSession(const SideSession &) = delete;
    SideSession &operator=(const SideSession &) = delete;

    bool isOpen() const;
    // The server process serving this session, to find who waits for whom.
    int pid() const;
    // Whether another server process waits for a lock this session holds.
    bool holdsUpSomeone() const;
    // Whether at least `sessions` server processes wait for this session, directly or behind
    // another that does (a request waiting for a number that a request held here has taken).
    bool holdsUp(int sessions) const;
    // Whether this session waits for a lock another server process holds.
    bool isWaiting() const;

    // Runs statements and waits for them; false, with error() set, when one fails.
    bool exec(const QString &statements);
    // Sends statements without waiting; done() says when they have finished and finish() takes
    // their outcome.
    bool start(const QString &statements);
    bool done();
    bool finish();
    // Waits until the statements start() sent have finished or wait for a lock; false when neither
    // comes within the patience.
    bool doneOrWaiting();
    // Begins a transaction that holds the count's lock, as a closing does: a sale into the count
    // stops there with its payment lines written, until the transaction ends.
    bool holdCount(const QString &cashCountId);

    QString error() const { return m_error; }
    // The SQLSTATE of the failure error() tells ("P0001", "40001", ...); empty when none.
    QString errorCode() const { return m_errorCode; }

private:
    PGconn *m_conn = nullptr;
    bool m_running = false;
    QString m_error;
    QString m_errorCode;
};

// Ends the session's transaction as it goes (a rollback), whatever check failed meanwhile: declared
// after the requests the session holds up, it lets them go before they are waited for (a request
// held at its commit waits without a time limit).
struct Release {
    SideSession &session;
    ~Release() { (void)session.exec(QStringLiteral("rollback")); }
};

#pragma once

#include "fire_at_once.h"
#include "owner_connection.h"
#include "test_backend.h"

#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <mutex>
#include <random>

class PairLane;
class WriteTally;
struct LaneAccount;

// The rules a run found broken, written by its clients' threads: each how often.
class BrokenRules final
{
public:
    void add(const QString &line);
    // "<times> × <what>", in the order first seen.
    QStringList lines() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
    QMap<QString, int> m_times;
};

// One client of a run, on a thread of its own: sends the writes of its kind back to back, as the
// client sends them (its own connection, the account's token and acting role), and the owner's
// own statements; each is counted on its side of the run. What it reads to choose its next write
// it reads as the database's owner, uncounted.
class WriterClient final
{
public:
    WriterClient(const PairLane &lane, int account, int side, int index, WriteTally &tally,
                 BrokenRules &broken, int ownerTimeoutMs);

    // Whether its connection to the database is open (its reads and the owner's statements).
    bool connected() const { return m_db.isOpen(); }
    const PairLane &lane() const { return m_lane; }
    // The acting role of the client's account, or the one it acts under since actAs.
    QString role() const;
    // Acts from now on under another role of its account (one the lane's company gave it anew).
    void actAs(const QString &userRoleId) { m_role = userRoleId; }
    // The account the client writes as.
    const LaneAccount &account() const;
    // The client's side, its place among its side's clients, and how many writes it has begun.
    int side() const { return m_side; }
    int index() const { return m_index; }
    int round() const { return m_round; }
    void nextRound() { ++m_round; }
    // A number from 0 to n - 1.
    int pick(int n);
    // A text no other write of the run carries.
    QString unique() const;

    // A request through the gateway, counted. rows: the written rows in the answer.
    velmora::test::BackendReply send(const QByteArray &method, const QString &path,
                                     const QJsonValue &body = QJsonValue(), bool rows = false,
                                     const velmora::test::HeaderPairs &extra = {});
    // The same request with these headers in place of the account's (another person's token).
    velmora::test::BackendReply sendAs(const velmora::test::HeaderPairs &who, const QByteArray &method,
                                       const QString &path, const QJsonValue &body = QJsonValue(),
                                       bool rows = false);
    // Requests sent so that they reach the gateway at the same moment (a person's two devices),
    // each counted with the time until every answer came; the answers in the order sent.
    QList<velmora::test::BackendReply> sendAtOnce(const QList<RawRequest> &requests);
    // An owner's statement in a transaction of its own, counted; whether it was done.
    bool owner(const QString &statement, const QStringList &params = {});
    // Reads, not counted.
    QJsonArray read(const QString &query, const QStringList &params = {}) { return m_db.rows(query, params); }
    QString readText(const QString &query, const QStringList &params = {})
    {
        return m_db.text(query, params);
    }
    void broke(const QString &line) { m_broken.add(line); }
    // What the client keeps from one write for a later one of its kind (a row it made).
    QString &kept() { return m_kept; }

private:
    const PairLane &m_lane;
    int m_account;
    int m_side;
    int m_index;
    int m_round = 0;
    WriteTally &m_tally;
    BrokenRules &m_broken;
    OwnerConnection m_db;
    std::mt19937 m_random;
    QString m_kept;
    QString m_role;
};

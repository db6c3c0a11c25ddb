/*
 * Carries out the writes of one client and records how each ended. A request built by send gets
 * the account's token and acting role, then passes to sendAs, which encodes the body, times the
 * exchange and records the reply; sendAtOnce and owner time and record their own work. The tally
 * and the broken rules belong to the whole run, while the round, role and random generator are
 * used without a lock, so a client must stay on one thread.
 */
#include "writer_client.h"

#include "pair_lane.h"
#include "write_tally.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using velmora::test::BackendReply;
using velmora::test::HeaderPairs;
using velmora::test::TestBackend;

void BrokenRules::add(const QString &line)
{
    std::lock_guard lock(m_mutex);
    // Checked before the increment below, which creates the entry: the other way round, no line
    // would ever enter m_lines.
    if (!m_times.contains(line))
        m_lines << line;
    ++m_times[line];
}

QStringList BrokenRules::lines() const
{
    std::lock_guard lock(m_mutex);
    QStringList counted;
    for (const QString &line : m_lines)
        counted << QStringLiteral("%1 × %2").arg(m_times.value(line)).arg(line);
    return counted;
}

// The seed depends only on side and index, so a client draws the same random sequence each run:
// side 1, index 2 gives 1009 + 14 + 1 = 1024.
WriterClient::WriterClient(const PairLane &lane, int account, int side, int index, WriteTally &tally,
                           BrokenRules &broken, int ownerTimeoutMs)
    : m_lane(lane), m_account(account), m_side(side), m_index(index), m_tally(tally), m_broken(broken),
      m_db(ownerTimeoutMs), m_random(std::uint32_t(side * 1009 + index * 7 + 1))
{
}

QString WriterClient::role() const
{
    return m_role.isEmpty() ? m_lane.account(m_account).userRoleId : m_role;
}

const LaneAccount &WriterClient::account() const
{
    return m_lane.account(m_account);
}

int WriterClient::pick(int n)
{
    // An empty range also gives 0, so callers must check that a list has elements before indexing
    // with the result.
    return n <= 1 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(m_random));
}

QString WriterClient::unique() const
{
    // The text changes only with nextRound: client 2 of side 1 gets "1-2-4" throughout round 4.
    return QStringLiteral("%1-%2-%3").arg(m_side).arg(m_index).arg(m_round);
}

BackendReply WriterClient::send(const QByteArray &method, const QString &path, const QJsonValue &body,
                                bool rows, const HeaderPairs &extra)
{
    HeaderPairs headers{{"Authorization", account().bearer}, {"user_role_id", role().toUtf8()}};
    headers.append(extra);
    return sendAs(headers, method, path, body, rows);
}

BackendReply WriterClient::sendAs(const HeaderPairs &who, const QByteArray &method, const QString &path,
                                  const QJsonValue &body, bool rows)
{
    HeaderPairs headers = who;
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    if (rows)
        headers.append(qMakePair(QByteArray("Prefer"), QByteArray("return=representation")));
    // Stays empty for a null body, as the deletions send.
    QByteArray text;
    if (body.isObject())
        text = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        text = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    QElapsedTimer clock;
    clock.start();
    const BackendReply reply = TestBackend::instance().sendRaw(method, path.toUtf8(), text, headers);
    m_tally.recordReply(m_side, reply, double(clock.nsecsElapsed()) / 1e6);
    return reply;
}

QList<BackendReply> WriterClient::sendAtOnce(const QList<RawRequest> &requests)
{
    QElapsedTimer clock;
    clock.start();
    // No headers are added here, so each request must already carry its token.
    const QList<BackendReply> replies = fireAtOnce(requests);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    for (const BackendReply &reply : replies)
        m_tally.recordReply(m_side, reply, ms);
    return replies;
}

bool WriterClient::owner(const QString &statement, const QStringList &params)
{
    QElapsedTimer clock;
    clock.start();
    const OwnerConnection::Ending ending = m_db.run(statement, params);
    m_tally.recordStatement(m_side, ending.code, ending.message, double(clock.nsecsElapsed()) / 1e6);
    return ending.code.isEmpty();
}

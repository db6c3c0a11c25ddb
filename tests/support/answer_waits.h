#pragma once

#include "support/loopback_server.h"
#include "support/patience.h"
#include "support/settle.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

// Waits on answers instead of on time. A test that checks an absence (a late answer shown
// nowhere, nothing more sent) checks it once the answer it is about has come and the client has
// done with it, however slowly the machine runs.
namespace velmora::test {

// How many requests whose path ends with `pathEnd` `server` has answered (or closed unanswered).
inline int answeredCount(const LoopbackServer &server, const QByteArray &pathEnd)
{
    int count = 0;
    for (const RecordedRequest &request : server.requests())
        count += request.path().endsWith(pathEnd) && request.answeredStatus != 0;
    return count;
}

// Whether `network` waits for no answer to a path ending with `pathEnd` (to any path when it is
// empty): each of its replies has finished, and with it what the reply's finished signal ran.
inline bool nothingInFlight(const QNetworkAccessManager &network, const QByteArray &pathEnd = QByteArray())
{
    for (const QNetworkReply *reply : network.findChildren<QNetworkReply *>())
        if (!reply->isFinished() && reply->url().path().toUtf8().endsWith(pathEnd))
            return false;
    return true;
}

// Whether, within the patience, `server` has answered `times` requests whose path ends with
// `pathEnd` and `network` has taken those answers in; what they set off that is already queued
// is delivered too.
[[nodiscard]] inline bool answered(const LoopbackServer &server, const QNetworkAccessManager &network,
                                   const QByteArray &pathEnd, int times = 1)
{
    const bool came = QTest::qWaitFor(
        [&] { return answeredCount(server, pathEnd) >= times && nothingInFlight(network, pathEnd); },
        kPatience);
    settle();
    return came;
}

// Whether, within the patience, `network` has come to wait for no answer (to a path ending with
// `pathEnd`), counting the requests that the answers themselves set off: after it, whatever the
// client was going to send has reached the server and been answered.
[[nodiscard]] inline bool quiet(const QNetworkAccessManager &network,
                                const QByteArray &pathEnd = QByteArray())
{
    const QDeadlineTimer deadline(kPatience);
    do {
        if (!QTest::qWaitFor([&] { return nothingInFlight(network, pathEnd); },
                             int(deadline.remainingTime())))
            return false;
        settle();
    } while (!nothingInFlight(network, pathEnd));
    return true;
}

} // namespace velmora::test

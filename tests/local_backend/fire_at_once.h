#pragma once

#include "test_backend.h"

#include <QByteArray>
#include <QList>

// One request to the stand-in's gateway, as raw HTTP.
struct RawRequest {
    QByteArray method;
    QByteArray target; // path and query, already percent-encoded
    QByteArray body;   // JSON unless the headers name another type
    velmora::test::HeaderPairs headers;
};

// Sends the requests so that they reach the gateway at the same moment: each on a connection of
// its own, written but for its last byte, and then the last bytes one right after the other.
// The answers come back in the order of the requests (status -1 for one that got none).
QList<velmora::test::BackendReply> fireAtOnce(const QList<RawRequest> &requests);
// The same to another stand-in than the fixture's: its base address and API key.
QList<velmora::test::BackendReply> fireAtOnce(const QList<RawRequest> &requests, const QString &apiUrl,
                                              const QString &anonKey);

#pragma once

#include "backend/api_requests/api_manager.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// What every call of the catalogue must put on the wire, written down from the request
// descriptions (not from the call classes): for each call one request with sample arguments
// and what must arrive.
namespace calls_test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
// A body key and the JSON kind of its value: "string", "integer", "real", "true", "false",
// "null", "array" or "object".
using BodyKinds = QList<QPair<QString, QString>>;

struct ExpectedCall {
    QString name;
    // Sends the call through the given call layer.
    std::function<QCoro::Task<ApiCallResponse>(ApiManager &)> send;
    QByteArray method;
    QString path;  // percent-decoded
    QString query; // percent-decoded; empty when the address has no query
    // Every header of the request's own (all but the HTTP client's transport headers and the
    // body's Content-Type, which is checked for every body): the ones missing here must be
    // absent. Values as they arrive (a trailing blank is not kept by HTTP).
    HeaderList headers;
    std::optional<BodyKinds> body; // none: no body at all
};

const QList<ExpectedCall> &callTable();

} // namespace calls_test

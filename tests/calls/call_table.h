#pragma once

#include "backend/api_requests/api_manager.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

// What every call of the catalogue must put on the wire, written down from the request
// descriptions (not from the call classes): for each call one request with sample arguments
// and what must arrive.
namespace calls_test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
// A body key and the JSON kind of its value: "string", "integer", "real", "true", "false",
// "null", "array" or "object".
using BodyKinds = QList<QPair<QString, QString>>;

// The name of a call class, as it is written in the sources.
template <class Call> QString callName()
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(typeid(Call).name(), nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 ? name.get() : typeid(Call).name());
}

// One row of the table: a call of the catalogue, sent with sample arguments, and what must arrive.
// A row is made by row(), from the call itself: its name is its call's class, so that a row cannot
// carry one call's name and send another.
class ExpectedCall final
{
public:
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

private:
    ExpectedCall() = default;
    template <class Call>
    friend ExpectedCall row(const Call &call, typename Call::Args args, QByteArray method, QString path,
                            QString query, HeaderList headers, std::optional<BodyKinds> body);
};

// The row of `call` (a group's member, `AuthenticationGroup::logInCall`), sent with `args`.
template <class Call>
ExpectedCall row(const Call &call, typename Call::Args args, QByteArray method, QString path, QString query,
                 HeaderList headers, std::optional<BodyKinds> body)
{
    ExpectedCall expected;
    expected.name = callName<Call>();
    expected.send = [&call, args = std::move(args)](ApiManager &api) { return call.call(api, args); };
    expected.method = std::move(method);
    expected.path = std::move(path);
    expected.query = std::move(query);
    expected.headers = std::move(headers);
    expected.body = std::move(body);
    return expected;
}

const QList<ExpectedCall> &callTable();

} // namespace calls_test

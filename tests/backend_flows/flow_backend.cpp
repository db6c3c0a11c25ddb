/*
 * Lets the backend tests act as several accounts and inspect the answers. Calls go through the one
 * manager from standIn() and are run to their answer by runSync. Sign-in and sign-up both end in
 * sessionFrom, and registerCompany chains them with the setup call before reading the new rows
 * back. Failures come back as text in an `error` field or as empty results, so callers must check
 * these before using the ids.
 */
#include "flow_backend.h"

#include "backend/api_requests/api_calls/authentication_group.h"
#include "backend/api_requests/api_calls/cache_manager_group.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "support/run_sync.h"
#include "test_backend.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace flows {

namespace {

Session sessionFrom(const ApiCallResponse &response, const QString &email)
{
    Session session;
    session.email = email;
    const QJsonObject body = response.jsonBody.toObject();
    session.token = body.value(QStringLiteral("access_token")).toString();
    session.userId = body.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString();
    // A success status alone is not enough: an answer without a token or a user id also counts as
    // failed. Whatever was found stays in the session, so test `error` and not the token.
    if (!response.succeeded() || session.token.isEmpty() || session.userId.isEmpty())
        session.error = QStringLiteral("no session for %1: %2").arg(email, describe(response));
    return session;
}

} // namespace

ApiManager &standIn()
{
    // Owned by the application object, so that it goes before the network stack does.
    static ApiManager *const api = [] {
        // The application object must exist before the first call: the parent is taken here, and a
        // null one would leave the manager without an owner.
        auto *manager = new ApiManager(QCoreApplication::instance());
        const velmora::test::TestBackend &backend = velmora::test::TestBackend::instance();
        manager->setBackend(backend.apiUrl, backend.anonKey);
        return manager;
    }();
    return *api;
}

bool standInRunning()
{
    return velmora::test::TestBackend::instance().isValid();
}

QString uniqueEmail(const QString &prefix)
{
    // The counter separates addresses made in the same millisecond by one process; the random
    // part, 0 to 99999, makes a clash between processes unlikely. Prefix `shop` can give
    // `shop.<milliseconds>.1.<random>@flows.test`.
    static int counter = 0;
    return QStringLiteral("%1.%2.%3.%4@flows.test")
        .arg(prefix)
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(++counter)
        .arg(QRandomGenerator::global()->bounded(100000));
}

Session signIn(const QString &email, const QString &password)
{
    const LogInCall::Args args{.email = email, .password = password};
    return sessionFrom(velmora::test::runSync(AuthenticationGroup::logInCall.call(standIn(), args)), email);
}

Session signIn(const seed::Account &account)
{
    return signIn(account.email, account.password);
}

Session signUp(const QString &email, const QString &password)
{
    const SignUpCall::Args args{.email = email, .password = password};
    return sessionFrom(velmora::test::runSync(AuthenticationGroup::signUpCall.call(standIn(), args)), email);
}

Company registerCompany(const QString &prefix)
{
    Company company;
    const QString email = uniqueEmail(prefix);
    const Session fresh = signUp(email);
    if (!fresh.error.isEmpty()) {
        company.error = fresh.error;
        return company;
    }
    const PostInitialSetupFunctionCall::Args setup{
        .supabaseAccessToken = fresh.token,
        .email = email,
        .phoneNumber = QStringLiteral("1155551234"),
        .userName = QStringLiteral("Paula"),
        .surname = QStringLiteral("Prueba"),
        .companyName = QStringLiteral("Empresa %1").arg(email.section(QLatin1Char('@'), 0, 0)),
        .userId = fresh.userId,
        .birthDate = QStringLiteral("1990-05-04T03:00:00.000Z"),
        .nationalIdentityNumber = QString::number(QRandomGenerator::global()->bounded(10000000, 99999999)),
    };
    const ApiCallResponse done =
        velmora::test::runSync(CompanySettingsGroup::postInitialSetupFunctionCall.call(standIn(), setup));
    if (!done.succeeded()) {
        company.error = QStringLiteral("initial setup: ") + describe(done);
        return company;
    }
    // This must be the default password of signUp(), which created the account above; changing
    // only one of them makes this sign-in fail.
    company.owner = signIn(email, QStringLiteral("Clave-2024"));
    if (!company.owner.error.isEmpty()) {
        company.error = company.owner.error;
        return company;
    }
    const GetUserRolesCacheCall::Args mine{.supabaseAccessToken = company.owner.token,
                                           .userId = company.owner.userId};
    // A refused or empty answer becomes an empty object here, which leaves the ids below empty.
    // The check at the end catches that, so these reads have none of their own.
    const QJsonObject role =
        firstRow(velmora::test::runSync(CacheManagerGroup::getUserRolesCacheCall.call(standIn(), mine)));
    company.ownerUserRoleId = role.value(QStringLiteral("user_role_id")).toString();
    company.ownerRoleId = role.value(QStringLiteral("role_id")).toString();
    company.branchId = role.value(QStringLiteral("branch_id")).toString();
    const QJsonObject branch =
        readRows(company.owner.token, "/BRANCHES?branch_id=eq." + company.branchId).at(0).toObject();
    company.companyId = branch.value(QStringLiteral("company_id")).toString();
    if (company.ownerUserRoleId.isEmpty() || company.companyId.isEmpty())
        company.error = QStringLiteral("the new company's branch and role could not be read back");
    return company;
}

QJsonArray rows(const ApiCallResponse &response)
{
    return response.jsonBody.toArray();
}

// On an empty array at(0) gives an undefined value, which toObject() turns into an empty object,
// so no length check is needed.
QJsonObject firstRow(const ApiCallResponse &response)
{
    return rows(response).at(0).toObject();
}

QString errorCode(const ApiCallResponse &response)
{
    return response.jsonBody.toObject().value(QStringLiteral("code")).toString();
}

QString errorMessage(const ApiCallResponse &response)
{
    return response.jsonBody.toObject().value(QStringLiteral("message")).toString();
}

QString describe(const ApiCallResponse &response)
{
    const QJsonValue &body = response.jsonBody;
    QString text;
    if (body.isArray())
        text = QString::fromUtf8(QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact));
    else if (body.isObject())
        text = QString::fromUtf8(QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact));
    else if (!body.isUndefined())
        text = body.toVariant().toString();
    // The body goes in last so that a percent marker inside it is not taken for a placeholder. It
    // is cut to 600 characters.
    return QStringLiteral("HTTP %1 %2").arg(response.statusCode).arg(text.left(600));
}

QJsonArray readRows(const QString &token, const QString &pathAndQuery)
{
    const ApiCallResponse response = velmora::test::runSync(
        restRequest(QStringLiteral("test read"), ApiCallType::GET, pathAndQuery, token).send(standIn()));
    // A refused read and one that matches nothing look the same here; snapshot() tells them apart.
    return response.succeeded() ? response.jsonBody.toArray() : QJsonArray();
}

QString idAt(const QString &token, const QString &pathAndQuery, const char *column)
{
    // toString() gives an empty string for anything but a JSON string, so a numeric column reads
    // as empty.
    return readRows(token, pathAndQuery).at(0).toObject().value(QLatin1String(column)).toString();
}

QByteArray snapshot(const QString &token, const QString &pathAndQuery)
{
    const ApiCallResponse response = velmora::test::runSync(
        restRequest(QStringLiteral("test read"), ApiCallType::GET, pathAndQuery, token).send(standIn()));
    if (!response.succeeded())
        return "failed: " + describe(response).toUtf8();
    QList<QByteArray> lines;
    for (const QJsonValue &row : response.jsonBody.toArray())
        lines.append(QJsonDocument(row.toObject()).toJson(QJsonDocument::Compact));
    // Sorting makes the text independent of the order in which rows arrive: {"id":2} before
    // {"id":1} gives the same bytes as the reverse. No rows gives empty bytes, unlike a failed
    // read.
    std::sort(lines.begin(), lines.end());
    return lines.join('\n');
}

double amount(const QJsonObject &row, const char *key)
{
    // A missing key, a null or a number sent as a string reads as 0.
    return row.value(QLatin1String(key)).toDouble();
}

} // namespace flows

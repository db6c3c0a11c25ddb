#pragma once

#include "backend/api_requests/api_calls/api_request.h"
#include "backend/api_requests/api_manager.h"
#include "support/run_sync.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The running stand-in that the local_backend fixture started, reached through the client's own
// call classes, and the accounts and rows these tests work with.
namespace flows {

// The seeded demo data (local_backend/sql/seed/10_demo.sql).
namespace seed {
inline const QString kCompany = QStringLiteral("c0000000-0000-4000-8000-000000000001");
inline const QString kOtherCompany = QStringLiteral("c0000000-0000-4000-8000-000000000002");
inline const QString kBranch = QStringLiteral("b0000000-0000-4000-8000-000000000001");
inline const QString kNorthBranch = QStringLiteral("b0000000-0000-4000-8000-000000000002");
inline const QString kOtherBranch = QStringLiteral("b0000000-0000-4000-8000-000000000003");
inline const QString kOwnerRole = QStringLiteral("e0000000-0000-4000-8000-000000000001");
inline const QString kWaiterRole = QStringLiteral("e0000000-0000-4000-8000-000000000003");
inline const QString kCashierRole = QStringLiteral("e0000000-0000-4000-8000-000000000004");
inline const QString kManagerRole = QStringLiteral("e0000000-0000-4000-8000-000000000005");
inline const QString kOtherOwnerRole = QStringLiteral("e0000000-0000-4000-8000-000000000006");
inline const QString kClientWithBalance = QStringLiteral("d0000000-0000-4000-8000-000000000002");
inline const QString kClientWithMoreBalance = QStringLiteral("d0000000-0000-4000-8000-000000000001");
inline const QString kClientWithoutBalance = QStringLiteral("d0000000-0000-4000-8000-000000000003");

struct Account {
    QString email;
    QString password;
};
inline const Account kOwner{QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024")};
inline const Account kWaiter{QStringLiteral("mozo@velmora.test"), QStringLiteral("Mozo-2024")};
inline const Account kCashier{QStringLiteral("cajera@velmora.test"), QStringLiteral("Cajera-2024")};
inline const Account kOtherOwner{QStringLiteral("otra.duena@velmora.test"), QStringLiteral("Otra-2024")};
} // namespace seed

struct Session {
    QString token;
    QString userId;
    QString email;
    QString error; // empty when signed in
};

// A company registered by these tests: its owner's session, its first branch and the owner's
// user role there. Every flow that writes much works in one of these, so that the tests that
// run at the same time against the same stand-in never see each other's rows.
struct Company {
    Session owner;
    QString companyId;
    QString branchId;
    QString ownerUserRoleId;
    QString ownerRoleId;
    QString error; // empty when registered
};

// The call layer every flow goes through, pointed at the fixture's stand-in. The flows act for
// several accounts side by side, so each call names its account's token; the layer has no
// signed-in user and sends the tokens as given. It is made once for the test program and never
// repointed.
ApiManager &standIn();
// False when the fixture's status file is missing.
bool standInRunning();

QString uniqueEmail(const QString &prefix);
Session signIn(const QString &email, const QString &password);
Session signIn(const seed::Account &account);
// A new account (sign-up answers a session at once).
Session signUp(const QString &email, const QString &password = QStringLiteral("Clave-2024"));
// Sign-up, fn_initial_setup and a fresh sign-in, then the branch and the owner's role read back.
Company registerCompany(const QString &prefix);

// One call, run to its answer. The arguments outlive the request.
template <class Call> ApiCallResponse run(const Call &call, const typename Call::Args &args)
{
    return velmora::test::runSync(call.call(standIn(), args));
}

// The body as rows; an empty array when it is not one.
QJsonArray rows(const ApiCallResponse &response);
QJsonObject firstRow(const ApiCallResponse &response);
// `code` of an error body.
QString errorCode(const ApiCallResponse &response);
QString errorMessage(const ApiCallResponse &response);
// Status and body, for failure messages.
QString describe(const ApiCallResponse &response);

// A read of any table or view through the client's request layer, for checking what a write
// did (or did not) change. `pathAndQuery` starts with "/".
QJsonArray readRows(const QString &token, const QString &pathAndQuery);
// The identifier in `column` of the first row such a read gives; empty when none.
QString idAt(const QString &token, const QString &pathAndQuery, const char *column);
// The same rows as compact text, for comparing before and after.
QByteArray snapshot(const QString &token, const QString &pathAndQuery);

// Money as the backend answers it (JSON numbers).
double amount(const QJsonObject &row, const char *key);

} // namespace flows

// A refused call: a 4xx answer with the backend's own Spanish message (P0001).
#define VERIFY_REFUSED(response)                                                                             \
    do {                                                                                                     \
        const ApiCallResponse &r_ = (response);                                                              \
        QVERIFY2(r_.statusCode >= 400 && r_.statusCode < 500, qPrintable(describe(r_)));                     \
        QVERIFY2(errorCode(r_) == QStringLiteral("P0001"), qPrintable(describe(r_)));                        \
        QVERIFY2(!errorMessage(r_).isEmpty(), qPrintable(describe(r_)));                                     \
    } while (false)

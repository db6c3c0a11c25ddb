/*
 * Sets up a signed-in session against a loopback server and supplies row builders for tests of the
 * cash sequences. A request goes from the session to the server, which hands it to answer(); that
 * asks the test's own handler first and then looks the path up in the tables. Those tables are
 * read as each request arrives, so a test can change an answer between two steps. Afterwards the
 * recorded requests can be picked out by path and their query or body compared. Screens take a
 * separate way, through answers registered in the constructor.
 */
#pragma once

#include "app_state.h"
#include "custom_dialogs/crud/crud_cash_count_request.h"
#include "custom_dialogs/crud/crud_cash_register_movement_request.h"
#include "pages/cash_registers/cash_count_details_request.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/screen_answers.h"
#include "support/test_session.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace cash_test {

using velmora::test::RecordedRequest;
using velmora::test::ScriptedReply;

inline const QString kRole = QStringLiteral("role-cashier");
inline const QString kBranch = QStringLiteral("branch-1");
inline const QString kCompany = QStringLiteral("company-1");

// A session of a cashier of kBranch (company kCompany) on a loopback backend whose answers the
// test sets per table, view or function (the path after "/rest/v1"), with a delay each; every
// request is recorded, and the screens the cash sequences open are answered from a table.
struct CashBackend {
    CashBackend()
    {
        server.setHandler([this](const RecordedRequest &request) { return answer(request); });
        session->setBackend(server.baseUrl(), QStringLiteral("anon-key"));
        // The ids have to agree with each other: the role and the branch both carry kBranch, and
        // the branch and the company both carry kCompany.
        CurrentCompanyStruct current;
        UserRolesStruct role;
        role.setUserRoleId(kRole);
        role.setBranchId(kBranch);
        current.setUserRole(role);
        BranchesStruct branch;
        branch.setBranchId(kBranch);
        branch.setCompanyId(kCompany);
        current.setBranch(branch);
        CompaniesStruct company;
        company.setCompanyId(kCompany);
        current.setCompany(company);
        session->appState().setCurrentCompany(current);
        screens.on<CrudCashCountRequest>([](const auto &) { return QStringLiteral("openCount"); });
        screens.on<CrudCashRegisterMovementRequest>([](const auto &) { return QStringLiteral("movement"); },
                                                    [this](const CrudCashRegisterMovementRequest &request) {
                                                        // The flag is read when the screen is opened, so a
                                                        // test may set it after construction. The callback
                                                        // is run to its end here, so the work that follows a
                                                        // saved movement is part of answering the screen.
                                                        if (movementSaved && request.onChanged)
                                                            velmora::test::runSync(request.onChanged(true));
                                                    });
        // The label carries the count's id, so a test can tell which count was opened: "cc-1"
        // gives "details:cc-1".
        screens.on<CashCountDetailsRequest>(
            [](const auto &r) { return QStringLiteral("details:") + r.count.cashCountId(); });
    }
    // The server's handler and a screen answer hold this object's address, which a copy would not
    // replace.
    CashBackend(const CashBackend &) = delete;
    CashBackend &operator=(const CashBackend &) = delete;

    ScriptedReply answer(const RecordedRequest &request)
    {
        // Table keys keep their leading slash: "/rest/v1/T" is looked up as "/T". The query is not
        // part of the key.
        const QString path = QString::fromUtf8(request.path()).remove(QStringLiteral("/rest/v1"));
        if (handler)
            if (auto reply = handler(request, path))
                return *reply;
        // A path with no entries gets status 200, an empty list and no delay. Each table is
        // consulted on its own, so setting just a status keeps the "[]" body.
        ScriptedReply reply;
        reply.status = statuses.value(path, 200);
        reply.body = bodies.value(path, QByteArray("[]"));
        reply.delayMs = delays.value(path, 0);
        return reply;
    }

    QList<RecordedRequest> requestsTo(const QString &path) const
    {
        QList<RecordedRequest> list;
        for (const RecordedRequest &request : server.requests())
            if (QString::fromUtf8(request.path()).remove(QStringLiteral("/rest/v1")) == path)
                list << request;
        return list;
    }
    // The query as the backend reads it (percent-decoding undone).
    static QString queryOf(const RecordedRequest &request)
    {
        // Only percent sequences are decoded: "a=eq.x%20y" becomes "a=eq.x y", while a plus sign
        // stays as it is.
        return QUrl::fromPercentEncoding(request.query());
    }
    static QJsonObject bodyOf(const RecordedRequest &request)
    {
        // A body that is a list or not valid JSON gives an empty object here.
        return QJsonDocument::fromJson(request.body).object();
    }
    // The body without blanks outside its texts, as sent: keys keep their order.
    static QByteArray compactBody(const RecordedRequest &request)
    {
        // Works on the raw bytes because QJsonObject sorts its keys and would lose the order sent.
        // For example, {"b": "x y", "a": 1} becomes {"b":"x y","a":1}.
        QByteArray compact;
        bool inText = false;
        for (qsizetype i = 0; i < request.body.size(); ++i) {
            const char c = request.body.at(i);
            // A backslash and the byte after it are copied together, so an escaped quote does not
            // end the text.
            if (inText && c == '\\') {
                compact.append(c).append(request.body.at(++i));
                continue;
            }
            if (c == '"')
                inText = !inText;
            if (inText || !QChar::isSpace(uchar(c)))
                compact.append(c);
        }
        return compact;
    }

    // Puts registers, sectors and payment methods in the cache, as the synchronisation does.
    void cache(const QList<CashRegistersStruct> &registers, const QList<SectorsStruct> &sectors,
               const QList<PaymentMethodsStruct> &methods)
    {
        CvAppState &state = session->appState();
        state.update([&] {
            // Starts from the current cache so that its other contents survive; the three lists
            // are replaced whole, and an empty argument empties its list.
            CacheManagerStruct lists = state.cacheManager();
            lists.setCashRegisters(registers);
            lists.setSectors(sectors);
            lists.setPaymentMethods(methods);
            state.setCacheManager(lists);
        });
    }

    bool movementSaved = false;
    QHash<QString, QByteArray> bodies;
    QHash<QString, int> statuses;
    QHash<QString, int> delays;
    // Receives the request and its shortened path; returning nullopt leaves the answer to the
    // tables.
    std::function<std::optional<ScriptedReply>(const RecordedRequest &, const QString &)> handler;
    // Members are destroyed in reverse order, so the server outlives the session that talks to it,
    // and the screen answers, built from the session, go first.
    velmora::test::LoopbackServer server;
    velmora::test::TestSession session;
    velmora::test::ScreenAnswers screens{*session};
};

inline CashRegistersStruct cashRegister(const QString &id, const QString &branch, const QString &name)
{
    CashRegistersStruct r;
    r.setCashRegisterId(id);
    r.setBranchId(branch);
    r.setCashRegisterName(name);
    return r;
}

inline SectorsStruct sector(const QString &id, const QString &branch, const QString &name)
{
    SectorsStruct s;
    s.setSectorId(id);
    s.setBranchId(branch);
    s.setSectorName(name);
    return s;
}

// The first three arguments share a type, so a swapped id, company or name still compiles.
inline PaymentMethodsStruct method(const QString &id, const QString &company, const QString &name,
                                   bool cash = false, bool change = false)
{
    PaymentMethodsStruct m;
    m.setPaymentMethodId(id);
    m.setCompanyId(company);
    m.setPaymentMethodName(name);
    m.setIsCash(cash);
    m.setIsChange(change);
    return m;
}

} // namespace cash_test

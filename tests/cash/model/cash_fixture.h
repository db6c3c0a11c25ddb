/*
 * Signs a cashier in on a scripted backend and builds the cached records the cash dialogs choose
 * from. Constructing CashBackend signs the session in, sets role, branch and company, and
 * registers answers for the three screens; a test then fills the cache and builds its model on the
 * same session. The builders take the owning branch or company as an argument, so foreign records
 * can sit in the same cache and show whether a model filters them out.
 */
#pragma once

#include "app_state.h"
#include "screens/cash/cash_count_details_request.h"
#include "screens/cash/crud_cash_count_request.h"
#include "screens/cash/crud_cash_register_movement_request.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/screen_answers.h"
#include "support/signed_in_session.h"
#include "support/test_session.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace cash_test {

using velmora::test::RecordedRequest;
using velmora::test::ScriptedReply;

// The expected requests repeat these ids: kRole as created_by and p_closed_by, kBranch as
// branch_id.
inline const QString kRole = QStringLiteral("role-cashier");
inline const QString kBranch = QStringLiteral("branch-1");
inline const QString kCompany = QStringLiteral("company-1");

// A session of a cashier of kBranch (company kCompany) on a loopback backend whose answers the
// test sets per table, view or function (the path after "/rest/v1"), with a delay each; every
// request is recorded, and the screens the cash sequences open are answered from a table.
struct CashBackend : velmora::test::ScriptedBackend {
    CashBackend()
    {
        velmora::test::signInOn(session, server);
        velmora::test::workAs(session->appState(), {kRole, kBranch, kCompany});
        screens.on<CrudCashCountRequest>([](const auto &) { return QStringLiteral("openCount"); });
        // With movementSaved set and a callback given, this reports a saved movement and waits for
        // the callback's coroutine to end.
        screens.on<CrudCashRegisterMovementRequest>([](const auto &) { return QStringLiteral("movement"); },
                                                    [this](const CrudCashRegisterMovementRequest &request) {
                                                        if (movementSaved && request.onChanged)
                                                            velmora::test::runSync(request.onChanged(true));
                                                    });
        screens.on<CashCountDetailsRequest>(
            [](const auto &r) { return QStringLiteral("details:") + r.count.cashCountId(); });
    }
    // The movement answer captures this, so a copy would still read the original's movementSaved.
    CashBackend(const CashBackend &) = delete;
    CashBackend &operator=(const CashBackend &) = delete;

    // Puts registers, sectors and payment methods in the cache, as the synchronisation does.
    void cache(const QList<CashRegistersStruct> &registers, const QList<SectorsStruct> &sectors,
               const QList<PaymentMethodsStruct> &methods)
    {
        CvAppState &state = session->appState();
        // The lists are changed on a copy of the whole struct, so what else the cache holds is
        // written back as it was.
        state.update([&] {
            CacheManagerStruct lists = state.cacheManager();
            lists.setCashRegisters(registers);
            lists.setSectors(sectors);
            lists.setPaymentMethods(methods);
            state.setCacheManager(lists);
        });
    }

    // Read when the movement answer runs, so a test may set it after construction.
    bool movementSaved = false;
    velmora::test::TestSession session;
    // Built from *session, so it must stay declared after it.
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

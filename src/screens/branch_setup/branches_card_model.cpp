/*
 * Fetches the current company's branches from the backend and keeps the last good list. Both entry
 * points lead to one coroutine that keeps a single request on its way: an ask that comes meanwhile
 * only raises a flag, and the running loop then reads again. A read that fails still sets the
 * loaded state and emits changed(), with the earlier list left in place.
 */
#include "screens/branch_setup/branches_card_model.h"

#include "actions/cache_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "backend/schema/util/record_rows.h"
#include "session/cv_session.h"

#include <QPointer>

BranchesCardModel::BranchesCardModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), m_session(session)
{
}

BranchesCardModel::~BranchesCardModel() = default;

void BranchesCardModel::reload()
{
    // Runs on by itself and checks that the model still exists.
    read();
}

void BranchesCardModel::reloadUnlessAsked()
{
    // Before the first ask m_askedFor is none, which differs even from an empty id, so the first
    // call reads.
    if (m_askedFor != m_session.appState().currentCompany().company().companyId())
        read();
}

QCoro::Task<> BranchesCardModel::read()
{
    m_askedFor = m_session.appState().currentCompany().company().companyId();
    if (m_reading) {
        m_again = true;
        co_return;
    }
    m_reading = true;
    QPointer<BranchesCardModel> self(this);
    do {
        m_again = false;
        GetBranchesByCompanyCall::Args args;
        // Taken anew on each pass, so a company switched during the wait is the one the next
        // request asks for.
        args.companyId = m_session.appState().currentCompany().company().companyId();
        const ApiCallResponse answer =
            co_await CompanySettingsGroup::getBranchesByCompanyCall.call(m_session.api(), args);
        // The model may be gone after the wait, so no member may be touched before this check.
        if (!self)
            co_return;
        // A newer ask makes another read, whose answer is the one to show.
        if (m_again)
            continue;
        if (answer.succeeded() && answer.jsonBody.isArray())
            m_branches = recordsFromRows<BranchesStruct>(answer.jsonBody);
        m_loaded = true;
        // m_reading is still true here: a slot that calls reload() only raises m_again and causes
        // one more pass, so one that did so on each signal would keep the loop running.
        emit changed();
    } while (m_again);
    m_reading = false;
}

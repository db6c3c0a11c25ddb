/*
 * Holds the filter fields and the three paged lists of a tabbed cash page, and turns filter values
 * into the id lists and query fragments that the requests carry. A changed field goes through
 * filterChanged() or statusChanged() to restart(), which counts the start and refreshes the list;
 * the list then calls its loader, which reads the filters and branch of that moment. The tab index
 * lives here too, is stored in the user preferences on a tap, and decides what add() opens. Work
 * that waits holds guarded list pointers, as the model may go before an answer arrives.
 */
#include "screens/cash/cash_registers_model.h"

#include "app_state.h"
#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/schema/structs/cash_counts_struct.h"
#include "backend/schema/structs/cash_register_movements_struct.h"
#include "backend/schema/structs/orders_struct.h"
#include "kit/util/custom_functions.h"
#include "screens/cash/crud_cash_count_request.h"
#include "screens/cash/crud_cash_register_movement_request.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/paged_list_model.h"

#include <QPointer>

namespace {

// Starting value of m_canceled, first entry of canceledOptions() and the value isFilterSet()
// compares with. All three must be the same text, or an untouched filter would count as set.
const QString kPaidOnly = QStringLiteral("&paid_at=not.is.null");
// showsDifferenceFilter() compares the status field with this exact text, so the "Cerrados" option
// has to use the same constant.
const QString kClosedOnly = QStringLiteral("&closed_at=not.is.null");

// The pointer is taken by value, so the coroutine keeps its own guard. It is tested once, before
// the refresh, and nothing is touched after the wait.
QCoro::Task<> restartList(QPointer<PagedListModel> list)
{
    if (list)
        co_await list->refresh();
}

} // namespace

// The invoice field starts without a value and the status and difference fields with an empty
// string; the fragment methods read both as no condition.
CashRegistersModel::CashRegistersModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), m_session(session), m_tabIndex(startingTab(session.appState().userPreferences())),
      m_sectors(QStringList(), this), m_canceled(std::optional<QString>(kPaidOnly), this),
      m_invoice(std::nullopt, this), m_registers(QStringList(), this),
      m_status(std::optional<QString>(QString()), this), m_difference(std::optional<QString>(QString()), this)
{
    // Each loader builds its request at once, from the filters, branch and role of that moment.
    m_salesList = new PagedListModel(
        [this](ApiPagingParams, PagedListModel::PageRange range) {
            GetOrdersFIlterCall::Args args;
            args.sectorId = salesSectorIds();
            args.orderStatus = salesStatusFragment();
            args.invoicesConditional = salesInvoiceFragment();
            args.startRange = range.first;
            args.endRange = range.last;
            return OrdersGroup::getOrdersFIlterCall.call(m_session.api(), args);
        },
        PagedListModel::recordsOf<OrdersStruct>(), this);
    m_movementsList = new PagedListModel(
        [this](ApiPagingParams, PagedListModel::PageRange range) {
            // Only the branch and the range go into this request. The tab has no filter fields, so
            // no connection below starts this list.
            GetCashRegisterMovementsByBranchCall::Args args;
            args.branchId = m_session.appState().currentCompany().branch().branchId();
            args.startRange = range.first;
            args.endRange = range.last;
            return CashRegistersGroup::getCashRegisterMovementsByBranchCall.call(m_session.api(), args);
        },
        PagedListModel::recordsOf<CashRegisterMovementsStruct>(), this);
    m_countsList = new PagedListModel(
        [this](ApiPagingParams, PagedListModel::PageRange range) {
            GetCashCountFilterCall::Args args;
            args.cashRegisterId = countRegisterIds();
            args.cashCountStatus = countStatusFragment();
            args.differenceFilter = countDifferenceFragment();
            args.startRange = range.first;
            args.endRange = range.last;
            return CashRegistersGroup::getCashCountFilterCall.call(m_session.api(), args);
        },
        PagedListModel::recordsOf<CashCountsStruct>(), this);

    // Connected once the lists exist, since each handler reaches them through list(). The status
    // has a handler of its own because it also decides whether the difference filter applies.
    connect(&m_sectors, &FormFieldNotifier::valueChanged, this, [this] { filterChanged(sales); });
    connect(&m_canceled, &FormFieldNotifier::valueChanged, this, [this] { filterChanged(sales); });
    connect(&m_invoice, &FormFieldNotifier::valueChanged, this, [this] { filterChanged(sales); });
    connect(&m_registers, &FormFieldNotifier::valueChanged, this, [this] { filterChanged(counts); });
    connect(&m_status, &FormFieldNotifier::valueChanged, this, &CashRegistersModel::statusChanged);
    connect(&m_difference, &FormFieldNotifier::valueChanged, this, [this] { filterChanged(counts); });
}

CashRegistersModel::~CashRegistersModel() = default;

int CashRegistersModel::startingTab(const UserPreferencesStruct &preferences)
{
    if (!preferences.hasCashRegisterTabIndex())
        return sales;
    const qint64 stored = preferences.cashRegisterTabIndex();
    // Compared while still 64 bits wide, before the cast to int. A stored 1 gives movements, while
    // 7 and -1 both end on counts.
    return stored >= 0 && stored < 3 ? int(stored) : int(counts);
}

void CashRegistersModel::tapTab(int index)
{
    // An index outside the tabs leaves the tab as it is; the present tab is then stored again and
    // changed() is still sent.
    if (index >= sales && index <= counts)
        m_tabIndex = index;
    // Copied so that the updater does not need the model. m_tabIndex is already new here, so a
    // listener woken by the store reads the new tab.
    const int stored = m_tabIndex;
    m_session.appState().updateUserPreferencesStruct(
        [stored](UserPreferencesStruct &preferences) { preferences.setCashRegisterTabIndex(stored); });
    emit changed();
}

QList<SectorsStruct> CashRegistersModel::sectorOptions() const
{
    const QString branchId = m_session.appState().currentCompany().branch().branchId();
    QList<SectorsStruct> options;
    for (const SectorsStruct &sector : m_session.appState().cacheManager().sectors())
        if (sector.branchId() == branchId)
            options.append(sector);
    return options;
}

QList<CashRegistersStruct> CashRegistersModel::registerOptions() const
{
    const QString branchId = m_session.appState().currentCompany().branch().branchId();
    QList<CashRegistersStruct> options;
    for (const CashRegistersStruct &cashRegister : m_session.appState().cacheManager().cashRegisters())
        if (cashRegister.branchId() == branchId)
            options.append(cashRegister);
    return options;
}

CashRegistersModel::Options CashRegistersModel::canceledOptions()
{
    // An unpaid order that was canceled is left out by the first choice and let in by the other
    // two: the second accepts either condition, the third asks for the cancellation alone.
    return {
        {QStringLiteral("No mostrar"), kPaidOnly},
        {QStringLiteral("Mostrar"), QStringLiteral("&or=(paid_at.not.is.null,order_is_canceled.is.true)")},
        {QStringLiteral("Solo canceladas"), QStringLiteral("&order_is_canceled=is.true")}};
}

CashRegistersModel::Options CashRegistersModel::invoiceOptions()
{
    return {{QStringLiteral("Todos"), QString()},
            {QStringLiteral("Solo con Facturas"), QStringLiteral("&order_invoice_id=not.is.null")},
            {QStringLiteral("Solo sin Facturas"), QStringLiteral("&order_invoice_id=is.null")}};
}

CashRegistersModel::Options CashRegistersModel::statusOptions()
{
    return {{QStringLiteral("Todos"), QString()},
            {QStringLiteral("Abiertos"), QStringLiteral("&closed_at=is.null")},
            {QStringLiteral("Cerrados"), kClosedOnly}};
}

CashRegistersModel::Options CashRegistersModel::differenceOptions()
{
    // The comparisons are strict, so a difference of exactly 0 is found under "Igual a cero" and
    // under neither of the two before it.
    return {{QStringLiteral("Todos los casos"), QString()},
            {QStringLiteral("Mayor a cero"), QStringLiteral("&difference=gt.0")},
            {QStringLiteral("Menor a cero"), QStringLiteral("&difference=lt.0")},
            {QStringLiteral("Igual a cero"), QStringLiteral("&difference=eq.0")}};
}

bool CashRegistersModel::showsDifferenceFilter() const
{
    return m_status.value().value_or(QString()) == kClosedOnly;
}

bool CashRegistersModel::isFilterSet(Filter filter) const
{
    switch (filter) {
    case Filter::sectors:
        return !m_sectors.value().isEmpty();
    case Filter::canceled:
        // Compared with the starting value, not with empty: this filter starts with a fragment, so
        // a field without any value counts as set.
        return m_canceled.value() != std::optional<QString>(kPaidOnly);
    case Filter::invoice:
        return !m_invoice.value().value_or(QString()).isEmpty();
    case Filter::registers:
        return !m_registers.value().isEmpty();
    case Filter::status:
        return !m_status.value().value_or(QString()).isEmpty();
    case Filter::difference:
        return !m_difference.value().value_or(QString()).isEmpty();
    }
    return false;
}

// Only resets the field. The restart follows from the field's valueChanged signal, the same way as
// after a choice by the user.
void CashRegistersModel::clearFilter(Filter filter)
{
    switch (filter) {
    case Filter::sectors:
        m_sectors.reset();
        break;
    case Filter::canceled:
        m_canceled.reset();
        break;
    case Filter::invoice:
        m_invoice.reset();
        break;
    case Filter::registers:
        m_registers.reset();
        break;
    case Filter::status:
        m_status.reset();
        break;
    case Filter::difference:
        m_difference.reset();
        break;
    }
}

QCoro::Task<> CashRegistersModel::clearFilters(Tab tab)
{
    const QPointer<PagedListModel> shown(list(tab));
    // Each filter that really changes raises m_restarts through restart(). From 4, two set filters
    // lead to 6 and no further start is needed; with none set it stays 4 and the list is started
    // below. The movements tab has no filters, so it takes that second way.
    const quint64 before = m_restarts;
    if (tab == sales) {
        clearFilter(Filter::sectors);
        clearFilter(Filter::canceled);
        clearFilter(Filter::invoice);
    } else if (tab == counts) {
        // The difference goes before the status, so that statusChanged() finds nothing left to
        // drop when its turn comes.
        clearFilter(Filter::difference);
        clearFilter(Filter::registers);
        clearFilter(Filter::status);
    }
    // Nothing was set: the list starts again all the same, as the user asked for it.
    if (m_restarts == before)
        co_await restartList(shown);
}

// No choice means every sector of the current branch, written out by id. The sales request carries
// no branch id of its own, so these ids are what ties it to the branch.
QString CashRegistersModel::salesSectorIds() const
{
    QStringList ids = m_sectors.value();
    if (ids.isEmpty()) {
        for (const SectorsStruct &sector : sectorOptions())
            ids << sector.sectorId();
    }
    return stringListToString(ids);
}

QString CashRegistersModel::salesStatusFragment() const
{
    return m_canceled.value().value_or(QString());
}

QString CashRegistersModel::salesInvoiceFragment() const
{
    return m_invoice.value().value_or(QString());
}

// Same rule as for the sectors: an empty choice becomes the ids of all the branch's cached
// registers, and the request has no other tie to the branch.
QString CashRegistersModel::countRegisterIds() const
{
    QStringList ids = m_registers.value();
    if (ids.isEmpty()) {
        for (const CashRegistersStruct &cashRegister : registerOptions())
            ids << cashRegister.cashRegisterId();
    }
    return stringListToString(ids);
}

QString CashRegistersModel::countStatusFragment() const
{
    return m_status.value().value_or(QString());
}

QString CashRegistersModel::countDifferenceFragment() const
{
    // A difference still held by the field is not sent unless the status is closed: "Abiertos"
    // with "&difference=gt.0" gives an empty fragment.
    return showsDifferenceFilter() ? m_difference.value().value_or(QString()) : QString();
}

PagedListModel *CashRegistersModel::list(Tab tab) const
{
    switch (tab) {
    case sales:
        return m_salesList;
    case movements:
        return m_movementsList;
    case counts:
        return m_countsList;
    }
    // Reached for a value outside the enumerators; restartList() skips a null list.
    return nullptr;
}

QCoro::Task<> CashRegistersModel::restart(Tab tab)
{
    // Raised before the first wait. A QCoro task runs as soon as it is called, so the new count is
    // visible when filterChanged() returns, which clearFilters() relies on.
    ++m_restarts;
    co_await restartList(QPointer<PagedListModel>(list(tab)));
}

void CashRegistersModel::filterChanged(Tab tab)
{
    emit changed();
    // The task is not awaited; dropping it does not stop the coroutine, which goes on without
    // needing the model after its first wait.
    auto restarting = restart(tab);
}

void CashRegistersModel::statusChanged()
{
    // Leaving the closed counts drops the difference filter; a difference that was set is a change
    // of its own and starts the list too, the newest start winning.
    if (!showsDifferenceFilter())
        m_difference.reset();
    filterChanged(counts);
}

QCoro::Task<> CashRegistersModel::add()
{
    // Copied before the dialog opens: the model may be destroyed while it waits, and nothing below
    // reads a member after a wait.
    const QPointer<PagedListModel> movementsList(m_movementsList);
    const QPointer<PagedListModel> countsList(m_countsList);
    if (m_tabIndex == movements) {
        CrudCashRegisterMovementRequest request;
        // The body has no wait in it, so the captured pointers are read while the closure still
        // exists. The two starts run side by side and the dialog is not held up until their pages
        // arrive.
        request.onChanged = [movementsList, countsList](bool saved) -> QCoro::Task<> {
            if (!saved)
                co_return;
            auto counts = restartList(countsList);
            auto moved = restartList(movementsList);
            co_return;
        };
        co_await m_session.requests().open(request);
    } else if (m_tabIndex == counts) {
        CrudCashCountRequest request;
        co_await m_session.requests().open(request);
        // Runs after the dialog closes, whatever its outcome, as the request passes no callback
        // that would tell whether something was saved.
        auto restarting = restartList(countsList);
    }
}

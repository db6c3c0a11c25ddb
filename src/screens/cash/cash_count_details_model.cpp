/*
 * Holds the state of one cash count's details: what was read for it, the closing rows being filled
 * in, and the writes that close or delete it. reload starts five reads under one generation
 * number. A read that brings news stores it, raises a version and emits changed, so a view can
 * fill in part by part. The closing rows and their keys are two parallel lists that must change
 * together. close checks the rows, asks, sends, and asks again when the system's total has moved.
 */
#include "screens/cash/cash_count_details_model.h"

#include "actions/error_actions.h"
#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/schema/util/cash_lookups.h"
#include "backend/schema/util/record_rows.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/util/amount_text.h"
#include "kit/util/ordered_json.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

#include <QJsonArray>
#include <QPointer>
#include <QSet>

namespace {

// Whether a read answered a list of rows; a failure keeps what the details show.
bool answeredRows(const ApiCallResponse &response)
{
    // A successful answer whose body is not an array, such as a single object, counts as no
    // answer.
    return response.succeeded() && response.jsonBody.isArray();
}

} // namespace

// Nothing is read on construction. The details stay without answers until reload is called.
CashCountDetailsModel::CashCountDetailsModel(CvSession &session, CashCountsStruct count, QObject *parent)
    : CorvaneModel(parent), commentController(QString(), this), m_session(session), m_count(std::move(count))
{
}

CashCountDetailsModel::~CashCountDetailsModel() = default;

bool CashCountDetailsModel::isOpen() const
{
    return m_count.closedAt().isEmpty();
}

void CashCountDetailsModel::toggleDetailsPanel()
{
    m_showDetailsPanel = !m_showDetailsPanel;
    emit changed();
}

QCoro::Task<> CashCountDetailsModel::reload()
{
    // Each reload takes the next number and outdates the reads before it. If reload runs twice, an
    // answer that still carries 1 finds m_generation at 2 and is dropped, however late it arrives.
    const quint64 generation = ++m_generation;
    // Started together, awaited in turn.
    QCoro::Task<> orders = readOrders(generation);
    QCoro::Task<> movements = readMovements(generation);
    QCoro::Task<> details = readDetails(generation);
    QCoro::Task<> stored = readStored(generation);
    QCoro::Task<> count = readCount(generation);
    // The reads are already running, so this order does not decide which answer is stored first.
    // No member is touched from here on, as the model may be destroyed during a wait.
    co_await orders;
    co_await movements;
    co_await details;
    co_await stored;
    co_await count;
}

QCoro::Task<> CashCountDetailsModel::readCount(quint64 generation)
{
    QPointer<CashCountDetailsModel> self(this);
    GetCashCountCall::Args args;
    args.cashCountId = m_count.cashCountId();
    const ApiCallResponse response =
        co_await CashRegistersGroup::getCashCountCall.call(m_session.api(), args);
    // `self` comes first because m_generation is itself a member and cannot be read once the model
    // is gone.
    if (!self || generation != m_generation || !answeredRows(response))
        co_return;
    if (const std::optional<CashCountsStruct> read = firstRecordOf<CashCountsStruct>(response.jsonBody))
        takeSystemTotals(*read);
}

// Only the three system figures are taken over. The rest of the count, the closing time included,
// stays as it was given, so a read never turns an open count into a closed one.
void CashCountDetailsModel::takeSystemTotals(const CashCountsStruct &read)
{
    if (read.cashCountId() != m_count.cashCountId())
        return;
    // Equal figures raise no version and emit nothing, so a read without news causes no redraw.
    if (read.incomeSystem() == m_count.incomeSystem() && read.egressSystem() == m_count.egressSystem() &&
        read.totalSystem() == m_count.totalSystem())
        return;
    m_count.setIncomeSystem(read.incomeSystem());
    m_count.setEgressSystem(read.egressSystem());
    m_count.setTotalSystem(read.totalSystem());
    ++m_countVersion;
    emit changed();
}

QCoro::Task<> CashCountDetailsModel::readOrders(quint64 generation)
{
    QPointer<CashCountDetailsModel> self(this);
    GetOrdersByCashCountCall::Args args;
    args.cashCountId = m_count.cashCountId();
    const ApiCallResponse response =
        co_await OrdersGroup::getOrdersByCashCountCall.call(m_session.api(), args);
    if (!self || generation != m_generation)
        co_return;
    if (answeredRows(response)) {
        m_orders = recordsFromRows<OrdersStruct>(response.jsonBody);
        // Raised before the signal, so that whoever reacts to it already sees the new number.
        ++m_answerVersion;
        emit changed();
    }
}

QCoro::Task<> CashCountDetailsModel::readMovements(quint64 generation)
{
    QPointer<CashCountDetailsModel> self(this);
    GetCashRegisterMovementsByCashCountCall::Args args;
    args.cashCountId = m_count.cashCountId();
    const ApiCallResponse response =
        co_await CashRegistersGroup::getCashRegisterMovementsByCashCountCall.call(m_session.api(), args);
    if (!self || generation != m_generation)
        co_return;
    if (answeredRows(response)) {
        m_movements = recordsFromRows<CashRegisterMovementsStruct>(response.jsonBody);
        ++m_answerVersion;
        emit changed();
    }
}

QCoro::Task<> CashCountDetailsModel::readDetails(quint64 generation)
{
    QPointer<CashCountDetailsModel> self(this);
    GetCashCountDetailsCall::Args args;
    args.cashCountId = m_count.cashCountId();
    const ApiCallResponse response =
        co_await CashRegistersGroup::getCashCountDetailsCall.call(m_session.api(), args);
    if (!self || generation != m_generation)
        co_return;
    if (answeredRows(response)) {
        m_detailRows = recordsFromRows<VwCashCountDetailsStruct>(response.jsonBody);
        ++m_answerVersion;
        // Moves only with these rows, whereas m_answerVersion also moves with orders, movements
        // and stored methods.
        ++m_detailRowsVersion;
        emit changed();
    }
}

QCoro::Task<> CashCountDetailsModel::readStored(quint64 generation)
{
    // An open count has no stored closing to ask for. m_stored is left without a value, which is
    // different from an empty list: a count closed with no methods on record.
    if (isOpen())
        co_return;
    QPointer<CashCountDetailsModel> self(this);
    GetCashCountPaymentMethodsCall::Args args;
    args.cashCountId = m_count.cashCountId();
    const ApiCallResponse response =
        co_await CashRegistersGroup::getCashCountPaymentMethodsCall.call(m_session.api(), args);
    if (!self || generation != m_generation)
        co_return;
    if (answeredRows(response)) {
        m_stored = recordsFromRows<CashCountPaymentMethodsStruct>(response.jsonBody);
        ++m_answerVersion;
        // The closing widget compares this with the version it last drew. It has to go up before
        // the signal, or the widget would take the new rows for the ones already shown.
        ++m_storedVersion;
        emit changed();
    }
}

CvMoney CashCountDetailsModel::storedTotal() const
{
    CvMoney total;
    // Each amount is turned into CvMoney before it is added, since plain doubles do not add up
    // exactly: 0.1 + 0.2 is not 0.3. An amount that cannot be converted counts as zero.
    for (const CashCountPaymentMethodsStruct &row : m_stored.value_or(QList<CashCountPaymentMethodsStruct>()))
        total += CvMoney::fromBackendNumber(row.paymentMethodAmount()).value_or(CvMoney());
    return total;
}

std::optional<CashCountBreakdown> CashCountDetailsModel::breakdown() const
{
    // No value means that the rows have not been read yet. Rows that were read and are empty still
    // go through the calculation.
    if (!m_detailRows)
        return std::nullopt;
    return cashCountBreakdown(*m_detailRows);
}

// Worked out from the cache on each call, so it follows a change of company or of its methods
// without being told.
QList<PaymentMethodsStruct> CashCountDetailsModel::closingMethods() const
{
    const CvAppState &state = m_session.appState();
    return companyPaymentMethods(state.cacheManager(), state.currentCompany().company().companyId());
}

QList<PaymentMethodsStruct> CashCountDetailsModel::methodsForRow(int index) const
{
    const QString own = m_rows.value(index).paymentMethodId.value_or(QString());
    QSet<QString> taken;
    for (const ClosingRow &row : m_rows) {
        const QString id = row.paymentMethodId.value_or(QString());
        // A row's own method stays on offer to it. With methods A, B and C and rows holding A, B
        // and nothing, the first row is offered A and C and the third only C.
        if (id != own)
            taken.insert(id);
    }
    QList<PaymentMethodsStruct> offered;
    for (const PaymentMethodsStruct &method : closingMethods())
        if (!taken.contains(method.paymentMethodId()))
            offered.append(method);
    return offered;
}

bool CashCountDetailsModel::canAddRow() const
{
    // No method can be counted twice, so there are never more rows than methods: with three
    // methods, a fourth row is refused.
    return m_rows.size() < closingMethods().size();
}

void CashCountDetailsModel::addToCashCountPaymentMethods()
{
    if (!canAddRow())
        return;
    m_rows.append(ClosingRow{});
    // The counter only goes up, so a removed row's key is not given out again and a late callback
    // of that row cannot reach a newer one.
    m_rowKeys.append(m_nextRowKey++);
    emit changed();
}

void CashCountDetailsModel::removeAtIndexFromCashCountPaymentMethods(int index)
{
    // The index comes from looking up a key, and that row may be gone by now. Anything outside the
    // list is ignored.
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows.removeAt(index);
    m_rowKeys.removeAt(index);
    emit changed();
}

void CashCountDetailsModel::setRowMethod(int index, const QString &paymentMethodId)
{
    // The range test has to precede the indexing. Setting the same method again emits nothing,
    // which keeps a row's refresh from starting another round. A row with no method yet differs
    // from any id, even an empty one.
    if (index < 0 || index >= m_rows.size() || m_rows[index].paymentMethodId == paymentMethodId)
        return;
    m_rows[index].paymentMethodId = paymentMethodId;
    emit changed();
}

void CashCountDetailsModel::setRowAmount(int index, CvMoney amount)
{
    // The same guard as for the method: a stale index or an unchanged amount has no effect and
    // emits nothing.
    if (index < 0 || index >= m_rows.size() || m_rows[index].amount == amount)
        return;
    m_rows[index].amount = amount;
    emit changed();
}

const NumberBound CashCountDetailsModel::closingAmountBound =
    numberBounds::of("CASH_COUNT_PAYMENT_METHODS", "payment_method_amount");

// The result is the complaint, so no value means the text is accepted. The row fields and close()
// share this rule and its bound, so they refuse the same amounts.
std::optional<QString> CashCountDetailsModel::closingAmountRule(const QString &text)
{
    const CvMoney::ParseResult amount =
        amountText::read(text, CvMoney::Sign::nonNegative, std::nullopt, closingAmountBound);
    if (!amount)
        return amount.error;
    return std::nullopt;
}

CvMoney CashCountDetailsModel::rowsTotal() const
{
    CvMoney total;
    for (const ClosingRow &row : m_rows)
        total += row.amount;
    return total;
}

std::optional<CvMoney> CashCountDetailsModel::difference() const
{
    // Without rows nothing has been counted, which is not the same as having counted zero. A row
    // with amount 0 does give a difference, namely the whole system total with its sign turned.
    if (m_rows.isEmpty())
        return std::nullopt;
    // Counted less system, so a surplus is positive: 1,500 counted against 1,400 gives 100.
    return rowsTotal() - CvMoney::fromBackendNumber(m_count.totalSystem()).value_or(CvMoney());
}

QList<OrderedJson> CashCountDetailsModel::rowMaps() const
{
    QList<OrderedJson> maps;
    for (const ClosingRow &row : m_rows) {
        OrderedJson map = OrderedJson::object({{"cash_count_id", m_count.cashCountId()}});
        // The key is left out, not sent empty, when no method was picked. close() turns such rows
        // away before it builds these maps.
        if (row.paymentMethodId)
            map.insert(QStringLiteral("payment_method_id"), *row.paymentMethodId);
        map.insert(QStringLiteral("payment_method_amount"), row.amount.toBodyNumber());
        maps.append(map);
    }
    return maps;
}

// With 1,000 in the system and 900 counted, the figures show a difference of -100 and the sentence
// says that 100 are missing. The sign is turned there because the word already carries it.
QString CashCountDetailsModel::closingQuestion() const
{
    const CvMoney difference = this->difference().value_or(CvMoney());
    const CvMoney system = CvMoney::fromBackendNumber(m_count.totalSystem()).value_or(CvMoney());
    const QString shown =
        QStringLiteral("Sistema: %1. Contado: %2. Diferencia: %3. ")
            .arg(system.toDisplayText(), rowsTotal().toDisplayText(), difference.toDisplayText());
    QString said;
    if (difference > CvMoney())
        said = QStringLiteral("Sobran %1 respecto del sistema. ").arg(difference.toDisplayText());
    else if (difference < CvMoney())
        said = QStringLiteral("Faltan %1 respecto del sistema. ").arg((-difference).toDisplayText());
    else
        said = QStringLiteral("Lo contado coincide con el sistema. ");
    return shown + said +
           QStringLiteral("Una vez finalizado, el arqueo queda cerrado y no se puede modificar. "
                          "¿Finalizar el arqueo?");
}

std::optional<QString> CashCountDetailsModel::closingSumRefusal() const
{
    // What was counted adds up to the count's total counted, and less the system's total to the
    // difference: each is kept in a column of its own, with its own bound.
    static constexpr NumberBound counted = numberBounds::of("CASH_COUNTS", "total_user");
    static constexpr NumberBound apart = numberBounds::of("CASH_COUNTS", "difference");
    // Every row can lie within its own bound while their sum does not, so the sums need this test
    // as well. The bounds are compared in cents.
    if (!counted.takes(rowsTotal().cents()))
        return counted.messageAbout(QStringLiteral("El total contado del arqueo"));
    if (const std::optional<CvMoney> difference = this->difference();
        difference && !apart.takes(difference->cents()))
        return apart.messageAbout(QStringLiteral("La diferencia entre lo contado y el sistema"));
    return std::nullopt;
}

bool CashCountDetailsModel::hasClosingInput() const
{
    // An added row counts as input even while it has neither method nor amount. A closed count
    // never has any.
    return isOpen() && (!m_rows.isEmpty() || !commentController.value().isEmpty());
}

// Answers true only when the write went through. Every refusal, cancellation or failure gives
// false and leaves the rows as they are. The checks that need no server come first, so the
// question is asked only about rows that can be sent.
QCoro::Task<bool> CashCountDetailsModel::close()
{
    QPointer<CashCountDetailsModel> self(this);
    // Held on its own so that the steps after a wait reach the session without going through the
    // model.
    CvSession &session = m_session;
    // A count closed with nothing counted can never be corrected: say what is missing instead.
    if (m_rows.isEmpty()) {
        ErrorDialogRequest empty;
        empty.title = QStringLiteral("Nada contado");
        empty.description = QStringLiteral("Agrega con \"Agregar\" al menos un método de pago con el monto "
                                           "contado antes de finalizar el arqueo.");
        co_await session.prompts().showError(empty);
        co_return false;
    }
    // The rule the rows' fields show, checked again on what the rows hold: a caller that set an
    // amount without a field sends nothing the closing would refuse.
    for (const ClosingRow &row : m_rows)
        if (closingAmountRule(amountText::fieldText(row.amount)))
            co_return false;
    // Stops at the first row without a method and shows a single message, however many rows lack
    // one.
    for (const ClosingRow &row : m_rows) {
        if (row.paymentMethodId.value_or(QString()).isEmpty()) {
            ErrorDialogRequest missing;
            missing.title = QStringLiteral("Campo requerido");
            missing.description = QStringLiteral("Selecciona el método de pago de cada fila del cierre.");
            co_await session.prompts().showError(missing);
            co_return false;
        }
    }
    // Handed to the write, which may call it late, so it tests that the model is still there.
    const CvAsyncAction readAgain = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->reload();
    };
    // Closing is for good: asked with the system's total and the difference, starting on
    // "Cancelar"; asked again for as long as another person's payment or movement changes that
    // total before the closing arrives.
    for (;;) {
        // Stands inside the loop because a new system total changes the difference, which may only
        // then pass its bound.
        if (const std::optional<QString> past = closingSumRefusal()) {
            co_await valueRefusal(session, *past);
            co_return false;
        }
        const bool confirmed =
            co_await session.prompts().confirm(QStringLiteral("Finalizar arqueo"), closingQuestion());
        if (!confirmed || !self)
            co_return false;
        // Kept aside because a read that finishes during the write can replace the total in
        // m_count. The comparisons below tell from it whether the figure moved.
        const double shownTotal = m_count.totalSystem();
        PostCloseCashCountCall::Args args;
        args.pCashCountPaymentMethodsJson = rowMaps();
        args.pFinalCommnet = commentController.value();
        args.pCashCountId = m_count.cashCountId();
        args.pTotalSystem = CvMoney::fromBackendNumber(shownTotal).value_or(CvMoney()).toDouble();
        const WriteAnswer closed = co_await runWrite(session, CashRegistersGroup::postCloseCashCountCall,
                                                     args, AfterWrite::Nothing, readAgain);
        if (closed)
            co_return true;
        // Only a refusal because the figures changed meanwhile leads to another round. Any other
        // failure ends the closing.
        if (!closed.changedMeanwhile() || !self)
            co_return false;
        // The reads started with the refusal; one that a newer read of the dialog overtook left
        // the figures to that read, which may still be under way.
        if (m_count.totalSystem() == shownTotal)
            co_await readCount(m_generation);
        // If 1,000 was sent and the total now reads 1,200, the loop asks again with the new
        // figures. If it still reads 1,000, the same question would meet the same refusal, so the
        // closing gives up.
        if (!self || m_count.totalSystem() == shownTotal)
            co_return false;
    }
}

QCoro::Task<bool> CashCountDetailsModel::remove()
{
    QPointer<CashCountDetailsModel> self(this);
    // Copied before the question, so the id sent is that of the count the question was asked
    // about.
    const QString cashCountId = m_count.cashCountId();
    const bool confirmed = co_await m_session.prompts().confirmDelete(QStringLiteral("Eliminar"),
                                                                      QStringLiteral("¿Estás seguro?"));
    if (!confirmed || !self)
        co_return false;
    DeleteCashCountCall::Args args;
    args.cashCountId = cashCountId;
    const WriteAnswer removed =
        co_await runWrite(m_session, CashRegistersGroup::deleteCashCountCall, args, AfterWrite::Nothing);
    // No member is read after the write, as the model may be gone by then. A failed delete answers
    // false, and the caller keeps the details open.
    co_return removed.has_value();
}

/*
 * Keeps the payment lines of one order in memory and sends them, with the chosen cash register, as
 * a single payment call. The lines and their keys sit in two parallel lists that must change
 * together, which is why adding and removing go through one pair of helpers. An edit that takes
 * effect ends in the changed signal, and a view then reads the sums, choices and texts again, as
 * these are worked out on demand and not stored. Paying adds a temporary change line when there is
 * an excess, and takes it off again if the backend refuses.
 */
#include "screens/orders/pay_order_model.h"

#include "actions/error_actions.h"
#include "actions/role_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/schema/util/cash_lookups.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/util/amount_text.h"
#include "kit/util/ordered_json.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

#include <QJsonArray>
#include <QPointer>

namespace {

// A method or amount not given yet is left out of the map altogether, not sent as null or zero.
OrderedJson lineMap(const PayOrderModel::Line &line)
{
    OrderedJson map = OrderedJson::object();
    map.insert(QStringLiteral("order_id"), line.orderId);
    if (line.paymentMethodId)
        map.insert(QStringLiteral("payment_method_id"), *line.paymentMethodId);
    if (line.amount)
        map.insert(QStringLiteral("order_payment_method_amount"), line.amount->toBodyNumber());
    return map;
}

} // namespace

// The register controller is declared before the open count model in the class, so it already
// exists when the latter receives it. Its first value is an empty string, which pay() treats like
// no value: no register chosen.
PayOrderModel::PayOrderModel(CvSession &session, QString orderId, CvMoney total, QString sectorId,
                             QObject *parent)
    : CorvaneModel(parent), cashRegisterController(std::optional<QString>(QString())), m_session(session),
      m_orderId(std::move(orderId)), m_total(total), m_sectorId(std::move(sectorId)),
      m_openCount(new OpenCountModel(session, cashRegisterController, this))
{
    // A change in the register's open count reaches views through the same signal as a change in
    // the lines.
    connect(m_openCount, &OpenCountModel::changed, this, &PayOrderModel::changed);
}

QString PayOrderModel::noOpenCountNotice()
{
    return OpenCountModel::noOpenCountNotice(QStringLiteral("El cobro"));
}

QCoro::Task<> PayOrderModel::checkOpenCount()
{
    return m_openCount->check();
}

PayOrderModel::~PayOrderModel() = default;

// A line without an amount counts as zero and a negative one lowers the sum: 60, none and -10 give
// 50.
CvMoney PayOrderModel::sumOf(const QList<Line> &lines)
{
    CvMoney sum;
    for (const Line &line : lines)
        sum += line.amount.value_or(CvMoney());
    return sum;
}

// With a total of 100, lines of 70 leave 30; lines of 120 would leave -20, which is returned as 0.
CvMoney PayOrderModel::remainingOf(CvMoney total, const QList<Line> &lines)
{
    const CvMoney left = total - sumOf(lines);
    return left.isNegative() ? CvMoney() : left;
}

// The comparison is strict, so lines that match the total exactly give no value, not a change of
// 0.
std::optional<CvMoney> PayOrderModel::changeOf(CvMoney total, const QList<Line> &lines)
{
    const CvMoney sum = sumOf(lines);
    if (sum > total)
        return sum - total;
    return std::nullopt;
}

// Covering the total is enough, going over it is allowed: for 100, lines of 60 and 50 pass and
// leave a change of 10. An order of 0 passes with no lines at all, as the loop has nothing to
// reject and 0 covers 0.
bool PayOrderModel::finishEnabledFor(CvMoney total, const QList<Line> &lines)
{
    for (const Line &line : lines) {
        if (line.paymentMethodId.value_or(QString()).isEmpty())
            return false;
        // An amount not given is rejected here just like an explicit 0.
        if (!total.isZero() && line.amount.value_or(CvMoney()).isZero())
            return false;
    }
    return sumOf(lines) >= total;
}

// Each call appends another line for the whole total, so it belongs once at opening, before other
// lines are added.
void PayOrderModel::start()
{
    if (m_total > CvMoney())
        addToOrderPaymentMethods(Line{m_orderId, std::nullopt, m_total});
}

void PayOrderModel::appendLine(const Line &line)
{
    m_lines.append(line);
    // The counter only goes up, so the key of a removed line is not handed out again and a row
    // still holding it cannot act on a newer line.
    m_lineKeys.append(m_nextLineKey++);
}

// There is no range check here; callers must pass a valid index.
void PayOrderModel::removeLine(int index)
{
    m_lines.removeAt(index);
    m_lineKeys.removeAt(index);
}

void PayOrderModel::addToOrderPaymentMethods(const Line &line)
{
    appendLine(line);
    // Sent once both lists are updated, because listeners read lines and keys together.
    emit changed();
}

void PayOrderModel::addEmptyLine()
{
    addToOrderPaymentMethods(Line{m_orderId, std::nullopt, std::nullopt});
}

void PayOrderModel::removeAtIndexFromOrderPaymentMethods(int index)
{
    // A key whose line is gone gives index -1, so a late action from its row ends here without a
    // signal.
    if (index < 0 || index >= m_lines.size())
        return;
    removeLine(index);
    emit changed();
}

void PayOrderModel::setLineMethod(int index, const QString &paymentMethodId)
{
    if (index < 0 || index >= m_lines.size())
        return;
    m_lines[index].paymentMethodId = paymentMethodId;
    emit changed();
}

void PayOrderModel::setLineAmount(int index, CvMoney amount)
{
    if (index < 0 || index >= m_lines.size())
        return;
    m_lines[index].amount = amount;
    emit changed();
}

const NumberBound PayOrderModel::lineAmountBound =
    numberBounds::of("ORDER_PAYMENT_METHODS", "order_payment_method_amount");

std::optional<QString> PayOrderModel::lineAmountRule(const QString &text)
{
    const CvMoney::ParseResult amount =
        amountText::read(text, CvMoney::Sign::allowNegative, std::nullopt, lineAmountBound);
    if (!amount)
        return amount.error;
    return std::nullopt;
}

QList<PaymentMethodsStruct> PayOrderModel::offeredMethods() const
{
    const CvAppState &state = m_session.appState();
    return companyPaymentMethods(state.cacheManager(), state.currentCompany().company().companyId());
}

// The first match in the cache's order is used, limited to the current company.
std::optional<PaymentMethodsStruct> PayOrderModel::changeMethod() const
{
    const QString companyId = m_session.appState().currentCompany().company().companyId();
    for (const PaymentMethodsStruct &method : m_session.appState().cacheManager().paymentMethods())
        if (method.companyId() == companyId && method.isChange())
            return method;
    return std::nullopt;
}

// With lines on A and B and methods A, B and C on offer, the first line gets A and C. An index
// outside the list has no method of its own, so it gets only the methods no line has chosen.
QList<PaymentMethodsStruct> PayOrderModel::methodsForLine(int index) const
{
    const QString own =
        index >= 0 && index < m_lines.size() ? m_lines[index].paymentMethodId.value_or(QString()) : QString();
    QList<QString> taken;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString chosen = m_lines[i].paymentMethodId.value_or(QString());
        if (i != index && !chosen.isEmpty() && chosen != own)
            taken.append(chosen);
    }
    QList<PaymentMethodsStruct> methods;
    for (const PaymentMethodsStruct &method : offeredMethods())
        if (!taken.contains(method.paymentMethodId()))
            methods.append(method);
    return methods;
}

QList<int> PayOrderModel::visibleLineIndexes() const
{
    const std::optional<PaymentMethodsStruct> changeMethodRow = changeMethod();
    const QString changeId = changeMethodRow ? changeMethodRow->paymentMethodId() : QString();
    QList<int> indexes;
    // Without a change method every line is shown; comparing with its empty id would hide the
    // lines that have no method yet.
    for (int i = 0; i < m_lines.size(); ++i)
        if (!changeMethodRow || m_lines[i].paymentMethodId.value_or(QString()) != changeId)
            indexes.append(i);
    return indexes;
}

bool PayOrderModel::canAddLine() const
{
    // Lines without a method count too: with three methods on offer, two lines still allow another
    // and three do not.
    return offeredMethods().size() != m_lines.size();
}

QString PayOrderModel::changeLineText() const
{
    const std::optional<CvMoney> excess = change();
    if (!excess)
        return QString();
    const std::optional<PaymentMethodsStruct> method = changeMethod();
    return (method ? method->paymentMethodName() : QString()) + QStringLiteral(": ") +
           excess->toDisplayText();
}

QList<CashRegistersStruct> PayOrderModel::offeredRegisters() const
{
    const QString branchId = m_session.appState().currentCompany().branch().branchId();
    QList<CashRegistersStruct> registers;
    for (const CashRegistersStruct &cashRegister : m_session.appState().cacheManager().cashRegisters())
        if (cashRegister.branchId() == branchId && cashRegister.sectorId() == m_sectorId)
            registers.append(cashRegister);
    return registers;
}

// The amount is stored as given, so the caller passes it already negated.
PayOrderModel::Line PayOrderModel::changeLine(CvMoney amount) const
{
    const std::optional<PaymentMethodsStruct> method = changeMethod();
    Line line;
    line.orderId = m_orderId;
    line.paymentMethodId = method ? method->paymentMethodId() : QString();
    line.amount = amount;
    return line;
}

QCoro::Task<bool> PayOrderModel::pay()
{
    // The model or the session may be destroyed while the call is awaited, so both are watched
    // from the start, and the session is kept in a local that does not go through this object.
    QPointer<PayOrderModel> self(this);
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    const QString registerId = cashRegisterController.value().value_or(QString());
    if (registerId.isEmpty()) {
        ErrorDialogRequest request;
        request.title = QStringLiteral("Caja requerida");
        request.description = QStringLiteral("Debe seleccionar una caja para pagar un a orden.");
        co_await session.prompts().showError(request);
        co_return false;
    }

    // What the payment gives the register's open count stays within what the count keeps.
    if (const std::optional<QString> past =
            m_openCount->refusalFor(sumOf(m_lines), change().value_or(CvMoney()))) {
        co_await valueRefusal(session, *past);
        co_return false;
    }

    // The change goes out as one more line, so that what is sent adds up to the total.
    bool changeAppended = false;
    if (const std::optional<CvMoney> excess = change()) {
        // For a total of 100 and one line of 120 the excess is 20; the added -20 brings the sum to
        // 100, so change() gives none while this line is present.
        appendLine(changeLine(-*excess));
        changeAppended = true;
        emit changed();
    }

    QList<OrderedJson> maps;
    for (const Line &line : m_lines)
        maps.append(lineMap(line));
    PayOrderCall::Args args;
    args.pOrderPaymentMethodsJson = maps;
    args.pCashRegisterId = registerId;
    args.pOrderId = m_orderId;
    // Not through runWrite: a refused payment puts the lines back before its error shows.
    const ApiCallResponse response = co_await OrdersGroup::payOrderCall.call(session.api(), args);
    // Without the session neither the rebuild nor the error message can run, so only the outcome
    // is returned.
    if (!alive)
        co_return response.succeeded();
    if (response.succeeded()) {
        co_await rebuild(session);
        co_return true;
    }
    // The lines go back to what the operator entered before the error is shown.
    if (self && changeAppended && !m_lines.isEmpty()) {
        // Reached only if this call added a change line; otherwise the last line is one the
        // operator entered and must stay.
        removeLine(int(m_lines.size()) - 1);
        emit changed();
    }
    co_await checkApiError(session, response);
    // Another person paid or cancelled the order meanwhile: nothing entered here applies any more,
    // and the dialog closes over the sheet, which reads the order again.
    co_return refusedAsChangedMeanwhile(response);
}

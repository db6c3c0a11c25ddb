/*
 * Tracks whether the chosen register has an open cash count. Each change of the choice starts
 * check, which falls back to unknown, asks the backend and publishes the answer through setState,
 * the one place that emits changed. A running number drops answers overtaken by a later read.
 * refusalFor then works from the stored count alone, without another request.
 */
#include "ui/shared/open_count_model.h"

#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "backend/schema/util/record_rows.h"
#include "backend/schema/util/text_bounds.h"
#include "session/cv_session.h"

#include <QJsonArray>
#include <QPointer>

OpenCountModel::OpenCountModel(CvSession &session,
                               FormFieldController<std::optional<QString>> &chosenRegister, QObject *parent)
    : CorvaneModel(parent), m_session(session), m_chosenRegister(chosenRegister)
{
    // The task is not awaited: a QCoro task starts at once and runs on after its handle is gone.
    connect(&chosenRegister, &FormFieldNotifier::valueChanged, this, [this] { auto reading = check(); });
}

OpenCountModel::~OpenCountModel() = default;

void OpenCountModel::setState(State state, std::optional<CashCountsStruct> count)
{
    // Setting the same state and count again emits nothing, so listeners are not woken for
    // nothing.
    if (m_state == state && m_count == count)
        return;
    m_state = state;
    m_count = std::move(count);
    emit changed();
}

QCoro::Task<> OpenCountModel::check()
{
    QPointer<OpenCountModel> self(this);
    CvSession &session = m_session;
    // Raised even when no register is chosen, so clearing the choice also drops an answer still on
    // its way.
    const quint64 read = ++m_read;
    const QString registerId = m_chosenRegister.value().value_or(QString());
    // Forgets the former register's count before waiting, so no amount is checked against it
    // meanwhile.
    setState(State::unknown, std::nullopt);
    if (registerId.isEmpty())
        co_return;
    GetCashCountFilterCall::Args args;
    args.cashRegisterId = registerId;
    args.cashCountStatus = QStringLiteral("&closed_at=is.null");
    // First and last row are both 0, so a single row is asked for.
    args.startRange = 0;
    args.endRange = 0;
    const ApiCallResponse response =
        co_await CashRegistersGroup::getCashCountFilterCall.call(session.api(), args);
    // Only the answer for the register chosen now counts.
    if (!self || read != m_read || !response.succeeded() || !response.jsonBody.isArray())
        co_return;
    const std::optional<CashCountsStruct> open = firstRecordOf<CashCountsStruct>(response.jsonBody);
    // A list without rows means none, a known answer; a failed read has left above and stays
    // unknown.
    setState(open ? State::open : State::none, open);
}

QString OpenCountModel::noOpenCountNotice(const QString &recorded)
{
    return QStringLiteral(
               "Esta caja no tiene un arqueo abierto. %1 se registrará igual, pero no quedará en "
               "ningún arqueo de caja. Para que cuente, abre uno antes en Cajas, pestaña \"Arqueos\".")
        .arg(recorded);
}

std::optional<QString> OpenCountModel::refusalFor(CvMoney income, CvMoney egress) const
{
    if (m_state != State::open || !m_count)
        return std::nullopt;
    static constexpr NumberBound incomeBound = numberBounds::of("CASH_COUNTS", "income_system");
    static constexpr NumberBound egressBound = numberBounds::of("CASH_COUNTS", "egress_system");
    static constexpr NumberBound totalBound = numberBounds::of("CASH_COUNTS", "total_system");
    // A figure that cannot be turned into money counts as zero.
    const auto money = [](double figure) { return CvMoney::fromBackendNumber(figure).value_or(CvMoney()); };
    const CvMoney incomeAfter = money(m_count->incomeSystem()) + income;
    const CvMoney egressAfter = money(m_count->egressSystem()) + egress;
    // Income raises the total and egress lowers it: 500 with 100 in and 30 out becomes 570. The
    // three figures are tested in turn and the first one out of bounds gives the message.
    const CvMoney totalAfter = money(m_count->totalSystem()) + income - egress;
    const QString count = QString::number(m_count->cashCountNumber());
    const QString then = QStringLiteral(" Ciérralo y abre otro para seguir registrando en esta caja.");
    if (!incomeBound.takes(incomeAfter.cents()))
        return incomeBound.messageAbout(QStringLiteral("El total de ingresos del arqueo de caja #") + count) +
               then;
    if (!egressBound.takes(egressAfter.cents()))
        return egressBound.messageAbout(QStringLiteral("El total de egresos del arqueo de caja #") + count) +
               then;
    if (!totalBound.takes(totalAfter.cents()))
        return totalBound.messageAbout(QStringLiteral("El total del sistema del arqueo de caja #") + count) +
               then;
    return std::nullopt;
}

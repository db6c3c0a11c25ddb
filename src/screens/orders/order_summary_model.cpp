/*
 * Carries out the two cancellations of the order table as coroutines of one shape: ask, keep the
 * answer, send the write, announce the result. A refused question or a session that has gone ends
 * the run before anything is sent and without a signal. After an accepted write `cancelled` goes
 * out first, then the session is rebuilt, and `changed` comes last. The model and the session may
 * each be destroyed while a step is awaited, so the code checks them again before it touches
 * either.
 */
#include "screens/orders/order_summary_model.h"

#include "actions/role_actions.h"
#include "actions/write_actions.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

#include <QPointer>

OrderSummaryModel::OrderSummaryModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), m_session(session)
{
}

OrderSummaryModel::~OrderSummaryModel() = default;

QCoro::Task<> OrderSummaryModel::cancelItem(SubOrderItemsStruct item)
{
    QPointer<OrderSummaryModel> self(this);
    // Taken as a local reference because reading m_session after a wait would go through `this`,
    // which may be gone by then; `self` and `alive` tell which of the two still exists.
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    const bool answer = co_await session.prompts().confirm(
        QStringLiteral("Cancelar Sub-Orden item"),
        QStringLiteral("¿Estás seguro que quieres cancelar el Sub-Orden item?"));
    if (self)
        m_cancelItemAnswer = answer;
    if (!answer || !alive)
        co_return;
    PatchCancelSubOrderItemCall::Args args;
    args.subOrderItemId = item.subOrderItemId();
    const WriteAnswer written =
        co_await runWrite(session, OrdersGroup::patchCancelSubOrderItemCall, args, AfterWrite::Nothing);
    if (written) {
        if (self)
            emit cancelled();
        if (alive)
            co_await rebuild(session);
    } else if (self && written.changedMeanwhile()) {
        emit changedMeanwhile();
    }
    // Reached after a failed write as well, so `changed` follows each cancellation that was sent.
    if (self)
        emit changed();
}

QCoro::Task<> OrderSummaryModel::cancelSubOrder(SubOrdersStruct subOrder)
{
    QPointer<OrderSummaryModel> self(this);
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    const bool answer = co_await session.prompts().confirmDelete(
        QStringLiteral("Cancelar Sub-Orden"),
        QStringLiteral(
            "¿Estás seguro que quieres cancelar la Sub-Orden? Esto cancelará también todos los items de la "
            "Sub-Orden."));
    if (self)
        m_cancelSubOrderAnswer = answer;
    if (!answer || !alive)
        co_return;
    PatchCancelSubOrderCall::Args args;
    args.subOrderId = subOrder.subOrderId();
    const WriteAnswer written =
        co_await runWrite(session, OrdersGroup::patchCancelSubOrderCall, args, AfterWrite::Nothing);
    if (written) {
        if (self)
            emit cancelled();
        if (alive)
            co_await rebuild(session);
    } else if (self && written.changedMeanwhile()) {
        emit changedMeanwhile();
    }
    if (self)
        emit changed();
}

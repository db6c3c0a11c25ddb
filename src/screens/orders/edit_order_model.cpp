/*
 * Holds the editable comment and cutlery count beside the order they came from, so that isDirty()
 * can compare them and save() can send them.
 */
#include "screens/orders/edit_order_model.h"

#include "actions/write_actions.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "session/cv_session.h"

#include <QPointer>

// Members are initialised in the order the class declares them: m_order comes last, so the count
// and the comment are read before the order is moved away.
EditOrderModel::EditOrderModel(CvSession &session, OrdersStruct order, QObject *parent)
    : CorvaneModel(parent), countControllerValue(int(order.cutlery())),
      commentController(order.orderComment()), m_session(session), m_order(std::move(order))
{
}

EditOrderModel::~EditOrderModel() = default;

bool EditOrderModel::isDirty() const
{
    return commentController.value() != m_order.orderComment() ||
           countControllerValue != int(m_order.cutlery());
}

// m_order stays as it was, so isDirty() goes on comparing with the order as it was opened.
QCoro::Task<bool> EditOrderModel::save()
{
    PatchCommentAndCutleryCall::Args args;
    args.orderId = m_order.orderId();
    args.orderComment = commentController.value();
    args.cutlery = countControllerValue;
    const WriteAnswer saved =
        co_await runWrite(m_session, OrdersGroup::patchCommentAndCutleryCall, args, AfterWrite::Nothing);
    co_return doneWith(saved);
}

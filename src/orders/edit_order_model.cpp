/*
 * Sends an order's edited comment and cutlery count to the backend, starting from the values the
 * order already carries.
 */
#include "orders/edit_order_model.h"

#include "actions/error_actions.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "session/cv_session.h"

#include <QPointer>

EditOrderModel::EditOrderModel(CvSession &session, OrdersStruct order, QObject *parent)
    : CorvaneModel(parent), countControllerValue(int(order.cutlery())),
      commentController(order.orderComment()), m_session(session), m_order(std::move(order))
{
}

EditOrderModel::~EditOrderModel() = default;

QCoro::Task<bool> EditOrderModel::save()
{
    // The model may be destroyed while the call is awaited, so what is needed afterwards is held
    // outside it: the session by reference and the model by a guarded pointer.
    QPointer<EditOrderModel> self(this);
    CvSession &session = m_session;
    PatchCommentAndCutleryCall::Args args;
    args.orderId = m_order.orderId();
    args.orderComment = commentController.value();
    args.cutlery = countControllerValue;
    const ApiCallResponse response =
        co_await OrdersGroup::patchCommentAndCutleryCall.call(session.api(), args);
    if (self)
        m_saveResponse = response;
    if (response.succeeded())
        co_return true;
    co_await checkApiError(session, response);
    co_return false;
}

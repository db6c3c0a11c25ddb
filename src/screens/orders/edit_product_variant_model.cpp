#include "screens/orders/edit_product_variant_model.h"

#include "actions/error_actions.h"
#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/schema/util/order_lookups.h"
#include "kit/util/corvane_util.h"
#include "kit/util/cv_money.h"
#include "kit/util/ordered_json.h"
#include "screens/menu/menu_management_request.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/help/help_requests.h"

#include <QPointer>

const QString EditProductVariantModel::helpPath =
    QStringLiteral("/menu/ordenes/ordenes-completas#id-5.-adicion");

EditProductVariantModel::EditProductVariantModel(CvSession &session, QString orderId, QObject *parent)
    : CorvaneModel(parent), subOrderCommentController(QString()), m_session(session),
      m_orderId(std::move(orderId))
{
}

EditProductVariantModel::~EditProductVariantModel() = default;

void EditProductVariantModel::addToSubOrderItems(const SubOrderItemsStruct &item)
{
    m_subOrderItems.append(item);
    emit changed();
}

void EditProductVariantModel::updateSubOrderItemsAtIndex(
    int index, const std::function<void(SubOrderItemsStruct &)> &change)
{
    if (index < 0 || index >= m_subOrderItems.size())
        return;
    change(m_subOrderItems[index]);
    emit changed();
}

void EditProductVariantModel::removeAtIndexFromSubOrderItems(int index)
{
    if (index < 0 || index >= m_subOrderItems.size())
        return;
    m_subOrderItems.removeAt(index);
    emit changed();
}

void EditProductVariantModel::setQuantity(int index, int quantity)
{
    updateSubOrderItemsAtIndex(index, [quantity](SubOrderItemsStruct &item) { item.setQuantity(quantity); });
}

void EditProductVariantModel::setComment(int index, const QString &comment)
{
    updateSubOrderItemsAtIndex(
        index, [comment](SubOrderItemsStruct &item) { item.setSubOrderItemComment(comment); });
}

QCoro::Task<> EditProductVariantModel::addProduct()
{
    QPointer<EditProductVariantModel> self(this);
    CvSession &session = m_session;
    MenuManagementRequest pickerRequest;
    const std::optional<ProductVariantsStruct> picked = co_await session.requests().open(pickerRequest);
    if (!self)
        co_return;
    m_lastPicked = picked;
    if (!picked) {
        emit changed();
        co_return;
    }
    const QString variantId = picked->productVariantId();
    for (const SubOrderItemsStruct &item : std::as_const(m_subOrderItems)) {
        if (item.productVariantId() == variantId) {
            ErrorDialogRequest request;
            request.title = QStringLiteral("Error");
            request.description =
                QStringLiteral("El elemento que deseas agregar ya se encuentra en la lista.");
            co_await session.prompts().showError(request);
            co_return;
        }
    }
    SubOrderItemsStruct item;
    item.setProductVariantId(variantId);
    item.setQuantity(1);
    addToSubOrderItems(item);
    emit itemAdded();
}

QList<OrderedJson> EditProductVariantModel::itemMaps() const
{
    QList<OrderedJson> maps;
    for (const SubOrderItemsStruct &item : m_subOrderItems)
        maps.append(item.toMap());
    return maps;
}

QCoro::Task<bool> EditProductVariantModel::confirm(CvAsyncAction onConfirmed)
{
    QPointer<EditProductVariantModel> self(this);
    CvSession &session = m_session;
    CreateSubOrderAndSubOrderItemsCall::Args args;
    args.pOrderId = m_orderId;
    args.pComment = subOrderCommentController.value();
    args.pSubOrderItemsJson = itemMaps();
    // Refused because another person closed, paid or cancelled the order meanwhile: the products
    // stay here, and the sheet reads the order again while the refusal shows.
    if (!co_await runWrite(session, OrdersGroup::createSubOrderAndSubOrderItemsCall, args,
                           AfterWrite::Nothing, onConfirmed))
        co_return false;
    if (self) {
        m_subOrderItems.clear();
        subOrderCommentController.setValue(QString());
        emit changed();
    }
    if (onConfirmed)
        co_await onConfirmed();
    co_return true;
}

std::optional<double> EditProductVariantModel::unitPrice(const SubOrderItemsStruct &item) const
{
    return orderLookups::variantPrice(m_session.appState().cacheManager(), item.productVariantId());
}

QString EditProductVariantModel::unitPriceText(const SubOrderItemsStruct &item) const
{
    return CvMoney::displayTextOf(unitPrice(item).value_or(0));
}

QString EditProductVariantModel::lineTotalText(const SubOrderItemsStruct &item) const
{
    const CvMoney price = CvMoney::fromBackendNumber(unitPrice(item).value_or(0)).value_or(CvMoney());
    return (price * item.quantity()).toDisplayText();
}

QString EditProductVariantModel::itemTitle(const SubOrderItemsStruct &item) const
{
    return orderLookups::itemDetail(m_session.appState().cacheManager(), item.productVariantId());
}

bool EditProductVariantModel::helpPulses() const
{
    return m_session.appState().appValues().additionHelp();
}

QCoro::Task<> EditProductVariantModel::openHelp()
{
    m_session.appState().updateAppValuesStruct(
        [](AppValuesStruct &values) { values.setAdditionHelp(false); });
    emit changed();
    HelpPageRequest helpRequest{.path = helpPath};
    co_await m_session.requests().open(helpRequest);
}

QCoro::Task<bool> EditProductVariantModel::mayLeave()
{
    if (m_subOrderItems.isEmpty())
        co_return true;
    QPointer<EditProductVariantModel> self(this);
    CvSession &session = m_session;
    const bool leave = co_await session.prompts().confirm(
        QStringLiteral("¡Hay datos sin guardar!"),
        QStringLiteral(
            "Los productos no se guardaron en la base de datos, si continúa la información se perderá."));
    co_return leave &&self;
}

/*
 * Collects the products picked for one new sub-order, names and prices them from the cached menu,
 * and creates the sub-order with a single backend call. addProduct() fills the list and records
 * each pick's name and whether the menu held it; itemTitle() and isGone() fall back on those
 * records when the menu changes later. confirm() first asks goneRefusal() and sumRefusal(), then
 * sends the comment and itemMaps(), and empties the list only after success. Views follow the list
 * through changed().
 */
#include "screens/orders/edit_product_variant_model.h"

#include "actions/cache_actions.h"
#include "actions/error_actions.h"
#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/schema/util/order_lookups.h"
#include "backend/schema/util/text_bounds.h"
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

// confirm() compares the backend's message with this text for equality, so any edit here would
// stop the refusal from being recognised.
const QString EditProductVariantModel::goneFromMenu =
    QStringLiteral("Un producto de la suborden ya no está en el menú: se eliminó mientras tanto.");

namespace {

// «Milanesa», or «Milanesa» y «Flan», or «Milanesa», «Flan» y «Café».
QString namesInWords(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << QStringLiteral("«%1»").arg(name);
    // One name needs no joining, and value(0) of an empty list gives an empty string.
    if (quoted.size() < 2)
        return quoted.value(0);
    const QString last = quoted.takeLast();
    return quoted.join(QStringLiteral(", ")) + QStringLiteral(" y ") + last;
}

} // namespace

EditProductVariantModel::EditProductVariantModel(CvSession &session, QString orderId, QObject *parent)
    : CorvaneModel(parent), subOrderCommentController(QString()), m_session(session),
      m_orderId(std::move(orderId))
{
}

EditProductVariantModel::~EditProductVariantModel() = default;

// Appends without looking for the same variant in the list; addProduct() makes that check before
// it calls this.
void EditProductVariantModel::addToSubOrderItems(const SubOrderItemsStruct &item)
{
    m_subOrderItems.append(item);
    emit changed();
}

// An index outside the list is ignored and emits nothing. A valid one is changed in place and
// announced once; setQuantity() and setComment() both go through here.
void EditProductVariantModel::updateSubOrderItemsAtIndex(
    int index, const std::function<void(SubOrderItemsStruct &)> &change)
{
    if (index < 0 || index >= m_subOrderItems.size())
        return;
    change(m_subOrderItems[index]);
    emit changed();
}

// The name and menu mark recorded for the variant are kept; picking it again writes the name anew.
void EditProductVariantModel::removeAtIndexFromSubOrderItems(int index)
{
    if (index < 0 || index >= m_subOrderItems.size())
        return;
    m_subOrderItems.removeAt(index);
    emit changed();
}

// The quantity is stored as given, without a range check, so the caller has to keep it at 1 or
// more.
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
    // The picker can stay open longer than this model lives, so `self` is tested after the wait
    // before any member is touched.
    QPointer<EditProductVariantModel> self(this);
    CvSession &session = m_session;
    MenuManagementRequest pickerRequest;
    const std::optional<ProductVariantsStruct> picked = co_await session.requests().open(pickerRequest);
    if (!self)
        co_return;
    // Stored even when nothing was picked, so lastPickedVariant() is empty after a cancelled
    // picker.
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
            // The coroutine returns right after this wait and never resumes the loop, so a list
            // changed while the notice shows does no harm to the iteration.
            co_await session.prompts().showError(request);
            co_return;
        }
    }
    // The name as the menu shows it now, kept for as long as the item is here, and whether the
    // menu held it: one that it no longer holds was taken off it meanwhile.
    const CacheManagerStruct &menu = session.appState().cacheManager();
    const QString title = orderLookups::itemDetail(menu, variantId);
    m_pickedTitles.insert(variantId, title.isEmpty() ? picked->productVariantName() : title);
    // isGone() requires this mark, so a variant that the cached menu did not hold when picked is
    // not reported as taken off it.
    if (orderLookups::variant(menu, variantId))
        m_pickedFromMenu.insert(variantId);
    SubOrderItemsStruct item;
    item.setProductVariantId(variantId);
    item.setQuantity(1);
    addToSubOrderItems(item);
    // Comes after the changed() of addToSubOrderItems(), so the new row can exist before the rows
    // scroll to it.
    emit itemAdded();
}

void EditProductVariantModel::setOrderSource(std::function<std::optional<OrdersStruct>()> source)
{
    m_orderSource = std::move(source);
}

// Gathers all gone items before wording the sentence, so the user learns of them in one notice.
// One name takes "está" and "Quítalo", several take "están" and "Quítalos".
std::optional<QString> EditProductVariantModel::goneRefusal() const
{
    QStringList gone;
    for (const SubOrderItemsStruct &item : m_subOrderItems)
        if (isGone(item))
            gone << itemTitle(item);
    if (gone.isEmpty())
        return std::nullopt;
    if (gone.size() == 1)
        return QStringLiteral("%1 ya no está en el menú. Quítalo de la suborden para confirmarla.")
            .arg(namesInWords(gone));
    return QStringLiteral("%1 ya no están en el menú. Quítalos de la suborden para confirmarla.")
        .arg(namesInWords(gone));
}

// Checks each line, then the running total after that line, and at the end the order's total; the
// first figure that does not fit is the one reported. Lines of 3000 and 1100 cents give a sum of
// 4100, and with 2000 already on the order the last check sees 6100.
std::optional<QString> EditProductVariantModel::sumRefusal() const
{
    // Each kept in a column of its own: an item's subtotal, the sub-order's, and the order's with
    // the sub-order in it.
    static constexpr NumberBound itemBound = numberBounds::of("SUB_ORDER_ITEMS", "sub_order_item_subtotal");
    static constexpr NumberBound subOrderBound = numberBounds::of("SUB_ORDERS", "sub_order_subtotal");
    static constexpr NumberBound orderBound = numberBounds::of("ORDERS", "order_subtotal");
    CvMoney sum;
    for (const SubOrderItemsStruct &item : m_subOrderItems) {
        // A line without a price counts as zero here, so it cannot cause a refusal by itself.
        const CvMoney line = lineTotal(item).value_or(CvMoney());
        if (!itemBound.takes(line.cents()))
            return itemBound.messageAbout(
                QStringLiteral("El subtotal de %1 × «%2»").arg(item.quantity()).arg(itemTitle(item)));
        sum += line;
        if (!subOrderBound.takes(sum.cents()))
            return subOrderBound.messageAbout(QStringLiteral("El total de la suborden"));
    }
    // The source is asked at every check, so the latest order read is used. Without a source or an
    // order the earlier subtotal is zero, and the order's bound is tested against the sub-order
    // alone.
    const std::optional<OrdersStruct> order = m_orderSource ? m_orderSource() : std::nullopt;
    const CvMoney before =
        order ? CvMoney::fromBackendNumber(order->orderSubtotal()).value_or(CvMoney()) : CvMoney();
    if (!orderBound.takes((before + sum).cents()))
        return orderBound.messageAbout(QStringLiteral("El total de la orden"));
    return std::nullopt;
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
    // The waits below can outlast both the model and the session: `self` guards the members after
    // the write, and `alive` guards the session inside readAgain.
    QPointer<EditProductVariantModel> self(this);
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    // A product gone from the menu would be refused, and a sum past its bound too: said first,
    // naming the line or the figure, and nothing is sent.
    if (const std::optional<QString> gone = goneRefusal()) {
        ErrorDialogRequest request;
        request.title = QStringLiteral("Producto no disponible");
        request.description = *gone;
        co_await session.prompts().showError(request);
        co_return false;
    }
    if (const std::optional<QString> past = sumRefusal()) {
        co_await valueRefusal(session, *past);
        co_return false;
    }
    CreateSubOrderAndSubOrderItemsCall::Args args;
    args.pOrderId = m_orderId;
    args.pComment = subOrderCommentController.value();
    args.pSubOrderItemsJson = itemMaps();
    // The backend names a product taken off the menu meanwhile by its variant: said by the name
    // its line shows.
    QHash<QString, QString> names;
    for (const SubOrderItemsStruct &item : std::as_const(m_subOrderItems))
        names.insert(item.productVariantId(), itemTitle(item));
    // Holds its own copy of the names, so it works even if the model is gone when the answer
    // arrives. If "details" carries the variant of the line «Flan», the sentence names «Flan»;
    // another message or an unknown variant yields no wording from here.
    const RefusalWording wording = [names](const OrderedJson &body) -> std::optional<QString> {
        if (body.value(QStringLiteral("message")).toString() != goneFromMenu)
            return std::nullopt;
        const QString name = names.value(body.value(QStringLiteral("details")).toString());
        if (name.isEmpty())
            return std::nullopt;
        return QStringLiteral("«%1» ya no está en el menú: se eliminó mientras tanto. Quítalo de la suborden "
                              "y vuelve a confirmarla.")
            .arg(name);
    };
    // Refused because another person closed, paid or cancelled the order, or took a product off
    // the menu, meanwhile: the products stay here, and the menu and the sheet are read again while
    // the refusal shows, so that the line of a product gone says so.
    const CvAsyncAction readAgain = [alive, onConfirmed]() -> QCoro::Task<> {
        // The menu is read before onConfirmed runs, so whatever that callback refreshes can
        // already use the new menu.
        if (alive)
            co_await cacheManager(*alive);
        if (onConfirmed)
            co_await onConfirmed();
    };
    if (!co_await runWrite(session, OrdersGroup::createSubOrderAndSubOrderItemsCall, args,
                           AfterWrite::Nothing, readAgain, wording)) {
        // The items are kept, but the menu may have been read again during the refusal; changed()
        // lets the views ask isGone() and the prices anew.
        if (self)
            emit changed();
        co_return false;
    }
    // The list is emptied before onConfirmed is awaited, so mayLeave() no longer asks about
    // products that are already saved. If the model is gone this step is skipped, yet the callback
    // still runs and the result is still true, because the sub-order was created.
    if (self) {
        m_subOrderItems.clear();
        subOrderCommentController.setValue(QString());
        emit changed();
    }
    if (onConfirmed)
        co_await onConfirmed();
    co_return true;
}

// Looks the price up at each call and stores nothing, so the figures follow the cached menu when
// it is read again.
std::optional<CvMoney> EditProductVariantModel::unitPrice(const SubOrderItemsStruct &item) const
{
    const std::optional<double> price =
        orderLookups::variantPrice(m_session.appState().cacheManager(), item.productVariantId());
    return price ? CvMoney::fromBackendNumber(*price) : std::nullopt;
}

// A unit price of 12.50 and a quantity of 3 give 37.50. A missing price gives no total instead of
// zero, which lets lineTotalText() leave the figure blank.
std::optional<CvMoney> EditProductVariantModel::lineTotal(const SubOrderItemsStruct &item) const
{
    const std::optional<CvMoney> price = unitPrice(item);
    if (!price)
        return std::nullopt;
    return *price * item.quantity();
}

// The gone test comes first, since such a product has no price either and would otherwise read
// "Sin precio".
QString EditProductVariantModel::unitPriceText(const SubOrderItemsStruct &item) const
{
    if (isGone(item))
        return QStringLiteral("Ya no está en el menú");
    const std::optional<CvMoney> price = unitPrice(item);
    return price ? QStringLiteral("P. Unit. ") + price->toDisplayText() : QStringLiteral("Sin precio");
}

QString EditProductVariantModel::lineTotalText(const SubOrderItemsStruct &item) const
{
    const std::optional<CvMoney> total = lineTotal(item);
    return total ? total->toDisplayText() : QString();
}

// The current menu name wins, so a renamed product shows its new name; the recorded one serves
// only when the menu gives none. A variant with neither gives an empty string.
QString EditProductVariantModel::itemTitle(const SubOrderItemsStruct &item) const
{
    const QString shown =
        orderLookups::itemDetail(m_session.appState().cacheManager(), item.productVariantId());
    return shown.isEmpty() ? m_pickedTitles.value(item.productVariantId()) : shown;
}

bool EditProductVariantModel::isGone(const SubOrderItemsStruct &item) const
{
    return m_pickedFromMenu.contains(item.productVariantId()) &&
           !orderLookups::variant(m_session.appState().cacheManager(), item.productVariantId());
}

bool EditProductVariantModel::helpPulses() const
{
    return m_session.appState().appValues().additionHelp();
}

// The flag is cleared and announced before the page opens, so helpPulses() is already false while
// the help is showing.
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
    // If the model was destroyed while the question was open the answer becomes false, whatever
    // the user chose.
    co_return leave &&self;
}

#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/product_variants_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/util/busy_action.h"
#include "kit/util/cv_money.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class CvSession;

// The new sub-order panel: the unsent items picked from the menu (one per variant, each with a
// quantity of at least 1 and an optional comment), the sub-order's comment, and the creation of
// the sub-order with its items in one call. Until confirmed the items live only here.
//
// An item keeps the name it was picked with, so that a product another person takes off the menu
// meanwhile is still named: its line says it is gone and can be removed, and the sub-order is not
// sent while it holds it. The backend's refusal of such a product is said by that name.
class EditProductVariantModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditProductVariantModel)

public:
    EditProductVariantModel(CvSession &session, QString orderId, QObject *parent = nullptr);
    ~EditProductVariantModel() override;

    const QString &orderId() const { return m_orderId; }
    const QList<SubOrderItemsStruct> &subOrderItems() const { return m_subOrderItems; }
    void addToSubOrderItems(const SubOrderItemsStruct &item);
    void updateSubOrderItemsAtIndex(int index, const std::function<void(SubOrderItemsStruct &)> &change);
    void removeAtIndexFromSubOrderItems(int index);
    void setQuantity(int index, int quantity);
    void setComment(int index, const QString &comment);

    FormFieldController<QString> subOrderCommentController;
    const std::optional<ProductVariantsStruct> &lastPickedVariant() const { return m_lastPicked; }

    // "Agregar producto": the menu picker; a new variant is appended with quantity 1, a variant
    // already in the list is refused with an error notice.
    QCoro::Task<> addProduct();
    // "Confirmar Suborden": true when the sub-order was created (the list and the comment are
    // emptied and `onConfirmed` awaited); false after the error check, everything kept. Nothing is
    // sent while an item's product is gone from the menu or a sum is past its bound (a dialog says
    // which). A refusal because another person changed the order or the menu meanwhile reads the
    // menu and the order again (`onConfirmed`) while it shows.
    QCoro::Task<bool> confirm(CvAsyncAction onConfirmed);
    // Where the panel reads the order it adds to as last read (its subtotal, whether it is still
    // open); none until set or read.
    void setOrderSource(std::function<std::optional<OrdersStruct>()> source);
    // The sentence of the first sum past its bound (an item's subtotal, the sub-order's total, the
    // order's total with it), naming the figure; none while they fit.
    std::optional<QString> sumRefusal() const;
    // The sentence of an item whose product is gone from the menu; none while every item's is there.
    std::optional<QString> goneRefusal() const;
    // The backend's words for a product of the sub-order taken off the menu meanwhile.
    static const QString goneFromMenu;
    // The body's list: each item's map with its absent fields left out.
    QList<OrderedJson> itemMaps() const;

    // The unit price and line total of an item as the cache prices it now; none for a product gone
    // from the menu or without a price, whose line says so instead of a figure.
    std::optional<CvMoney> unitPrice(const SubOrderItemsStruct &item) const;
    std::optional<CvMoney> lineTotal(const SubOrderItemsStruct &item) const;
    QString unitPriceText(const SubOrderItemsStruct &item) const;
    QString lineTotalText(const SubOrderItemsStruct &item) const;
    // The item's name as the menu has it, else as it was picked.
    QString itemTitle(const SubOrderItemsStruct &item) const;
    // Whether the item's product was in the menu when picked and is no longer.
    bool isGone(const SubOrderItemsStruct &item) const;

    // Whether the help icon still pulses: until the user first opened this help.
    bool helpPulses() const;
    // Stops the pulse for good and opens the help page.
    QCoro::Task<> openHelp();
    // Whether the panel may go: true at once without unsent items, else the answer to
    // "¡Hay datos sin guardar!" (a dismissed question keeps them).
    QCoro::Task<bool> mayLeave();
    static const QString helpPath;

signals:
    void changed();
    // An item was appended: the rows scroll to their end.
    void itemAdded();

private:
    CvSession &m_session;
    QString m_orderId;
    QList<SubOrderItemsStruct> m_subOrderItems;
    std::optional<ProductVariantsStruct> m_lastPicked;
    // Each item's name when it was picked, by its variant, and the variants the menu held then.
    QHash<QString, QString> m_pickedTitles;
    QSet<QString> m_pickedFromMenu;
    std::function<std::optional<OrdersStruct>()> m_orderSource;
};

#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/product_variants_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/util/busy_action.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class CvSession;

// The new sub-order panel: the unsent items picked from the menu (one per variant, each with a
// quantity of at least 1 and an optional comment), the sub-order's comment, and the creation of
// the sub-order with its items in one call. Until confirmed the items live only here.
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
    // emptied and `onConfirmed` awaited); false after the error check, everything kept.
    QCoro::Task<bool> confirm(CvAsyncAction onConfirmed);
    // The body's list: each item's map with its absent fields left out.
    QList<OrderedJson> itemMaps() const;

    // The unit price and line total of an item as the cache prices it now, for display only.
    std::optional<double> unitPrice(const SubOrderItemsStruct &item) const;
    QString unitPriceText(const SubOrderItemsStruct &item) const;
    QString lineTotalText(const SubOrderItemsStruct &item) const;
    QString itemTitle(const SubOrderItemsStruct &item) const;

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
};

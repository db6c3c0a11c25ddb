#pragma once

#include "backend/schema/structs/sub_order_items_struct.h"
#include "kit/model/form_field_controller.h"

#include <QFrame>
#include <QPointer>
#include <QTimer>

#include <functional>

class CorvaneCountController;
class CorvaneIconButton;
class CorvaneTextField;
class CvSession;
class EditProductVariantModel;
class QLabel;

// One unsent item of the new sub-order panel: the variant's name over its cached unit price, then
// the quantity counter (from 1 up), the line total (drawn smaller where the line is narrow), a
// comment button and a remove button; below, the item's comment field once asked for or once the
// item holds a comment. An item whose product was taken off the menu keeps its name and says so
// in place of its figures; it can be removed.
class SubOrderItemEditableWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubOrderItemEditableWidget)

public:
    struct Callbacks {
        std::function<void(int)> onQuantityChanged;
        std::function<void()> onRemoved;
        std::function<void(const QString &)> onCommentChanged;
    };
    // `panel` names and prices the item.
    SubOrderItemEditableWidget(CvSession &session, const EditProductVariantModel *panel,
                               SubOrderItemsStruct item, Callbacks callbacks, QWidget *parent = nullptr);
    ~SubOrderItemEditableWidget() override;

    QString title() const;
    QString unitPriceText() const;
    QString lineTotalText() const;
    CorvaneCountController *counter() const { return m_counter; }
    CorvaneIconButton *commentButton() const { return m_commentButton; }
    CorvaneIconButton *removeButton() const { return m_remove; }
    CorvaneTextField *commentField() const { return m_commentField; }
    bool showsCommentField() const;

private:
    void redraw();

    CvSession &m_session;
    QPointer<const EditProductVariantModel> m_panel;
    SubOrderItemsStruct m_item;
    Callbacks m_callbacks;
    bool m_commentFlag = false;
    FormFieldController<QString> m_commentController;
    QTimer m_commentDebounce;
    QLabel *m_title;
    CorvaneCountController *m_counter;
    QLabel *m_unitPrice;
    QLabel *m_lineTotal;
    CorvaneIconButton *m_commentButton;
    CorvaneIconButton *m_remove;
    CorvaneTextField *m_commentField;
};

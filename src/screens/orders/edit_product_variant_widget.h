#pragma once

#include "kit/controls/keyed_row_list.h"
#include "kit/model/corvane_model.h"
#include "kit/util/busy_action.h"
#include "screens/orders/edit_product_variant_model.h"

#include <QCoroTask>
#include <QFrame>
#include <QPointer>

#include <memory>

class CorvaneIconButton;
class CorvaneTextField;
class CvButtonWidget;
class CvSession;
class OrderDetailModel;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;
class SubOrderItemEditableWidget;

// The panel "Adicionar": products picked from the menu for a new sub-order of an open order,
// each with its quantity and comment, the sub-order's comment and "Confirmar Suborden". Beside
// the order in wide windows (with the detail sheet's model, so the unsent items outlive its
// redraws) or in a sheet of its own in narrow ones.
class EditProductVariantWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditProductVariantWidget)

public:
    EditProductVariantWidget(CvSession &session, QString orderId, CvAsyncAction onConfirmed,
                             EditProductVariantModel *model = nullptr, bool inSheet = false,
                             QWidget *parent = nullptr);
    ~EditProductVariantWidget() override;

    // The panel in a sheet of its own over `parent`'s window, with a model of its own; the sheet
    // closes after a sub-order was created, when `detail` (the order sheet beneath) reads the
    // order as no longer open, or when dismissed (asking first when it holds unsent items).
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, QString orderId,
                                     CvAsyncAction onConfirmed, QPointer<OrderDetailModel> detail = {});

    // Declares the unsent items of `model` as the unsaved input of `view` (CvUnsavedInput), with
    // the panel's own question: closing the window or signing out asks before they go.
    static void declareUnsentItems(QWidget *view, EditProductVariantModel *model);

    EditProductVariantModel *model() const { return m_model.get(); }
    QList<SubOrderItemEditableWidget *> rows() const;
    CvButtonWidget *addButton() const { return m_add; }
    CvButtonWidget *confirmButton() const { return m_confirm; }
    CorvaneTextField *commentField() const { return m_comment; }
    CorvaneIconButton *helpButton() const { return m_help; }
    bool helpPulsing() const;
    bool showsConfirmation() const;

signals:
    // A sub-order was created from the sheet form: the sheet closes.
    void finished();

private:
    void redraw();
    SubOrderItemEditableWidget *makeRow(const SubOrderItemsStruct &item);
    int indexOfRow(const SubOrderItemEditableWidget *row) const;

    CvSession &m_session;
    ModelHolder<EditProductVariantModel> m_model;
    CvAsyncAction m_onConfirmed;
    bool m_inSheet;
    CorvaneIconButton *m_help;
    QVariantAnimation *m_pulse;
    QScrollArea *m_scroll;
    QWidget *m_rowsBox;
    QVBoxLayout *m_rows;
    CvButtonWidget *m_add;
    CorvaneTextField *m_comment;
    CvButtonWidget *m_confirm;
    std::unique_ptr<KeyedRowList<SubOrderItemsStruct, SubOrderItemEditableWidget>> m_itemRows;
};

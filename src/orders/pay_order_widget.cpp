/*
 * Lets the user spread an order's total over payment methods and finish the payment in a dialog.
 * The rows write to the model through their callbacks, and the model's changed signal leads back
 * to redraw(), which makes new rows only when the methods on show differ and otherwise just
 * refreshes the change line and the buttons. A typed amount may still be waiting inside its row,
 * so settleRows() has to run before a line is added or removed and before paying. The finish
 * button belongs to the surrounding frame and is handed in after construction.
 */
#include "orders/pay_order_widget.h"

#include "corvane/controls/corvane_drop_down.h"
#include "corvane/cv_button_widget.h"
#include "orders/select_payment_method_item_widget.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/record_dialog_frame.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

PayOrderWidget::PayOrderWidget(CvSession &session, QString orderId, CvMoney total, QString sectorId,
                               QWidget *parent)
    : QWidget(parent), m_model(this, nullptr, session, std::move(orderId), total, std::move(sectorId)),
      m_registers(nullptr), m_methods(new QWidget(this)), m_rowColumn(nullptr), m_change(nullptr),
      m_add(nullptr)
{
    setObjectName(QStringLiteral("PayOrderWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *totalLine = controlKit::label(this, appStyle::Text::titleLarge, appStyle::Tone::primaryText,
                                        QStringLiteral("Total: ") + total.toDisplayText());
    totalLine->setObjectName(QStringLiteral("totalLine"));
    column->addWidget(totalLine);

    // The two lists run in parallel: the same position in both stands for the same register.
    QStringList values;
    QStringList labels;
    for (const CashRegistersStruct &cashRegister : m_model->offeredRegisters()) {
        values << cashRegister.cashRegisterId();
        labels << cashRegister.cashRegisterName();
    }
    m_registers = formKit::dropDown(this, &m_model->cashRegisterController, values, labels,
                                    QStringLiteral("Seleccione una caja"), {});
    m_registers->setObjectName(QStringLiteral("registerDropDown"));
    column->addWidget(m_registers);

    auto *methodsColumn = new QVBoxLayout(m_methods);
    methodsColumn->setContentsMargins(0, 0, 0, 0);
    methodsColumn->setSpacing(8);
    methodsColumn->addWidget(controlKit::label(m_methods, appStyle::Text::titleMedium,
                                               appStyle::Tone::primaryText,
                                               QStringLiteral("Métodos de Pago")));
    auto *help = controlKit::label(
        m_methods, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText,
        QStringLiteral("Seleccione los métodos de pago que desea utilizar para pagar esta orden."));
    help->setWordWrap(true);
    methodsColumn->addWidget(help);
    m_rowColumn = new QVBoxLayout;
    m_rowColumn->setSpacing(8);
    methodsColumn->addLayout(m_rowColumn);
    m_change = controlKit::label(m_methods, appStyle::Text::titleSmall, appStyle::Tone::success);
    m_change->setObjectName(QStringLiteral("changeLine"));
    methodsColumn->addWidget(m_change);
    QPointer<PayOrderWidget> self(this);
    m_add = controlKit::outlinedButton(
        m_methods, QStringLiteral("Agregar método de pago"),
        [self]() -> QCoro::Task<> {
            // Waiting amounts are handed on first, because the new line leads to new rows, which
            // start from the amounts in the model.
            if (self) {
                self->settleRows();
                self->m_model->addEmptyLine();
            }
            co_return;
        },
        QStringLiteral("add"));
    m_add->setObjectName(QStringLiteral("addMethodButton"));
    methodsColumn->addWidget(m_add);
    // Decided once, here: with a total of zero or less, only the total and the register choice are
    // shown.
    m_methods->setVisible(total > CvMoney());
    column->addWidget(m_methods);

    // Connected before start(), so that a change signalled from there is already drawn; the
    // redraw() after it covers a start that signals nothing.
    connect(m_model.get(), &PayOrderModel::changed, this, &PayOrderWidget::redraw);
    m_model->start();
    redraw();
}

PayOrderWidget::~PayOrderWidget() = default;

// Rows replaced by rebuildRows() stay children of m_methods until the event loop deletes them.
// They are hidden at once, and that is how they are told apart and left out here.
QList<SelectPaymentMethodItemWidget *> PayOrderWidget::rows() const
{
    QList<SelectPaymentMethodItemWidget *> shown;
    for (SelectPaymentMethodItemWidget *row : m_methods->findChildren<SelectPaymentMethodItemWidget *>())
        if (!row->isHidden())
            shown.append(row);
    return shown;
}

QString PayOrderWidget::changeText() const
{
    // Asks isHidden() and not isVisible(), so that the text is also returned while the dialog
    // itself is not on the screen.
    return m_change->isHidden() ? QString() : m_change->text();
}

void PayOrderWidget::setFinishButton(CvButtonWidget *button)
{
    // The button comes after the constructor's own redraw(), so a further one is needed to set its
    // enabled state.
    m_finish = button;
    redraw();
}

void PayOrderWidget::settleRows()
{
    // The list is taken before the first row is settled. Should settling lead to new rows, the old
    // ones in the list are still alive, since deleteLater() waits for the event loop.
    for (SelectPaymentMethodItemWidget *row : rows())
        row->settlePendingAmount();
}

void PayOrderWidget::redraw()
{
    // The key lists the method of each visible line in order, with an empty text for a line that
    // has none. Amounts are left out, so typing one does not replace the row under the user's
    // cursor. Two lines with methods A and B give [A, B] whatever their amounts; an added empty
    // line gives [A, B, ""] and so new rows. m_rowsMade forces the first build, when the key may
    // be as empty as m_rowKey.
    QList<QString> key;
    for (const int index : m_model->visibleLineIndexes())
        key << m_model->lines().at(index).paymentMethodId.value_or(QString());
    if (!m_rowsMade || key != m_rowKey) {
        m_rowKey = key;
        m_rowsMade = true;
        rebuildRows();
    }
    const QString change = m_model->changeLineText();
    m_change->setText(change);
    m_change->setVisible(!change.isEmpty());
    m_add->setVisible(m_model->canAddLine());
    if (m_finish)
        m_finish->setEnabled(m_model->finishEnabled());
}

void PayOrderWidget::rebuildRows()
{
    // takeAt() hands over the layout item, which is deleted here, but the widget is separate. It
    // is deleted later because the rebuild may have been started by one of that row's own
    // callbacks.
    while (QLayoutItem *item = m_rowColumn->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    QPointer<PayOrderModel> model(m_model.get());
    QPointer<PayOrderWidget> self(this);
    for (const int index : m_model->visibleLineIndexes()) {
        const PayOrderModel::Line &line = m_model->lines().at(index);
        SelectPaymentMethodItemWidget::Options row;
        row.paymentMethodId = line.paymentMethodId.value_or(QString());
        row.amount = line.amount.value_or(CvMoney());
        row.paymentMethods = m_model->methodsForLine(index);
        row.onPaymentMethodChanged = [model, index](QString methodId) -> QCoro::Task<> {
            if (model)
                model->setLineMethod(index, methodId);
            co_return;
        };
        row.onAmountChanged = [model, index](CvMoney amount) -> QCoro::Task<> {
            if (model)
                model->setLineAmount(index, amount);
            co_return;
        };
        // All rows pass on their waiting amounts before the removal, while the indexes they hold
        // still match the model's lines.
        row.onRemoved = [self, model, index]() -> QCoro::Task<> {
            if (self)
                self->settleRows();
            if (model)
                model->removeAtIndexFromOrderPaymentMethods(index);
            co_return;
        };
        m_rowColumn->addWidget(new SelectPaymentMethodItemWidget(row, m_methods));
    }
}

QCoro::Task<> PayOrderWidget::openAndWait(CvSession &session, QWidget *parent, QString orderId, CvMoney total,
                                          QString sectorId)
{
    auto *fields = new PayOrderWidget(session, std::move(orderId), total, std::move(sectorId));
    // The frame's callbacks hold guarded pointers, so once the fields are gone a save returns
    // false and the dialog no longer counts as changed.
    QPointer<PayOrderModel> model(fields->model());
    QPointer<PayOrderWidget> view(fields);
    RecordDialogFrame::Options look;
    look.title = QStringLiteral("Cobrar orden");
    look.mainButtonText = QStringLiteral("Finalizar orden");
    look.save = [model, view]() -> QCoro::Task<bool> {
        if (view)
            view->settleRows();
        // An amount handed on just now may have made the lines short again.
        if (!model || !model->finishEnabled())
            co_return false;
        co_return co_await model->pay();
    };
    // One line is enough to count as unsaved input, even one that has no method yet.
    look.isDirty = [model] { return model && !model->lines().isEmpty(); };
    auto *frame = new RecordDialogFrame(session, fields, look);
    // The button exists only once the frame is built; handing it over before the dialog opens
    // gives it the right state from the start.
    fields->setFinishButton(frame->mainButton());
    co_await RecordDialogFrame::openAndWait(parent, frame);
}

/*
 * Puts a payment method, an amount and a remove button in one row and reports what changes through
 * the owner's callbacks. The drop-down and the amount field share the model's controllers. A
 * change of the amount is validated by the field, read by the model and then sent on, while
 * leaving the field rewrites its text in the field's own form. The method and amount callbacks are
 * started without being awaited here.
 */
#include "ui/shared/select_payment_method_item_widget.h"

#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/util/amount_text.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/form_kit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

namespace {

// The arguments are taken by value because the coroutine keeps them across its suspension, when
// the caller's own may be gone. The row is looked at only before the callback starts.
QCoro::Task<> tellMethod(QPointer<SelectPaymentMethodItemWidget> row,
                         std::function<QCoro::Task<>(QString)> callback, QString methodId)
{
    if (row && callback)
        co_await callback(methodId);
}

QCoro::Task<> tellAmount(std::function<QCoro::Task<>(CvMoney)> callback, CvMoney amount)
{
    if (callback)
        co_await callback(amount);
}

// A method's identifier under its name.
DropDownChoices methodChoices(const QList<PaymentMethodsStruct> &methods)
{
    return choicesOf(methods, &PaymentMethodsStruct::paymentMethodId,
                     &PaymentMethodsStruct::paymentMethodName);
}

} // namespace

// m_options is declared before m_model, so it is already filled when the model reads it; the
// parameter has been moved from by then.
SelectPaymentMethodItemWidget::SelectPaymentMethodItemWidget(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)),
      m_model(this, nullptr, m_options.paymentMethodId, m_options.amount, m_options.amountRule)
{
    setObjectName(QStringLiteral("paymentRow"));
    m_row = new QBoxLayout(QBoxLayout::LeftToRight, this);
    QBoxLayout *row = m_row;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    const auto [values, labels] = methodChoices(m_options.paymentMethods);
    QPointer<SelectPaymentMethodItemWidget> self(this);
    const auto onMethod = m_options.onPaymentMethodChanged;
    m_dropDown = formKit::dropDown(this, &m_model->dropDownValueController, values, labels,
                                   QStringLiteral("Seleccione un método de pago"),
                                   [self, onMethod](const std::optional<QString> &chosen) {
                                       if (self && chosen)
                                           auto telling = tellMethod(self, onMethod, *chosen);
                                   });
    m_dropDown->setObjectName(QStringLiteral("methodDropDown"));
    row->addWidget(m_dropDown, 3);

    CorvaneTextField::Options amount;
    amount.label = QStringLiteral("Monto");
    amount.hint = QStringLiteral("Ingrese un monto");
    amount.mode = CorvaneTextField::Mode::Amount;
    // The screen's rule says which amounts it takes, the sign included; the field reads what
    // passed it.
    amount.amountSign = CvMoney::Sign::allowNegative;
    // The model holds the same rule: here it produces the message shown, there it decides whether
    // the owner gets the amount.
    amount.validator = m_options.amountRule;
    amount.number = m_options.amountBound;
    m_amount = new CorvaneTextField(&m_model->amountController, amount, this);
    m_amount->setObjectName(QStringLiteral("amountField"));
    // Amount and button share a layout of their own, so they stay on one line when the row turns
    // vertical.
    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(8);
    amountRow->addWidget(m_amount, 1);
    row->addLayout(amountRow, 2);

    const CvAsyncAction onRemoved = m_options.onRemoved;
    m_remove = controlKit::iconButton(this, QStringLiteral("cancel"), [onRemoved]() -> QCoro::Task<> {
        if (onRemoved)
            co_await onRemoved();
    });
    m_remove->setObjectName(QStringLiteral("removeButton"));
    amountRow->addWidget(m_remove, 0, Qt::AlignVCenter);

    connect(&m_model->amountController, &FormFieldNotifier::valueChanged, this,
            &SelectPaymentMethodItemWidget::amountEdited);
    connect(m_amount->lineEdit(), &QLineEdit::editingFinished, this,
            &SelectPaymentMethodItemWidget::tidyAmount);
}

SelectPaymentMethodItemWidget::~SelectPaymentMethodItemWidget() = default;

void SelectPaymentMethodItemWidget::setPaymentMethods(const QList<PaymentMethodsStruct> &paymentMethods)
{
    m_options.paymentMethods = paymentMethods;
    m_dropDown->setChoices(methodChoices(paymentMethods));
}

void SelectPaymentMethodItemWidget::amountEdited()
{
    // Each edit is checked at once: the field shows the rule's message or clears it.
    if (!m_amount->validate())
        return;
    // When the model gives no amount, the owner is told nothing rather than zero.
    if (const std::optional<CvMoney> typed = m_model->typedAmount())
        auto telling = tellAmount(m_options.onAmountChanged, *typed);
}

void SelectPaymentMethodItemWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Below this width the amount field beside the method would show only the end of a total.
    constexpr int kSideBySide = 440;
    // At 440 the two stand side by side; at 439 the amount goes under the method.
    const QBoxLayout::Direction direction =
        width() >= kSideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_row->direction() != direction)
        m_row->setDirection(direction);
}

void SelectPaymentMethodItemWidget::tidyAmount()
{
    // Pressing Enter also ends editing while the focus stays, and the text is then left as typed.
    if (m_amount->lineEdit()->hasFocus())
        return;
    // Without a valid amount the text stays as it is, so the user can still correct it.
    if (const std::optional<CvMoney> typed = m_model->typedAmount())
        m_model->amountController.setValue(amountText::fieldText(*typed));
}

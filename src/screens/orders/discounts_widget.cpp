/*
 * Builds the form that takes a balance and a discount for one order, and passes saving on to
 * DiscountsModel. The constructor creates the controls once, over controllers that belong to the
 * model, and starts loading the client's balance without waiting for it. redraw() then keeps the
 * balance text and the choice between the two discount fields in step with the model: it runs at
 * construction, on the model's changed() and when another kind is chosen. save() validates the
 * fields in use before the model sends them, and openAndWait() puts the form in its dialog frame.
 */
#include "screens/orders/discounts_widget.h"

#include "kit/controls/corvane_choice_chips.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/theme/corvane_theme.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/record_dialog_frame.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Takes the guarded pointer by value, so the coroutine holds its own copy while suspended. Nothing
// is touched after the wait, which is why one test before the call is enough.
QCoro::Task<> loadBalanceOf(QPointer<DiscountsModel> model)
{
    if (model)
        co_await model->loadBalance();
}

QString explanation()
{
    return QStringLiteral(
        "Este es el saldo disponible que tiene el cliente. Puedes usar todo el disponible o "
        "parte del saldo para descontarlo de la orden.");
}

} // namespace

// The order is moved into the model here, so the body has to read it through m_model->order() and
// not through the parameter.
DiscountsWidget::DiscountsWidget(CvSession &session, OrdersStruct order, QWidget *parent)
    : QWidget(parent), m_model(this, nullptr, session, std::move(order))
{
    setObjectName(QStringLiteral("DiscountsWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    const double subtotal = m_model->order().orderSubtotal();
    const std::optional<CvMoney> subtotalMoney = CvMoney::fromBackendNumber(subtotal);
    column->addWidget(formKit::framedLine(
        this, QStringLiteral("Subtotal: ") +
                  (subtotalMoney ? subtotalMoney->toDisplayText() : QStringLiteral("N/A"))));

    // Without a client m_available and m_balance stay null; redraw(), availableBalanceText() and
    // save() test for that.
    if (m_model->hasClient()) {
        m_available = controlKit::label(this, appStyle::Text::titleMedium);
        m_available->setObjectName(QStringLiteral("availableBalance"));
        column->addWidget(m_available);
        QLabel *help =
            controlKit::label(this, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText, explanation());
        help->setWordWrap(true);
        column->addWidget(help);
        CorvaneTextField::Options balance;
        balance.label = QStringLiteral("Saldo a usar");
        balance.hint = QStringLiteral("Ingrese el monto...");
        balance.mode = CorvaneTextField::Mode::Amount;
        balance.emptyAmountAllowed = true;
        balance.validator = DiscountsModel::balanceRule;
        balance.number = DiscountsModel::balanceBound;
        m_balance = new CorvaneTextField(&m_model->balanceController, balance, this);
        m_balance->setObjectName(QStringLiteral("balanceField"));
        column->addWidget(m_balance);
    }
    column->addWidget(controlKit::divider(this));

    QLabel *choose = controlKit::label(
        this, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText,
        QStringLiteral("Si deseas aplicar un descuento a la orden puedes elegir alguna de estas opciones."));
    choose->setWordWrap(true);
    column->addWidget(choose);

    const CorvaneTheme &theme = CorvaneTheme::of(this);
    // The chooser's callback holds this guarded pointer instead of `this`, so a late call after
    // the widget is gone does nothing.
    QPointer<DiscountsWidget> self(this);
    CorvaneRadioButton::Options kind;
    // The option texts are also the stored values: redraw() and save() compare the controller's
    // value with percentageKind, so the options must come from the same constants.
    kind.options = {DiscountsModel::fixedKind, DiscountsModel::percentageKind};
    kind.controller = &m_model->radioButtonValue;
    kind.textStyle = theme.bodyMedium();
    kind.selectedTextStyle = theme.bodyMedium();
    kind.radioColor = theme.primary();
    kind.inactiveRadioColor = theme.secondaryText();
    kind.onChanged = [self](const std::optional<QString> &) {
        if (self)
            self->redraw();
    };
    m_kind = new CorvaneRadioButton(kind, this);
    m_kind->setObjectName(QStringLiteral("kindChooser"));
    column->addWidget(m_kind);

    CorvaneTextField::Options fixed;
    fixed.label = DiscountsModel::fixedKind;
    fixed.hint = QStringLiteral("Ingrese un valor...");
    fixed.mode = CorvaneTextField::Mode::Amount;
    fixed.amountSign = CvMoney::Sign::allowNegative;
    fixed.emptyAmountAllowed = true;
    fixed.validator = DiscountsModel::discountRule;
    fixed.number = DiscountsModel::discountBound;
    m_fixed = new CorvaneTextField(&m_model->fixedAmountController, fixed, this);
    m_fixed->setObjectName(QStringLiteral("fixedField"));
    column->addWidget(m_fixed);
    // Starts as a copy of the fixed field's options, sign, empty amount and validator included; a
    // change made to `fixed` above also reaches this field.
    CorvaneTextField::Options percentage = fixed;
    percentage.label = DiscountsModel::percentageKind;
    percentage.number = DiscountsModel::percentageBound;
    m_percentage = new CorvaneTextField(&m_model->percentageController, percentage, this);
    m_percentage->setObjectName(QStringLiteral("percentageField"));
    column->addWidget(m_percentage);

    // Connected only now because redraw() uses m_fixed and m_percentage without a null test, so
    // both must exist first.
    connect(m_model.get(), &DiscountsModel::changed, this, &DiscountsWidget::redraw);
    // Without this first call both discount fields would show together until the first change.
    redraw();
    // A QCoro task starts at once and runs on after its Task object is destroyed, so the
    // constructor can return while the balance is still loading. Until it arrives the label shows
    // "...".
    auto loading = loadBalanceOf(QPointer<DiscountsModel>(m_model.get()));
}

DiscountsWidget::~DiscountsWidget() = default;

// Empty when the order has no client, since the label was then never created.
QString DiscountsWidget::availableBalanceText() const
{
    return m_available ? m_available->text() : QString();
}

void DiscountsWidget::redraw()
{
    if (m_available) {
        const std::optional<CvMoney> &balance = m_model->availableBalance();
        m_available->setText(QStringLiteral("Saldo disponible: ") +
                             (balance ? balance->toDisplayText() : QStringLiteral("...")));
    }
    // Any value other than percentageKind shows the fixed field, so exactly one of the two is set
    // visible.
    const bool percentageChosen = m_model->radioButtonValue.value() == DiscountsModel::percentageKind;
    m_fixed->setVisible(!percentageChosen);
    m_percentage->setVisible(percentageChosen);
}

QCoro::Task<bool> DiscountsWidget::save()
{
    // Picks the discount field by the same comparison as redraw(), so a value left in the hidden
    // field cannot block the save. With the percentage chosen and a client present, m_percentage
    // and m_balance are checked and m_fixed is not.
    QList<CorvaneTextField *> fields{
        m_model->radioButtonValue.value() == DiscountsModel::percentageKind ? m_percentage : m_fixed};
    if (m_balance)
        fields.append(m_balance);
    if (!CorvaneTextField::validateAll(fields))
        co_return false;
    QPointer<DiscountsModel> model(m_model.get());
    if (!model)
        co_return false;
    // Only the local result is used after this wait, so the widget may be destroyed while the save
    // runs.
    const bool saved = co_await model->save();
    co_return saved;
}

QCoro::Task<> DiscountsWidget::openAndWait(CvSession &session, QWidget *parent, OrdersStruct order)
{
    const RecordDialogFrame::Options look{.title = QStringLiteral("Descuentos"),
                                          .mainButtonText = QStringLiteral("Aplicar descuentos")};
    co_await RecordDialogFrame::openView<DiscountsWidget>(session, parent, look, std::move(order));
}

/*
 * Builds the redemption dialog's fields around one DiscountsSimpleModel and keeps them in step
 * with it. The client picker works on the model's own SelectClientModel, so a pick or a loaded
 * balance comes back through the model's changed signal to redraw(), which sets the section's
 * visibility, both balance texts and the apply button. The button belongs to the surrounding frame
 * and is handed in after construction; save() passes the result of the model's apply() back.
 */
#include "screens/orders/discounts_simple_widget.h"

#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "screens/orders/select_client_widget.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/record_dialog_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The pointer is a by-value parameter, so it lives in the coroutine itself and not in the lambda
// that started it. When the model is already gone, this completes without doing anything.
QCoro::Task<> removed(QPointer<DiscountsSimpleModel> model)
{
    if (model)
        co_await model->clientRemoved();
}

// Hands the value label back through `value` so that redraw() can fill it later. The stretch of 1
// gives both columns an equal share of the row on either side of the arrow.
QVBoxLayout *balanceColumn(QWidget *parent, QHBoxLayout *row, const QString &title, QLabel **value)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(
        controlKit::label(parent, appStyle::Text::bodySmall, appStyle::Tone::secondaryText, title), 0,
        Qt::AlignHCenter);
    *value = controlKit::label(parent, appStyle::Text::titleMedium);
    column->addWidget(*value, 0, Qt::AlignHCenter);
    row->addLayout(column, 1);
    return column;
}

} // namespace

DiscountsSimpleWidget::DiscountsSimpleWidget(CvSession &session, CvMoney subtotal,
                                             std::optional<CvMoney> redemption, QString clientId,
                                             DiscountsSimpleModel::RedemptionChanged onRedemptionChanged,
                                             QWidget *parent)
    : QWidget(parent), m_model(this, nullptr, session, subtotal, redemption, std::move(onRedemptionChanged)),
      m_section(new QWidget(this))
{
    setObjectName(QStringLiteral("DiscountsSimpleWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(formKit::framedLine(this, QStringLiteral("Subtotal: ") + subtotal.toDisplayText()));

    QPointer<DiscountsSimpleModel> model(m_model.get());
    // Sharing the model's SelectClientModel is what lets hasClient(), after() and apply() see the
    // client chosen in this picker; with a separate model they would not notice the choice.
    m_picker = new SelectClientWidget(
        session, clientId, [model] { return removed(model); }, m_model->selectClientModel(), this);
    column->addWidget(m_picker);

    auto *section = new QVBoxLayout(m_section);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(12);
    QLabel *help =
        controlKit::label(m_section, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText,
                          QStringLiteral("Este es el saldo disponible que tiene el cliente. Puedes usar "
                                         "todo el disponible o parte del saldo para descontarlo de la "
                                         "orden."));
    help->setWordWrap(true);
    section->addWidget(help);
    CorvaneTextField::Options field;
    field.label = QStringLiteral("Saldo a canjear");
    field.hint = QStringLiteral("Ingrese el monto...");
    field.mode = CorvaneTextField::Mode::Amount;
    // The field starts empty when there is no earlier redemption, so emptiness is not treated as a
    // mistake while typing; apply() does the refusing, since it accepts only amounts above 0.
    field.emptyAmountAllowed = true;
    field.number = numberBounds::of("ORDERS", "discount_balance");
    m_redemption = new CorvaneTextField(&m_model->redemptionController, field, m_section);
    m_redemption->setObjectName(QStringLiteral("redemptionField"));
    section->addWidget(m_redemption);
    auto *box = new QFrame(m_section);
    appStyle::setSurface(box, appStyle::Surface::card);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(16, 12, 16, 12);
    balanceColumn(box, boxRow, QStringLiteral("Saldo disponible"), &m_available);
    boxRow->addWidget(
        appStyle::iconLabel(QStringLiteral("arrow_forward"), 22, appStyle::Tone::secondaryText));
    balanceColumn(box, boxRow, QStringLiteral("Después"), &m_after);
    m_available->setObjectName(QStringLiteral("availableValue"));
    m_after->setObjectName(QStringLiteral("afterValue"));
    section->addWidget(box);
    column->addWidget(m_section);

    connect(m_model.get(), &DiscountsSimpleModel::changed, this, &DiscountsSimpleWidget::redraw);
    // Has to come after the labels and the section exist, because redraw() uses them all. It also
    // shows whatever the picker changed in the model before the connection above was made.
    redraw();
}

DiscountsSimpleWidget::~DiscountsSimpleWidget() = default;

QString DiscountsSimpleWidget::availableText() const
{
    return m_available->text();
}

QString DiscountsSimpleWidget::afterText() const
{
    return m_after->text();
}

// Redraws at once so that the button gets the right state without waiting for the next change of
// the model.
void DiscountsSimpleWidget::setApplyButton(CvButtonWidget *button)
{
    m_apply = button;
    redraw();
}

void DiscountsSimpleWidget::redraw()
{
    // A picked client whose balance has not been read shows "Obteniendo ..." beside an amount of
    // zero, as after() has no value yet. The button is already enabled then, but apply() returns
    // false until the balance is there.
    const std::optional<CvMoney> &balance = m_model->selectClientModel()->balance();
    m_section->setVisible(m_model->hasClient());
    m_available->setText(balance ? balance->toDisplayText() : QStringLiteral("Obteniendo ..."));
    m_after->setText(m_model->after().value_or(CvMoney()).toDisplayText());
    // m_apply is null before setApplyButton() and again once the button is destroyed, so it is
    // tested on each redraw.
    if (m_apply)
        m_apply->setEnabled(m_model->hasClient());
}

QCoro::Task<bool> DiscountsSimpleWidget::save()
{
    co_return co_await m_model->apply();
}

QCoro::Task<> DiscountsSimpleWidget::openAndWait(CvSession &session, QWidget *parent, CvMoney subtotal,
                                                 std::optional<CvMoney> redemption, QString clientId,
                                                 DiscountsSimpleModel::RedemptionChanged onRedemptionChanged)
{
    RecordDialogFrame::Options look;
    look.title = QStringLiteral("Descuentos");
    look.mainButtonText = QStringLiteral("Aplicar descuentos");
    // "Aplicar descuentos" works only while a client is picked.
    look.onBuilt = [](RecordDialogFrame *frame) {
        // Until this runs the widget has no button, and its first redraw() in the constructor
        // skips that step.
        frame->fields<DiscountsSimpleWidget>()->setApplyButton(frame->mainButton());
    };
    // The values after `look` follow the order of the widget's constructor parameters after the
    // session; a change to that constructor has to be repeated here.
    co_await RecordDialogFrame::openView<DiscountsSimpleWidget>(
        session, parent, look, subtotal, redemption, std::move(clientId), std::move(onRedemptionChanged));
}

/*
 * Builds the form that edits the loyalty settings and keeps it in step with its model. The two
 * switches and the amount field work on the model's own controllers, while the slider and the two
 * counters call its setters from callbacks. The model's changed() signal runs redraw(), which
 * decides what shows and rewrites the percentage and the counts, so no callback updates another
 * control itself. Saving passes the amount field's check first and then hands over to the model.
 */
#include "screens/settings/crud_loyalty_widget.h"

#include "kit/controls/corvane_count_controller.h"
#include "kit/controls/corvane_switch_list_tile.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "kit/model/validators.h"
#include "kit/theme/app_style.h"
#include "session/cv_session.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/record_dialog_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Word wrap lets a long text grow in height instead of forcing its full width on the dialog.
QLabel *paragraph(QWidget *parent, const QString &text, appStyle::Tone tone = appStyle::Tone::secondaryText)
{
    QLabel *label = controlKit::label(parent, appStyle::Text::bodyMedium, tone, text);
    label->setWordWrap(true);
    return label;
}

// Returns the box and hands its layout back through `column`. Everything about one switch goes
// into one box, so redraw() can hide it with a single call. The margins are zero so that the
// contents line up with the rows placed directly in the body.
QWidget *block(QWidget *parent, QVBoxLayout **column)
{
    auto *box = new QWidget(parent);
    *column = new QVBoxLayout(box);
    (*column)->setContentsMargins(0, 0, 0, 0);
    (*column)->setSpacing(10);
    return box;
}

// The slider stands in halves of a per cent: 1 is 0.5 %, 20 is 10 %.
int sliderPosition(double percentage)
{
    // Rounded, not cut: 2.5 gives 5, and a value just under its step, such as 2.4999, still gives
    // 5 where a plain cast would give 4.
    return int(std::lround(percentage * 2.0));
}

} // namespace

CrudLoyaltyWidget::CrudLoyaltyWidget(CvSession &session, QWidget *parent)
    : FittedScrollArea(parent), m_model(this, nullptr, session)
{
    setObjectName(QStringLiteral("CrudLoyaltyWidget"));
    // The fields scroll where the window is not as tall as they are (a narrow one breaks the
    // paragraphs into more lines).
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    CrudLoyaltyModel *model = m_model.get();

    column->addWidget(
        paragraph(body,
                  QStringLiteral("Si buscas incrementar tus ventas y conseguir que tus clientes "
                                 "vuelvan regularmente, una excelente opción es activar el "
                                 "programa de fidelización."),
                  appStyle::Tone::primaryText));

    m_gift = new CorvaneSwitchListTile(&model->firstTimeBonusController,
                                       QStringLiteral("Regalo por primera compra"), QString(), body);
    m_gift->setObjectName(QStringLiteral("giftSwitch"));
    column->addWidget(m_gift);
    QVBoxLayout *giftColumn = nullptr;
    m_giftBlock = block(body, &giftColumn);
    giftColumn->addWidget(paragraph(
        m_giftBlock,
        QStringLiteral("Establece el monto que quieres regalar a tus clientes por su primera compra.")));
    CorvaneTextField::Options amount;
    amount.label = QStringLiteral("Regalo por primera compra");
    amount.hint = QStringLiteral("Ingrese un monto");
    amount.mode = CorvaneTextField::Mode::Digits;
    // The field and CrudLoyaltyModel::amountError() concern the same text, so the rule comes from
    // the model and is not repeated here. save() runs it through validate().
    amount.validator = CrudLoyaltyModel::amountRule;
    amount.number = CrudLoyaltyModel::amountBound;
    m_amount = new CorvaneTextField(&model->amountController, amount, m_giftBlock);
    m_amount->setObjectName(QStringLiteral("amountField"));
    giftColumn->addWidget(m_amount);
    column->addWidget(m_giftBlock);

    m_cashback = new CorvaneSwitchListTile(&model->cashbackController,
                                           QStringLiteral("Saldo de regalo por cada orden (Cashback)"),
                                           QString(), body);
    m_cashback->setObjectName(QStringLiteral("cashbackSwitch"));
    column->addWidget(m_cashback);
    QVBoxLayout *cashbackColumn = nullptr;
    m_cashbackBlock = block(body, &cashbackColumn);
    cashbackColumn->addWidget(
        paragraph(m_cashbackBlock,
                  QStringLiteral("Define el porcentaje de cashback basado en el total de la orden para "
                                 "ofrecer a los clientes que canjeen su pedido.")));
    QLabel *example = paragraph(
        m_cashbackBlock, QStringLiteral("Por ejemplo, si una orden es de $10.000 y el porcentaje de cashback "
                                        "es del 5%, los clientes recibirán $500 de regalo en su cuenta."));
    // QLabel::font() is read-only, so a copy is changed and set back.
    QFont italic = example->font();
    italic.setItalic(true);
    example->setFont(italic);
    cashbackColumn->addWidget(example);
    auto *sliderRow = new QHBoxLayout;
    m_slider = new QSlider(Qt::Horizontal, m_cashbackBlock);
    m_slider->setObjectName(QStringLiteral("percentageSlider"));
    // QSlider holds whole numbers only, hence a range counted in halves of a per cent.
    m_slider->setRange(sliderPosition(CrudLoyaltyModel::percentageMinimum),
                       sliderPosition(CrudLoyaltyModel::percentageMaximum));
    m_slider->setSingleStep(1);
    // A page step is two positions, one whole per cent.
    m_slider->setPageStep(2);
    // Set before valueChanged is connected below. Otherwise placing the handle could reach
    // setCashbackPercentage() as if the user had moved it, and a stored percentage outside the
    // slider's range must stay as it is until they do.
    m_slider->setValue(sliderPosition(model->cashbackPercentage()));
    m_slider->setAccessibleName(QStringLiteral("Porcentaje de cashback"));
    sliderRow->addWidget(m_slider, 1);
    m_percentage =
        controlKit::label(m_cashbackBlock, appStyle::Text::titleMedium, appStyle::Tone::primaryText);
    m_percentage->setObjectName(QStringLiteral("percentageLabel"));
    m_percentage->setMinimumWidth(64);
    m_percentage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sliderRow->addWidget(m_percentage);
    cashbackColumn->addLayout(sliderRow);
    column->addWidget(m_cashbackBlock);
    // The controls are children, deleted by the base class after the members, m_model among them,
    // are gone. The guarded pointer becomes null once the model is destroyed, so a late callback
    // does nothing.
    QPointer<CrudLoyaltyModel> held(model);
    // The divisor is a double on purpose: position 5 means 2.5 %, and whole-number division would
    // make it 2.
    connect(m_slider, &QSlider::valueChanged, this, [held](int position) {
        if (held)
            held->setCashbackPercentage(position / 2.0);
    });

    // These two settings apply to the gift and the cashback alike, so they have a block of their
    // own that stays while either switch is on.
    QVBoxLayout *generalColumn = nullptr;
    m_generalBlock = block(body, &generalColumn);
    generalColumn->addWidget(controlKit::divider(m_generalBlock));
    generalColumn->addWidget(controlKit::label(m_generalBlock, appStyle::Text::titleMedium,
                                               appStyle::Tone::primaryText,
                                               QStringLiteral("Configuración general")));
    generalColumn->addWidget(
        paragraph(m_generalBlock,
                  QStringLiteral("Establece los minutos que tu cliente tiene para escanear el código QR del "
                                 "ticket impreso después de realizar el pago, para que pueda canjear la "
                                 "recompensa.")));
    // The counter starts from the model's value and reports each new count through the callback;
    // the last two arguments are its step and its maximum.
    m_minutes = controlKit::counter(
        m_generalBlock, model->minutesToRedeem(),
        [held](int minutes) {
            if (held)
                held->setMinutesToRedeem(minutes);
        },
        CrudLoyaltyModel::minutesStep, CrudLoyaltyModel::minutesMaximum);
    m_minutes->setObjectName(QStringLiteral("minutesCounter"));
    generalColumn->addWidget(m_minutes, 0, Qt::AlignLeft);
    generalColumn->addWidget(paragraph(
        m_generalBlock, QStringLiteral("Límite de recompensas diarias que puede canjear un cliente.")));
    m_limit = controlKit::counter(
        m_generalBlock, model->dailyLimit(),
        [held](int limit) {
            if (held)
                held->setDailyLimit(limit);
        },
        1, CrudLoyaltyModel::limitMaximum);
    m_limit->setObjectName(QStringLiteral("limitCounter"));
    generalColumn->addWidget(m_limit, 0, Qt::AlignLeft);
    column->addWidget(m_generalBlock);

    // The body was created without a parent; from here on the scroll area owns it.
    setWidget(body);

    connect(model, &CrudLoyaltyModel::changed, this, &CrudLoyaltyWidget::redraw);
    // The signal tells only of later changes, so the first state is drawn by hand. Without this
    // call the blocks would ignore the stored switches and the percentage label would be empty.
    redraw();
}

CrudLoyaltyWidget::~CrudLoyaltyWidget() = default;

// Reads everything from the model, so it can run at any time after construction. The slider is
// left alone, because it is where this form takes the percentage from.
void CrudLoyaltyWidget::redraw()
{
    CrudLoyaltyModel *model = m_model.get();
    m_giftBlock->setVisible(model->showsAmount());
    m_cashbackBlock->setVisible(model->showsCashback());
    m_generalBlock->setVisible(model->showsGeneral());
    m_percentage->setText(model->cashbackText());
    m_minutes->setCount(model->minutesToRedeem());
    m_limit->setCount(model->dailyLimit());
}

bool CrudLoyaltyWidget::showsAmount() const
{
    // isHidden() tells the block's own state as redraw() set it. isVisible() would also be false
    // while the dialog around it is not on the screen.
    return !m_giftBlock->isHidden();
}

bool CrudLoyaltyWidget::showsCashback() const
{
    return !m_cashbackBlock->isHidden();
}

bool CrudLoyaltyWidget::showsGeneral() const
{
    return !m_generalBlock->isHidden();
}

QCoro::Task<bool> CrudLoyaltyWidget::save()
{
    // A hidden amount is not checked, since the user could not see the error that stops the
    // saving. On a failed check the model is not called and the result is false.
    if (m_model->showsAmount() && !m_amount->validate())
        co_return false;
    co_return co_await m_model->save();
}

QCoro::Task<> CrudLoyaltyWidget::openAndWait(CvSession &session, QWidget *parent)
{
    const RecordDialogFrame::Options look{.title = QStringLiteral("Fidelización"),
                                          .mainButtonText = QStringLiteral("Guardar")};
    // `look` lives in the coroutine's frame, so it stays valid until the dialog has closed and the
    // wait ends.
    co_await RecordDialogFrame::openView<CrudLoyaltyWidget>(session, parent, look);
}

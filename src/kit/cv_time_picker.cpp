/*
 * Lets the user choose an hour and minute within optional bounds, and gives the choice as the
 * result of a coroutine. The time field holds the only copy of the value: the headline, the arrows
 * and the answer all read or change it there. Accepting and cancelling only emit signals, which
 * pick() turns into the answer of the modal overlay around the picker. Colours are set again on
 * each theme change.
 */
#include "kit/cv_time_picker.h"

#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
// The overlay widens a view with a maximum up to it, so the picker is 360 wide in a window of 800
// and narrower only where the window is.
constexpr int kMaximumWidth = 360;
const QString kFormat = QStringLiteral("HH:mm");

// Drops seconds, which the field does not show: 14:59:37 becomes 14:59. Without this a first time
// of 09:30:20 would shut out 09:30 itself.
QTime minute(const QTime &time)
{
    return QTime(time.hour(), time.minute());
}
} // namespace

CvTimePicker::CvTimePicker(const Options &options, QWidget *parent)
    : QFrame(parent), m_headline(new QLabel(this)), m_edit(new QTimeEdit(this))
{
    setObjectName(QStringLiteral("timePicker"));
    setMaximumWidth(kMaximumWidth);
    appStyle::setSurface(this, appStyle::Surface::card);

    m_headline->setObjectName(QStringLiteral("headline"));
    appStyle::setText(m_headline, appStyle::Text::headlineLarge);

    m_edit->setDisplayFormat(kFormat);
    // A bound that is not given falls back to that end of the day.
    m_edit->setTimeRange(options.firstTime.isValid() ? minute(options.firstTime) : QTime(0, 0),
                         options.lastTime.isValid() ? minute(options.lastTime) : QTime(23, 59));
    // Set after the range, which the field holds it to: with a first time of 08:00, an initial
    // 07:15 starts at 08:00.
    m_edit->setTime(minute(options.initialTime.isValid() ? options.initialTime : QTime::currentTime()));
    m_edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_edit->setCurrentSection(QDateTimeEdit::HourSection);
    connect(m_edit, &QTimeEdit::timeChanged, this,
            [this] { m_headline->setText(selectedTime().toString(kFormat)); });

    m_cancel = new CvButtonWidget(
        QStringLiteral("Cancelar"), std::nullopt,
        [this]() -> QCoro::Task<> {
            emit cancelled();
            co_return;
        },
        CvButtonOptions{}, this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_accept = new CvButtonWidget(
        QStringLiteral("Aceptar"), std::nullopt,
        [this]() -> QCoro::Task<> {
            emit accepted(selectedTime());
            co_return;
        },
        CvButtonOptions{}, this);
    m_accept->setObjectName(QStringLiteral("acceptButton"));

    // The arrows step the section in use (the hours unless the user chose the minutes); they
    // leave the keyboard in the time.
    CorvaneIconButton::Options arrowLook;
    arrowLook.size = 36;
    arrowLook.borderRadius = 18;
    m_up = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("expand_less"), 24),
        [this]() -> QCoro::Task<> {
            m_edit->stepUp();
            co_return;
        },
        arrowLook, this);
    m_up->setObjectName(QStringLiteral("upButton"));
    m_down = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("expand_more"), 24),
        [this]() -> QCoro::Task<> {
            m_edit->stepDown();
            co_return;
        },
        arrowLook, this);
    m_down->setObjectName(QStringLiteral("downButton"));
    for (CorvaneIconButton *arrow : {m_up, m_down})
        arrow->setFocusPolicy(Qt::NoFocus);
    auto *timeRow = new QHBoxLayout;
    timeRow->setSpacing(8);
    timeRow->addWidget(m_edit, 1);
    timeRow->addWidget(m_up);
    timeRow->addWidget(m_down);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_accept, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(m_headline);
    column->addLayout(timeRow);
    column->addLayout(buttons);

    // The initial time was set before timeChanged was connected, so the headline needs its first
    // text here.
    m_headline->setText(selectedTime().toString(kFormat));
    // Reaches through both buttons and both arrows, so it has to come after they are made.
    restyle();
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &CvTimePicker::restyle);
    // The overlay starts the keyboard at a view's focus proxy, so typing goes straight to the
    // time.
    setFocusProxy(m_edit);
}

void CvTimePicker::keyPressEvent(QKeyEvent *event)
{
    // Enter in the time (which reads what was typed and passes the key on) accepts it, as
    // "Aceptar" does; on a button Enter is that button's.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        emit accepted(selectedTime());
        return;
    }
    QFrame::keyPressEvent(event);
}

QTime CvTimePicker::selectedTime() const
{
    return m_edit->time();
}

void CvTimePicker::restyle()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    // Button options and glyph icons are given their colours as values, so a new theme shows only
    // once they are handed over again.
    m_accept->setOptions(appStyle::filledButton(theme, theme.primary()));
    m_cancel->setOptions(appStyle::quietButton(theme));
    m_up->setIcon(CvIcon::fromGlyph(QStringLiteral("expand_less"), 24, theme.primaryText()));
    m_down->setIcon(CvIcon::fromGlyph(QStringLiteral("expand_more"), 24, theme.primaryText()));
}

QCoro::Task<std::optional<QTime>> CvTimePicker::pick(QWidget *parent, Options options)
{
    // Made without a parent because the overlay takes it over; openAndWait() then disposes of the
    // overlay once it has closed.
    auto *picker = new CvTimePicker(options);
    auto *overlay = new CvModalOverlay(parent, picker, CvModalOverlay::Placement::Centered);
    connect(picker, &CvTimePicker::accepted, overlay, [overlay](QTime time) { overlay->finishWith(time); });
    // An invalid answer is also what Escape or a press outside gives, so all three ways of leaving
    // end as nullopt below.
    connect(picker, &CvTimePicker::cancelled, overlay, [overlay] { overlay->finishWith(QVariant()); });
    const QVariant answer = co_await CvModalOverlay::openAndWait(overlay);
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.toTime();
}

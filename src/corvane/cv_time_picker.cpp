/*
 * Shows a card with a time editor, a headline that repeats its value and two buttons. The buttons
 * merely emit accepted or cancelled; pick() puts the card in a modal overlay, turns these signals
 * into the overlay's answer and awaits it.
 */
#include "corvane/cv_time_picker.h"

#include "corvane/cv_button_looks.h"
#include "corvane/cv_button_widget.h"
#include "corvane/cv_modal_overlay.h"
#include "corvane/theme/app_style.h"
#include "corvane/theme/corvane_theme.h"
#include "corvane/theme/theme_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
constexpr int kMaximumWidth = 360;
const QString kFormat = QStringLiteral("HH:mm");

// Cuts seconds and milliseconds, which the HH:mm format would hide: 14:35:50 becomes 14:35.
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
    // A missing bound falls back to the start or end of the day. The range is set before the time,
    // so the editor clamps the initial value: with bounds 08:00 and 18:00, an initial 19:20
    // becomes 18:00.
    m_edit->setTimeRange(options.firstTime.isValid() ? minute(options.firstTime) : QTime(0, 0),
                         options.lastTime.isValid() ? minute(options.lastTime) : QTime(23, 59));
    m_edit->setTime(minute(options.initialTime.isValid() ? options.initialTime : QTime::currentTime()));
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

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_accept, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(m_headline);
    column->addWidget(m_edit);
    column->addLayout(buttons);

    // timeChanged was connected after the first setTime(), so the initial value has to be copied
    // to the headline here.
    m_headline->setText(selectedTime().toString(kFormat));
    restyle();
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &CvTimePicker::restyle);
    // Focus given to the picker goes to the editor, so the time can be typed at once.
    setFocusProxy(m_edit);
}

QTime CvTimePicker::selectedTime() const
{
    return m_edit->time();
}

// The buttons are created with default options and get their looks here, at construction and after
// a theme change.
void CvTimePicker::restyle()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    m_accept->setOptions(cvButtonLooks::filled(theme, theme.primary()));
    m_cancel->setOptions(cvButtonLooks::quiet(theme));
}

QCoro::Task<std::optional<QTime>> CvTimePicker::pick(QWidget *parent, Options options)
{
    // Created without a parent: the overlay's layout adopts the picker, so it is deleted together
    // with the overlay.
    auto *picker = new CvTimePicker(options);
    auto *overlay = new CvModalOverlay(parent, picker, CvModalOverlay::Placement::Centered);
    connect(picker, &CvTimePicker::accepted, overlay, [overlay](QTime time) { overlay->finishWith(time); });
    connect(picker, &CvTimePicker::cancelled, overlay, [overlay] { overlay->finishWith(QVariant()); });
    const QVariant answer = co_await CvModalOverlay::openAndWait(overlay);
    // Cancelling, pressing Escape and pressing outside the card arrive here alike, as an invalid
    // answer.
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.toTime();
}

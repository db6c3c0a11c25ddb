/*
 * Builds a card with a Spanish calendar and lets a caller await the day chosen in it. A change of
 * selection rewrites the headline, while the buttons and a day's activation only emit accepted()
 * or cancelled(). pick() ties these signals to a modal overlay, whose one answer becomes the day
 * or none. Button looks and arrow pictures are made from the theme in effect, so restyle() runs
 * once at the start and again at each theme change.
 */
#include "kit/cv_date_picker.h"

#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/icon_painter.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// CvModalOverlay gives a view with a maximum width that full width where the window has room, so
// the picker stands 400 wide, or 360 in a window of 360.
constexpr int kMaximumWidth = 400;
} // namespace

CvDatePicker::CvDatePicker(std::optional<QDate> value, const Options &options, QWidget *parent)
    : QFrame(parent), m_headline(new QLabel(this)), m_calendar(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("datePicker"));
    setMaximumWidth(kMaximumWidth);
    appStyle::setSurface(this, appStyle::Surface::card);

    m_headline->setObjectName(QStringLiteral("headline"));
    appStyle::setText(m_headline, appStyle::Text::headlineLarge);

    const QLocale spanish(QLocale::Spanish);
    m_calendar->setLocale(spanish);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    // The bounds must be set before the day is selected: with a last day of 10 March, a value of
    // 15 March then becomes 10 March.
    if (options.firstDate.isValid())
        m_calendar->setMinimumDate(options.firstDate);
    if (options.lastDate.isValid())
        m_calendar->setMaximumDate(options.lastDate);
    // The calendar keeps a preselection inside its bounds.
    m_calendar->setSelectedDate(value && value->isValid() ? *value : QDate::currentDate());
    // Connected after the preselection, which therefore doesn't reach showHeadline(); the
    // constructor calls it once itself.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &CvDatePicker::showHeadline);
    // A double click or Enter on a day takes it at once.
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { emit accepted(selectedDate()); });

    // The co_return makes the lambda the coroutine its return type asks for; it waits for nothing.
    // The empty options hold only until restyle() sets the look.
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
            emit accepted(selectedDate());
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
    column->addWidget(m_calendar);
    column->addLayout(buttons);

    showHeadline();
    // Comes after both buttons are made, as it uses them without a test.
    restyle();
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &CvDatePicker::restyle);
    // The overlay looks for its content's focus proxy first when it takes the keyboard, so the
    // arrow keys work on the days at once.
    setFocusProxy(m_calendar);
}

QDate CvDatePicker::selectedDate() const
{
    return m_calendar->selectedDate();
}

void CvDatePicker::showHeadline()
{
    m_headline->setText(
        QLocale(QLocale::Spanish).toString(selectedDate(), QStringLiteral("ddd, d MMM yyyy")));
}

void CvDatePicker::restyle()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    m_accept->setOptions(appStyle::filledButton(theme, theme.primary()));
    m_cancel->setOptions(appStyle::quietButton(theme));
    // The month arrows as glyphs on the month bar, in place of the platform's pictures.
    const std::pair<const char *, const char *> arrows[] = {{"qt_calendar_prevmonth", "chevron_left"},
                                                            {"qt_calendar_nextmonth", "chevron_right"}};
    for (const auto &[name, glyph] : arrows) {
        // These names belong to Qt's own calendar; if one is not found, that arrow keeps its
        // default picture.
        if (auto *button = m_calendar->findChild<QToolButton *>(QLatin1String(name)))
            button->setIcon(iconImage(CvIcon::fromGlyph(QLatin1String(glyph)), theme.white()));
    }
}

QCoro::Task<std::optional<QDate>> CvDatePicker::pick(QWidget *parent, std::optional<QDate> value,
                                                     Options options)
{
    // Made without a parent because the overlay adopts it and destroys it along with itself.
    auto *picker = new CvDatePicker(value, options);
    auto *overlay = new CvModalOverlay(parent, picker, CvModalOverlay::Placement::Centered);
    connect(picker, &CvDatePicker::accepted, overlay, [overlay](QDate date) { overlay->finishWith(date); });
    connect(picker, &CvDatePicker::cancelled, overlay, [overlay] { overlay->finishWith(QVariant()); });
    const QVariant answer = co_await CvModalOverlay::openAndWait(overlay);
    // Cancelar sends an invalid answer, the same one that Escape and a press outside give, so one
    // test covers every way of dismissing.
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.toDate();
}

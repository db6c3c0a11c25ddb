/*
 * Opens addresses, scrolls controls into view, passes a window's width to the width-class check
 * and restyles the two pickers. The functions keep no state of their own and act on the widgets
 * they are handed. Both pickers turn their colours into a Qt style sheet through the same colour
 * helper, and the calendar adds text formats for its weekday row and weekend days.
 */
#include "corvane_ui_util.h"
#include "kit/util/log_categories.h"

#include <QCalendarWidget>
#include <QDebug>
#include <QDesktopServices>
#include <QScrollArea>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QToolButton>
#include <QUrl>

namespace {

QString rgba(QColor color, std::optional<qreal> opacity = std::nullopt)
{
    // The opacity scales the alpha the colour already has instead of replacing it: an opaque
    // colour at 0.6 is written with alpha 153 of 255.
    if (opacity)
        color.setAlphaF(color.alphaF() * *opacity);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QString fontCss(const QFont &font)
{
    // QFont gives a pixel size of -1 when it was set in points. Points then become pixels at 96 to
    // the inch, so 12 points are written as 12 * 4 / 3 = 16px.
    const int size = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 4 / 3);
    return QStringLiteral("font-family: \"%1\"; font-size: %2px; font-weight: %3;")
        .arg(font.family())
        .arg(size)
        .arg(int(font.weight()));
}

} // namespace

std::optional<QString> launchURL(const QString &address)
{
    // Strict parsing refuses a malformed address, where the default mode would try to mend it.
    const QUrl url(address, QUrl::StrictMode);
    if (address.trimmed().isEmpty() || !url.isValid()) {
        // QUrl has no error text for an empty address, so the blank case brings its own cause.
        const QString cause =
            address.trimmed().isEmpty() ? QStringLiteral("empty address") : url.errorString();
        const QString message = QStringLiteral("Could not launch %1: %2").arg(url.toString(), cause);
        qCWarning(lcUi).noquote() << message;
        return message;
    }
    QDesktopServices::openUrl(url);
    return std::nullopt;
}

void revealInScrollAreas(QWidget *widget, const QWidget *within)
{
    if (!widget)
        return;
    // Inner areas first: an outer area then sees the inner one where it now stands.
    for (QWidget *parent = widget->parentWidget(); parent && parent != within;
         parent = parent->parentWidget()) {
        // Only an area whose scrolled content holds the widget counts, not one that has it as a
        // scroll bar or corner piece. The margins leave 8 pixels above and below and none at the
        // sides.
        if (auto *area = qobject_cast<QScrollArea *>(parent);
            area && area->widget() && area->widget()->isAncestorOf(widget))
            area->ensureWidgetVisible(widget, 0, 8);
        // Stops at the widget's own window, so that a control in a dialog does not scroll the page
        // of the window behind it.
        if (parent->isWindow())
            break;
    }
}

bool responsiveVisibility(const QWidget *context, const ResponsiveFlags &flags)
{
    const QWidget *window = context ? context->window() : nullptr;
    // Without a context the width counts as 0. The int argument picks the overload that takes a
    // width, so the call does not come back here.
    return responsiveVisibility(window ? window->width() : 0, flags);
}

// The sheet replaces the one set on the calendar before. Its places are filled by number in two
// steps, %1 to %9 and then %10 and %11, so a new place must keep the arguments in that order. A
// null picker is handed back untouched.
QCalendarWidget *wrapInDatePickerTheme(QCalendarWidget *picker, const DatePickerColors &colors)
{
    if (!picker)
        return picker;
    // Style sheet: the caller's colours and font on the calendar's parts, reachable only by name here.
    picker->setStyleSheet(
        QStringLiteral(
            "QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }"
            "QCalendarWidget QWidget#qt_calendar_navigationbar QToolButton { color: %2; %3 icon-size: 24px;"
            " background: transparent; border: none; }"
            "QCalendarWidget QToolButton { color: %4; icon-size: 24px; }"
            "QCalendarWidget QToolButton:hover { background: %5; }"
            "QCalendarWidget QToolButton:pressed, QCalendarWidget QToolButton:focus { background: %6; }"
            "QCalendarWidget QAbstractItemView { background: %7; color: %8; selection-background-color: %9;"
            " selection-color: %10; }"
            "QCalendarWidget QAbstractItemView:disabled { color: %11; }"
            "QCalendarWidget QSpinBox { color: %2; background: %1; }")
            .arg(rgba(colors.headerBackground), rgba(colors.headerTextColor), fontCss(colors.headerTextStyle),
                 rgba(colors.actionColor), rgba(colors.actionColor, 0.04), rgba(colors.actionColor, 0.12),
                 rgba(colors.pickerBackground), rgba(colors.pickerTextColor), rgba(colors.selectedBackground))
            .arg(rgba(colors.selectedTextColor), rgba(colors.pickerTextColor, 0.6)));

    QTextCharFormat weekday;
    weekday.setFont(colors.weekdayStyle);
    weekday.setForeground(colors.pickerTextColor);
    weekday.setBackground(colors.pickerBackground);
    picker->setHeaderTextFormat(weekday);
    // Weekend days keep the ordinary text colour.
    QTextCharFormat day;
    // QCalendarWidget draws Saturday and Sunday in red unless they have a format of their own.
    day.setForeground(colors.pickerTextColor);
    picker->setWeekdayTextFormat(Qt::Saturday, day);
    picker->setWeekdayTextFormat(Qt::Sunday, day);
    return picker;
}

// The text colour also draws the border, and the action colour shows only on the step buttons, at
// 4 % under the pointer and 12 % while pressed. A null picker is handed back.
QTimeEdit *wrapInTimePickerTheme(QTimeEdit *picker, const TimePickerColors &colors)
{
    if (!picker)
        return picker;
    // Style sheet: the caller's colours on the time box and on its step buttons, which are sub-controls.
    picker->setStyleSheet(
        QStringLiteral(
            "QTimeEdit { background: %1; color: %2; border: 1px solid %2; selection-background-color: %3;"
            " selection-color: %4; }"
            "QTimeEdit::up-button, QTimeEdit::down-button { background: transparent; width: 24px; }"
            "QTimeEdit::up-button:hover, QTimeEdit::down-button:hover { background: %5; }"
            "QTimeEdit::up-button:pressed, QTimeEdit::down-button:pressed { background: %6; }")
            .arg(rgba(colors.pickerBackground), rgba(colors.pickerTextColor), rgba(colors.selectedBackground),
                 rgba(colors.selectedTextColor), rgba(colors.actionColor, 0.04),
                 rgba(colors.actionColor, 0.12)));
    return picker;
}

#pragma once

#include "kit/util/corvane_util.h"

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QTimeEdit;

// Helpers for views: opening addresses, the window width classes, and theming the pickers.

// Asks the platform to open `address` in its default way (web addresses in the browser). A
// text that is no address gives the error text "Could not launch <address>: <cause>", which is
// also logged; the platform's own yes-or-no answer is not looked at.
std::optional<QString> launchURL(const QString &address);

// The flag of the width class of the window `context` is shown in.
bool responsiveVisibility(const QWidget *context, const ResponsiveFlags &flags);

// Shows or hides `widget` only when that changes something. A child made under a parent that is
// not shown yet is shown with it anyway; asking for it again polishes it at once and lays its
// parent out for each call, which for a list of rows made together costs more than the rows.
inline void showIf(QWidget *widget, bool shown)
{
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
}

// Scrolls each scrolling area that `widget` stands in, up to `within` (none: up to its window), so
// that the widget's focus rectangle shows: the part a painted control names as its cursor
// rectangle (its current line), else the whole widget. For a control the keyboard moved to.
void revealInScrollAreas(QWidget *widget, const QWidget *within = nullptr);

// The text of an input, or the empty text when there is none.
inline QString textOf(const QLineEdit *controller)
{
    return controller ? controller->text() : QString();
}

struct DatePickerColors {
    QColor actionColor;
    QColor headerBackground;
    QColor headerTextColor;
    QFont headerTextStyle;
    QColor pickerBackground;
    QColor pickerTextColor;
    QColor selectedBackground;
    QColor selectedTextColor;
    QFont weekdayStyle; // the theme's labelMedium
};

struct TimePickerColors {
    QColor actionColor;
    QColor pickerBackground;
    QColor pickerTextColor;
    QColor selectedBackground;
    QColor selectedTextColor;
};

// Restyles a date picker in the given colours: header, weekday labels, days (selected,
// disabled at 60 % opacity) and the navigation buttons in the action colour. Returns it.
QCalendarWidget *wrapInDatePickerTheme(QCalendarWidget *picker, const DatePickerColors &colors);

// Restyles a time picker in the given colours. Returns it.
QTimeEdit *wrapInTimePickerTheme(QTimeEdit *picker, const TimePickerColors &colors);

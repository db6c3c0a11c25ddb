#pragma once

#include "corvane/util/corvane_util.h"

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QString>

#include <optional>

class QCalendarWidget;
class QTimeEdit;
class QWidget;

// Helpers for views: opening addresses, the window width classes, and theming the pickers.

// Asks the platform to open `address` in its default way (web addresses in the browser). A
// text that is no address gives the error text "Could not launch <address>: <cause>", which is
// also logged; the platform's own yes-or-no answer is not looked at.
std::optional<QString> launchURL(const QString &address);

// The flag of the width class of the window `context` is shown in.
bool responsiveVisibility(const QWidget *context, const ResponsiveFlags &flags);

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

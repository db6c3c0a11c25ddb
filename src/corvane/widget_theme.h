#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The colours and text styles the shared controls and dialogs draw with, looked up for the
// widget they appear in.
namespace widgetTheme {

enum class Color {
    primary,
    alternate,
    primaryText,
    secondaryText,
    primaryBackground,
    secondaryBackground,
    success,
    warning,
    error,
    white,
    errorAccent,
};

enum class Style { headlineMedium, titleSmall, labelLarge, labelMedium, bodyMedium };

QColor color(const QWidget *context, Color which);
QFont font(Style style);
QColor styleColor(const QWidget *context, Style style);

} // namespace widgetTheme

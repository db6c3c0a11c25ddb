#pragma once

#include "kit/cv_icon.h"

#include <QString>

#include <optional>

// One tab of the button tab bar: a text, or an icon beside a text. A tab may ask for a height
// of its own; the bar is as tall as its tallest tab (and never below its fixed minimum).
struct CvTab {
    QString text;
    CvIcon icon;
    std::optional<int> preferredHeight;

    static CvTab fromText(const QString &text, std::optional<int> preferredHeight = std::nullopt)
    {
        return {text, {}, preferredHeight};
    }
    static CvTab withIcon(const CvIcon &icon, const QString &text,
                          std::optional<int> preferredHeight = std::nullopt)
    {
        return {text, icon, preferredHeight};
    }
};

#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

enum class TextDecoration { None, Underline, LineThrough, Overline };

struct TextStyleOverride;

// One named text style: a family in a size (logical pixels), a weight and a colour.
struct TextStyle {
    QString family;
    qreal fontSize = 14;
    int fontWeight = 400;
    QColor color;
    bool italic = false;
    TextDecoration decoration = TextDecoration::None;
    qreal letterSpacing = 0;

    QFont font() const;
    // A style sheet fragment for labels: font and colour.
    QString styleSheet() const;

    // A new style of the given family; the given arguments replace the colour, size, weight
    // and slant of this one. The decoration is only what the arguments say, and letter
    // spacing is reset to 0.
    TextStyle override(const QString &family, const TextStyleOverride &changes) const;

    bool operator==(const TextStyle &) const = default;
};

struct TextStyleOverride {
    std::optional<QColor> color = std::nullopt;
    std::optional<qreal> fontSize = std::nullopt;
    std::optional<int> fontWeight = std::nullopt;
    std::optional<bool> italic = std::nullopt;
    std::optional<TextDecoration> decoration = std::nullopt;
};

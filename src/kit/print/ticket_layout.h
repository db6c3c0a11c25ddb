#pragma once

#include "kit/print/ticket_block.h"

#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

class QPaintDevice;
class QPainter;

// Every ticket text is set in this family, so that a ticket prints, and reads back, the same on
// every machine that has it: a narrow sans-serif with the Spanish letters, which fits the short
// lines of roll paper. Texts without a size of their own take the default size, in points.
inline constexpr const char *kTicketFontFamily = "DejaVu Sans Condensed";
inline constexpr double kTicketDefaultFontSize = 9.0;

// The measuring pass of a ticket: the content column laid out at a given width, with the font
// metrics of the device it will be painted on, so that the page can be made exactly as long as
// the content before anything is painted.
class TicketLayout final
{
public:
    struct Node;

    // Lays `column` out `widthPoints` wide. The layout works in the device's units, of which
    // `unitsPerPoint` make one point. None when the content cannot be laid out (no width, a QR
    // code that cannot be made); `error` then says why.
    static std::optional<TicketLayout> lay(const TicketBlock &column, double widthPoints,
                                           QPaintDevice *device, double unitsPerPoint,
                                           QString *error = nullptr);

    double heightPoints() const;

    // Paints the content with its top left corner at `topLeft`, in device units, in black.
    void paint(QPainter &painter, QPointF topLeft) const;

private:
    TicketLayout(std::shared_ptr<const Node> root, double unitsPerPoint)
        : m_root(std::move(root)), m_unitsPerPoint(unitsPerPoint)
    {
    }

    std::shared_ptr<const Node> m_root;
    double m_unitsPerPoint = 1;
};

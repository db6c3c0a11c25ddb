#pragma once

#include <QString>

#include <optional>
#include <vector>

// How a text of a ticket is drawn. Sizes are in points; 0 stands for the ticket's default size.
struct TicketTextStyle {
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class TicketAlign { Start, Center, End };

// One element of a ticket's content, as a value: texts, vertical spaces, rules, QR codes, and the
// rows and columns that arrange them. A ticket is one column; the layout turns it into a page.
//
// Widths follow the parent: a column and a row take the whole width they are given; a text, a
// QR code and a row cell that is not expanded take what they need (a text wraps at the width it
// is given); expanded row cells share what the other cells leave free.
class TicketBlock final
{
public:
    enum class Kind { Text, Space, Rule, Qr, Row, Column };

    // A text. Its alignment places it, and its wrapped lines, within its slot; without one it
    // follows the column it is in (a row cell starts at the start).
    static TicketBlock text(QString text, TicketTextStyle style = {},
                            std::optional<TicketAlign> align = std::nullopt);
    // Empty room of that many points: downwards in a column, sideways in a row.
    static TicketBlock space(double points);
    // A horizontal line 0.5 points thick across the width, in the middle of a band 16 points high.
    static TicketBlock rule();
    // A QR code of `data` centred in a box of the given size in points; a width of 0 spans the
    // whole width given. The code is a square as large as the box allows.
    static TicketBlock qr(QString data, double width, double height);
    // Cells side by side, their tops aligned.
    static TicketBlock row(std::vector<TicketBlock> cells);
    // Blocks one under the other, placed by `align` unless they align themselves.
    static TicketBlock column(std::vector<TicketBlock> children, TicketAlign align = TicketAlign::Center);

    // The same block as a row cell that takes `flex` shares of the free width.
    TicketBlock expanded(int flex = 1) const;

    Kind kind() const { return m_kind; }
    const QString &textOrData() const { return m_text; }
    const TicketTextStyle &style() const { return m_style; }
    std::optional<TicketAlign> align() const { return m_align; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    int flex() const { return m_flex; }
    const std::vector<TicketBlock> &children() const { return m_children; }

private:
    explicit TicketBlock(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    QString m_text;
    TicketTextStyle m_style;
    std::optional<TicketAlign> m_align;
    double m_width = 0;
    double m_height = 0;
    int m_flex = 0;
    std::vector<TicketBlock> m_children;
};

/*
 * Builds the blocks of a ticket as plain values. Each factory sets just the fields its kind uses,
 * and rows and columns own their children, so a ticket is a tree that can be copied freely.
 */
#include "kit/print/ticket_block.h"

TicketBlock TicketBlock::text(QString text, TicketTextStyle style, std::optional<TicketAlign> align)
{
    TicketBlock block(Kind::Text);
    block.m_text = std::move(text);
    block.m_style = style;
    block.m_align = align;
    return block;
}

TicketBlock TicketBlock::space(double points)
{
    // Both are set because only the layout knows whether the space stands in a row or a column.
    TicketBlock block(Kind::Space);
    block.m_width = points;
    block.m_height = points;
    return block;
}

TicketBlock TicketBlock::rule()
{
    return TicketBlock(Kind::Rule);
}

TicketBlock TicketBlock::qr(QString data, double width, double height)
{
    TicketBlock block(Kind::Qr);
    block.m_text = std::move(data);
    block.m_width = width;
    block.m_height = height;
    return block;
}

TicketBlock TicketBlock::row(std::vector<TicketBlock> cells)
{
    TicketBlock block(Kind::Row);
    block.m_children = std::move(cells);
    return block;
}

TicketBlock TicketBlock::column(std::vector<TicketBlock> children, TicketAlign align)
{
    TicketBlock block(Kind::Column);
    block.m_children = std::move(children);
    block.m_align = align;
    return block;
}

TicketBlock TicketBlock::expanded(int flex) const
{
    TicketBlock block = *this;
    // A flex of 0 marks a cell as not expanded, so 0 or less becomes 1.
    block.m_flex = flex > 0 ? flex : 1;
    return block;
}

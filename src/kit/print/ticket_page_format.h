#pragma once

// The page of a ticket on roll paper: as wide as the paper, as long as its content, with the same
// margin on all four sides. Sizes in points.
struct TicketPageFormat {
    static constexpr double pointsPerMillimetre = 72.0 / 25.4;
    static constexpr double marginMillimetres = 6.0;

    double widthPoints = 0;
    double marginPoints = marginMillimetres * pointsPerMillimetre;

    // A page for paper `millimetres` wide, with 6 mm margins.
    static TicketPageFormat forPaperWidth(double millimetres)
    {
        TicketPageFormat format;
        format.widthPoints = millimetres * pointsPerMillimetre;
        return format;
    }

    double contentWidthPoints() const { return widthPoints - 2 * marginPoints; }
};

#pragma once

class QLabel;

// Makes `label` a cell of a narrow table: its text breaks between words, and a word wider than
// the cell (a figure such as "$124,000.2", which cannot break, or a long title) is drawn smaller
// until it fits, so that the cell never cuts it at its edge. The label's style (font, colour,
// alignment) stays as it is.
void fitToCell(QLabel *label);

// How much the text of `label` is drawn smaller to fit its cell: 1 when it fits as it is.
double cellFitScale(const QLabel *label);

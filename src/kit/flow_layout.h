#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in rows from the start edge, starting a new row when the next item does
// not fit the width; each row is as high as its tallest item, and its items stand at its top or
// centred in it (setCentredInRow). An item added with addTrailingWidget stands at the end edge of
// the row it falls on, after that row's other items: a group of controls that belongs at a row's
// end (a view switch) stays there when the row is wide enough and takes a row of its own, still
// at the end, when it is not.
class FlowLayout final : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 16);
    ~FlowLayout() override;

    void addTrailingWidget(QWidget *widget);
    // `widget` as the item at `index` (as QBoxLayout::insertWidget does).
    void insertWidget(int index, QWidget *widget);
    void setCentredInRow(bool centred);
    // The gap between two rows, when it differs from the gap between two items of a row.
    void setRowSpacing(int spacing);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    QList<QLayoutItem *> m_trailing;
    int m_gap;
    int m_rowGap;
    bool m_centred = false;
};

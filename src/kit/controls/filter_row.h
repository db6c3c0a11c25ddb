#pragma once

#include <QWidget>

class FlowLayout;

// The row of a list's filters: the filter icon, then each filter (its label, its box and its
// clear button, held together) and the row's buttons. It never scrolls sideways: a filter that
// does not fit the width goes on a line of its own below, so each one stands whole where a person
// sees it at every width. What belongs at the row's end (a view switch) is added with addAtEnd and
// stands at the end edge of the line it falls on.
class FilterRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilterRow)

public:
    explicit FilterRow(QWidget *parent = nullptr, int iconSize = 20);
    ~FilterRow() override;

    // A filter or a button, after those added before it.
    void add(QWidget *item);
    void addAtEnd(QWidget *item);

private:
    FlowLayout *m_items;
};

#pragma once

#include "kit/controls/corvane_data_table_controller.h"
#include "kit/theme/control_roles.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QToolButton;

struct CvDataColumn {
    QString label;
    std::optional<int> fixedWidth;
    // A column the table may leave out where it is too narrow to show every column's words whole:
    // the one of the lowest order leaves first. A column without one always shows.
    std::optional<int> leaveOrder = std::nullopt;
};

// A paged table of records held in memory, with a heading row and a pager below, in the colours
// of its role (following the theme). It never scrolls sideways: its columns share its width, each
// at least as wide as its widest word (its heading's on one of two lines, its cells' on the page
// shown) while the width allows, the columns that may leave leaving first where it does not; the
// pager's parts go on a second line where one is too narrow for them. It reads its rows through the
// controller, page by page; it keeps only the pager's position. The rows are one stop of the keyboard: Tab
// comes into them and leaves them, the arrows move from cell to cell, the ring shows around them and on the
// cell the keyboard is on, and Enter or Space act on that cell's row (rowActivated).
class CorvaneDataTable final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneDataTable)

public:
    using SortCallback = std::function<void(int columnIndex, bool ascending)>;

    struct Options {
        CorvaneDataTableSource *controller = nullptr;
        std::function<QList<CvDataColumn>(const SortCallback &)> buildColumns;
        std::function<QWidget *()> emptyView;
        std::optional<int> width;
        appStyle::TableRole role = appStyle::TableRole::plain;
        int borderRadius = 0;
        bool hideDefaultDivider = false;
        // The headings' font, when not the table's own.
        std::optional<QFont> headingFont;
    };

    explicit CorvaneDataTable(Options options, QWidget *parent = nullptr);

    // The rows per page at start: 10 for more than 5 rows, else 5.
    int initialRowsPerPage() const;
    int rowsPerPage() const { return m_rowsPerPage; }
    void setRowsPerPage(int rows);
    // The page sizes offered: each of 5, 10, 25, 50 and 100 not larger than the row count, and
    // the current size.
    QList<int> offeredPageSizes() const;
    int firstRowOfPage() const { return m_firstRow; }

    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();

    QTableView *view() const { return m_view; }
    QToolButton *firstButton() const { return m_first; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }
    QString rangeText() const;
    bool showsEmptyView() const;
    // Whether a column shows at the table's width.
    bool showsColumn(int column) const;
    // The width that shows every column that never leaves with its words whole (a fixed one at
    // its width), for the page shown: narrower, one of them is cut.
    int leastWidth() const;

signals:
    // Enter or Space on a row the keyboard is on; `row` counts from the first row of the first
    // page.
    void rowActivated(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    // Gives the columns their widths and headings at the view's width.
    void fitColumns();
    // What each column's words need: its heading's (on one of two lines) and its cells' on the
    // page shown.
    QList<qreal> columnWords() const;
    void goTo(int firstRow);

    Options m_options;
    QList<CvDataColumn> m_columns;
    QPointer<CorvaneDataTableSource> m_controller;
    QStackedWidget *m_body;
    QTableView *m_view;
    QWidget *m_empty = nullptr;
    QStandardItemModel *m_model;
    // The pager: the page sizes with the range, and the buttons, each held together.
    QWidget *m_footer;
    QWidget *m_sizes;
    QWidget *m_buttons;
    QComboBox *m_pageSizes;
    QLabel *m_range;
    QToolButton *m_first;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_last;
    int m_rowsPerPage = 5;
    int m_firstRow = 0;
};

#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class EmptyListWidget;
class HeaderWidget;
class QHBoxLayout;
class QVBoxLayout;

// The table of a dashboard panel: its column-header row and under it the rows as they come, each
// a line of equal cells (the first to the start, the last to the end, those between centred)
// over a divider; without rows, the empty text in their place. The columns are equal while each
// holds its widest word whole; a column whose word needs more (a figure, "Transferencia") takes
// the room from the others, and when the panel is too narrow for all, a word is drawn smaller,
// down to the smallest readable size, and breaks into lines below it: never cut. Rows are kept
// and their texts changed in place when new ones come.
//
// A held table keeps the rows it is given and makes them only when released: a page whose panels
// come in faded out makes their rows after its first frame, which does not show them.
class DashboardTable final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardTable)

public:
    DashboardTable(const QStringList &columns, const QString &emptyTitle, const QString &emptyText,
                   QWidget *parent = nullptr);

    void setRows(const QList<QStringList> &rows);
    void hold();
    void release();

    HeaderWidget *header() const { return m_header; }
    // The texts shown, row by row.
    QList<QStringList> shownRows() const;
    bool showsEmptyText() const;
    EmptyListWidget *emptyText() const { return m_empty; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeRow();
    // Shares the width among the columns by what their widest words need.
    void fitColumns();

    int m_columns;
    HeaderWidget *m_header;
    EmptyListWidget *m_empty;
    QVBoxLayout *m_rowsLayout;
    QList<QWidget *> m_rows;
    // Each row's line of cells, in the rows' order.
    QList<QHBoxLayout *> m_cellRows;
    // The columns' shares of the width, as last given to the header and the rows.
    QList<int> m_shares;
    int m_shown = 0;
    bool m_held = false;
    // The rows given while held, shown on release.
    std::optional<QList<QStringList>> m_waiting;
};

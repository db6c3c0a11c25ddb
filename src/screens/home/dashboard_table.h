#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class EmptyListWidget;
class HeaderWidget;
class QVBoxLayout;

// The table of a dashboard panel: its column-header row and under it the rows as they come, each
// a line of equal cells (the first to the start, the last to the end, those between centred)
// over a divider; without rows, the empty text in their place. A word too wide for its cell (a
// figure in a narrow panel) is drawn smaller, never cut. Rows are kept and their texts
// changed in place when new ones come.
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

private:
    QWidget *makeRow();

    int m_columns;
    HeaderWidget *m_header;
    EmptyListWidget *m_empty;
    QVBoxLayout *m_rowsLayout;
    QList<QWidget *> m_rows;
    int m_shown = 0;
    bool m_held = false;
    // The rows given while held, shown on release.
    std::optional<QList<QStringList>> m_waiting;
};

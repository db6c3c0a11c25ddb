#pragma once

#include "kit/theme/app_style.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class CellColumns;
class QHBoxLayout;
class QLabel;

// A row of the cash page's lists, or the bar of their column titles above them: cells side by
// side, 6 apart, each taking a share of the width unless it has a fixed width. Rows that share
// their columns (setColumns: the titles and the rows of one list) give each column the room its
// widest word needs, taken from the columns that need less (a waiter's name before a count);
// alone, the shares are equal. Cells marked wide-only show while the row is wide (setWide: its page
// decides, the titles and the rows alike). A text cell, and the text of a cell with other parts beside
// it, breaks between words where it is too narrow, and draws a word still too wide smaller, so
// that nothing is cut in a narrow window.
// A row is a rounded box in the panel colour of the theme that takes its alternate colour under
// the pointer; a row with an action takes the keyboard focus and acts on a press, Enter or Space.
class CashListRow final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CashListRow)

public:
    enum class Kind { titles, row };
    struct Cell {
        QWidget *widget = nullptr;
        std::optional<int> fixedWidth;
        bool wideOnly = false;
    };

    explicit CashListRow(Kind kind, QWidget *parent = nullptr);
    ~CashListRow() override;

    void addCell(Cell cell);
    // The columns this row shares with the others of its list.
    void setColumns(CellColumns *columns);
    // A narrow bar at the row's start, in a colour of the theme (a count's state).
    void setStateTone(appStyle::Tone tone);
    void setWide(bool wide);
    bool isWide() const { return m_wide; }
    // Whether the row's width (or `width`, the one it is laid out at) holds every cell, the
    // wide-only ones too, each cell of a shared column at the least its column needs (its widest
    // word at the smallest size); a row that shares no columns holds them all.
    bool holdsEveryCell(std::optional<int> width = std::nullopt) const;
    void setAction(std::function<void()> action);
    bool isHovered() const { return m_hovered; }

    // The cells' pieces.
    static QLabel *text(const QString &content, QWidget *parent = nullptr,
                        appStyle::Tone tone = appStyle::Tone::secondaryText);
    static QLabel *title(const QString &content, QWidget *parent = nullptr);
    // A moment of the backend in local time, "dd/MM/yy" above "HH:mm:ss"; empty lines when absent.
    static QLabel *moment(const QString &isoText, QWidget *parent = nullptr);
    // An amount coloured by its sign: above 0 `positive`, below 0 `negative`, else `zero`.
    static QLabel *signedAmount(double amount, appStyle::Tone positive, appStyle::Tone zero,
                                appStyle::Tone negative, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The label that holds a cell's words: the cell itself, or the one inside it.
    static QLabel *textOf(QWidget *cell);
    // Tells the shared columns what the cells need, and lays them out at the widths they share.
    void tellRooms();
    void placeCells();

    Kind m_kind;
    QPointer<CellColumns> m_columns;
    QHBoxLayout *m_cells;
    QList<Cell> m_cellList;
    std::optional<appStyle::Tone> m_stateTone;
    std::function<void()> m_action;
    bool m_wide = true;
    bool m_hovered = false;
};

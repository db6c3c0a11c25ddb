#pragma once

#include "kit/theme/app_style.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;

// A row of the cash page's lists, or the bar of their column titles above them: cells side by
// side, 6 apart, each taking an equal share of the width unless it has a fixed width. Cells
// marked wide-only show while the window is at least 767 wide, in the titles and the rows alike.
// A text cell breaks between words where it is too narrow, and draws a word still too wide
// smaller, so that nothing is cut in a narrow window.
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
    // A narrow bar at the row's start, in a colour of the theme (a count's state).
    void setStateTone(appStyle::Tone tone);
    void setWide(bool wide);
    bool isWide() const { return m_wide; }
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
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Kind m_kind;
    QHBoxLayout *m_cells;
    QList<Cell> m_cellList;
    std::optional<appStyle::Tone> m_stateTone;
    std::function<void()> m_action;
    bool m_wide = true;
    bool m_hovered = false;
};

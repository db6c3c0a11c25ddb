#pragma once

#include "ui/navigation/nav_entry.h"

#include <QFrame>

class QLabel;

// One navigation entry as the side panel (icon beside the label, hover highlight) or the
// bottom bar (icon above the label) draws it. Tab reaches it; a press, Enter or Space pushes the
// entry's route.
class NavEntryButton final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavEntryButton)

public:
    enum class Style { Side, Bottom };

    NavEntryButton(const NavEntry &entry, Style style, QWidget *parent = nullptr);

    const NavEntry &entry() const { return m_entry; }
    bool isSelected() const { return m_selected; }
    bool isHovered() const;
    QString label() const;
    void setSelected(bool selected);
    // Opens the entry's page on top.
    void activate();

    // As a page arrives, Qt hands the keyboard that was on the page it covers to the first control
    // it finds on the arriving page: its logo, its first entry, its account button. Queued from a
    // navigation's first showing: the keyboard left so on the page's frame (outside its content)
    // goes to the entry of the page shown (`shownIndex`) among `entries`, so that the ring
    // follows the page, or, for a page without an entry, to the page's first control; in the
    // page's content, or nowhere, it stays.
    static void followShownPage(const QList<NavEntryButton *> &entries, int shownIndex);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    NavEntry m_entry;
    Style m_style;
    QLabel *m_icon;
    QLabel *m_label;
    bool m_selected = false;
};

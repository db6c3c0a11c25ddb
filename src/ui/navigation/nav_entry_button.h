#pragma once

#include "ui/navigation/nav_entry.h"

#include <QFrame>

class QLabel;

// One navigation entry as the side panel (icon beside the label, hover highlight) or the
// bottom bar (icon above the label) draws it. A press pushes the entry's route.
class NavEntryButton final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavEntryButton)

public:
    enum class Style { Side, Bottom };

    NavEntryButton(const NavEntry &entry, Style style, QWidget *parent = nullptr);

    const NavEntry &entry() const { return m_entry; }
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    QString label() const;
    void setSelected(bool selected);
    void refresh();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    NavEntry m_entry;
    Style m_style;
    QLabel *m_icon;
    QLabel *m_label;
    bool m_selected = false;
    bool m_hovered = false;
};

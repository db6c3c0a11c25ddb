#pragma once

#include "kit/util/busy_action.h"

#include <QWidget>

class CvSession;
class BottomNavWidget;
class QAbstractButton;

// What floats at the bottom end of a main page: the page's circular add button when it wants
// one, and under it the bottom navigation of narrow windows. It places them itself, each at its
// own height whatever the holder's: the bar at the bottom, the button above it clear of the end
// edge; and it tells when its height changes (the button or the bar shown or hidden).
class NewFloatingWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewFloatingWidget)

public:
    NewFloatingWidget(CvSession &session, bool showAddButton, CvAsyncAction addButtonAction,
                      QWidget *parent = nullptr);

    QAbstractButton *addButton() const { return m_addButton; }
    BottomNavWidget *bottomNav() const { return m_bottomNav; }
    // Whether anything shows at all.
    bool hasContent() const;
    // What a list of the page keeps free under its last row, so that the row can be scrolled
    // clear of what floats over it: the bottom navigation's room where it shows (87), and the add
    // button over it, at every width, while the button shows. Read from the window's width now,
    // not from where the holder was last placed.
    int roomUnderLists() const;
    // As high as what shows: the bar's own height, and the button's with its margins above it.
    int wantedHeight() const;
    QSize sizeHint() const override;
    void refresh();

signals:
    // The add button or the bar was shown or hidden: the holder wants another height.
    void wantedHeightChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeChildren();
    void updateMask();

    CvSession &m_session;
    QAbstractButton *m_addButton = nullptr;
    BottomNavWidget *m_bottomNav;
};

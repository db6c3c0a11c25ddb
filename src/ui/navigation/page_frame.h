#pragma once

#include "kit/util/busy_action.h"

#include <QWidget>

class CvSession;
class NewFloatingWidget;
class QVBoxLayout;
class SideNavWidget;
class TopHeaderWidget;

// The frame of a main page: the side navigation at the left over the full height (wide
// windows), and the page's area with the top header over the page's content and the floating
// holder (add button, bottom navigation) at its bottom end. When the page first shows, the
// navigation marks it as its row in the main pages says (`mainPages()`).
class PageFrame : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageFrame)

public:
    CvSession &session() const { return m_session; }
    SideNavWidget *sideNav() const { return m_sideNav; }
    TopHeaderWidget *topHeader() const { return m_topHeader; }
    NewFloatingWidget *floating() const { return m_floating; }
    QWidget *content() const { return m_content; }

    // Re-reads the window width and the application state.
    void refreshFrame();

protected:
    PageFrame(CvSession &session, bool showAddButton, CvAsyncAction addButtonAction,
              QWidget *parent = nullptr);

    // Puts the page's own content under the header (the frame takes it).
    void setContent(QWidget *content);

    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Records the page's navigation highlight when it first shows.
    void markArrival();
    void placeFloating();

    CvSession &m_session;
    SideNavWidget *m_sideNav;
    QWidget *m_area;
    QVBoxLayout *m_column;
    TopHeaderWidget *m_topHeader;
    QWidget *m_content = nullptr;
    NewFloatingWidget *m_floating;
    QWidget *m_watchedWindow = nullptr;
    bool m_marked = false;
};

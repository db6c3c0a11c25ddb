#pragma once

#include "kit/util/busy_action.h"

#include <QCoroTask>
#include <QWidget>

class CvSession;
class NewFloatingWidget;
class QVBoxLayout;
class SideNavWidget;
class TopHeaderWidget;
struct MainPage;

// The frame of a main page: the side navigation at the left over the full height (wide
// windows), and the page's area with the top header over the page's content and the floating
// holder (add button, bottom navigation) at its bottom end. The page names its row of the page
// table (`mainPages()`) by its route name.
//
// When the page first shows, the navigation marks it as its row says. Its arrival runs once,
// queued as the page is built: after the page's first frame (afterFirstFrame) the frame is drawn
// again, the page's beforeArrivalSync() is awaited, then the cached lists are brought up to date
// (cacheManager, awaited; unless the row says ArrivalSync::none), then the page's onArrival().
// Each step goes on only while the page lives.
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

    // The main page `widget` stands in; none in a dialog or outside the pages.
    static PageFrame *of(const QWidget *widget);
    // What a list of the page keeps free under its last row for what floats over the page's foot
    // (the add button, the bottom navigation), as the window stands now.
    int floatingRoom() const;

    // Whether the page's arrival has run to its end.
    bool arrived() const { return m_arrived; }

signals:
    // What floats over the page's foot changed (the window's width, the add button shown).
    void floatingRoomChanged();

protected:
    PageFrame(CvSession &session, const QString &routeName, bool showAddButton, CvAsyncAction addButtonAction,
              QWidget *parent = nullptr);

    // The page's own steps of its arrival, before and after the synchronisation; by default
    // none. A step that awaits checks a QPointer to the page afterwards, as every view does.
    virtual QCoro::Task<> beforeArrivalSync();
    virtual QCoro::Task<> onArrival();

    // Puts the page's own content under the header (the frame takes it).
    void setContent(QWidget *content);

    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Records the page's navigation highlight when it first shows.
    void markArrival();
    QCoro::Task<> runArrival();
    void placeFloating();

    CvSession &m_session;
    const MainPage *m_page;
    SideNavWidget *m_sideNav;
    QWidget *m_area;
    QVBoxLayout *m_column;
    TopHeaderWidget *m_topHeader;
    QWidget *m_content = nullptr;
    NewFloatingWidget *m_floating;
    QWidget *m_watchedWindow = nullptr;
    bool m_marked = false;
    bool m_arrived = false;
    QCoro::Task<> m_firstFrame;
    int m_floatingRoom = -1;
    bool m_placingFloating = false;
};

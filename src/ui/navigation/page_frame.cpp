#include "ui/navigation/page_frame.h"

#include "actions/cache_actions.h"
#include "app_state.h"
#include "kit/theme/app_style.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "kit/ui_util/first_frame.h"
#include "session/cv_session.h"
#include "ui/navigation/main_pages.h"
#include "ui/navigation/new_floating_widget.h"
#include "ui/navigation/side_nav_widget.h"
#include "ui/navigation/top_header_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

PageFrame::PageFrame(CvSession &session, const QString &routeName, bool showAddButton,
                     CvAsyncAction addButtonAction, QWidget *parent)
    : QWidget(parent), m_session(session), m_page(mainPageNamed(routeName)),
      m_sideNav(new SideNavWidget(session, this)), m_area(new QWidget(this)),
      m_column(new QVBoxLayout(m_area)), m_topHeader(new TopHeaderWidget(session, m_area)),
      m_floating(new NewFloatingWidget(session, showAddButton, std::move(addButtonAction), m_area))
{
    appStyle::setSurface(this, appStyle::Surface::primaryBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sideNav);
    row->addWidget(m_area, 1);
    m_column->setContentsMargins(16, 16, 16, 0);
    m_column->setSpacing(16);
    m_column->addWidget(m_topHeader);
    m_column->addStretch(1);
    m_area->installEventFilter(this);
    // The holder is placed again whenever what it shows changes its height (a tab without an add
    // button, the bar of a narrow window), not only when the frame is drawn again.
    connect(m_floating, &NewFloatingWidget::wantedHeightChanged, this, &PageFrame::placeFloating);

    connect(&session.appState(), &CvAppState::changed, this, &PageFrame::refreshFrame);
    refreshFrame();

    // Watched from now, so that the first painting is not missed; the arrival itself waits until
    // the page is built.
    m_firstFrame = afterFirstFrame(this);
    const QPointer<PageFrame> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            auto arriving = self->runArrival();
    });
}

QCoro::Task<> PageFrame::beforeArrivalSync()
{
    co_return;
}

QCoro::Task<> PageFrame::onArrival()
{
    co_return;
}

QCoro::Task<> PageFrame::runArrival()
{
    const QPointer<PageFrame> self(this);
    CvSession &session = m_session;
    const bool syncs = m_page && m_page->arrivalSync == ArrivalSync::cachedLists;
    co_await m_firstFrame;
    if (!self)
        co_return;
    refreshFrame();
    co_await beforeArrivalSync();
    if (!self)
        co_return;
    // A start that lands on the page checks the required version this way too.
    if (syncs)
        co_await cacheManager(session);
    if (!self)
        co_return;
    co_await onArrival();
    if (self)
        m_arrived = true;
}

void PageFrame::setContent(QWidget *content)
{
    if (m_content) {
        m_column->removeWidget(m_content);
        m_content->deleteLater();
    } else {
        // Drop the stretch that stood in for the content.
        delete m_column->takeAt(m_column->count() - 1);
    }
    m_content = content;
    m_column->addWidget(content, 1);
    m_floating->raise();
}

void PageFrame::refreshFrame()
{
    m_sideNav->setVisible(responsiveVisibility(this, {.phone = false, .tablet = false}));
    m_sideNav->refresh();
    m_topHeader->refresh();
    m_floating->refresh();
    placeFloating();
}

PageFrame *PageFrame::of(const QWidget *widget)
{
    for (QWidget *parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (auto *frame = qobject_cast<PageFrame *>(parent))
            return frame;
    return nullptr;
}

int PageFrame::floatingRoom() const
{
    return m_floating->roomUnderLists();
}

void PageFrame::placeFloating()
{
    if (m_placingFloating)
        return;
    const QScopedValueRollback placing(m_placingFloating, true);
    // The holder spans the area's width at its bottom; the add button keeps a margin from the
    // end edge and the bar reaches the edges.
    m_floating->refresh();
    const int height = m_floating->wantedHeight();
    m_floating->setGeometry(0, m_area->height() - height, m_area->width(), height);
    m_floating->raise();
    if (const int room = floatingRoom(); room != m_floatingRoom) {
        m_floatingRoom = room;
        emit floatingRoomChanged();
    }
}

void PageFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshFrame();
}

void PageFrame::markArrival()
{
    // The navigation marks the page that shows, as its row in the main pages says; the first
    // frame already draws it.
    const std::optional<int> highlight = m_page ? highlightOf(*m_page) : std::nullopt;
    if (highlight)
        m_session.appState().updateAppValuesStruct(
            [index = *highlight](AppValuesStruct &values) { values.setUiIndex(index); });
}

void PageFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_marked) {
        m_marked = true;
        markArrival();
    }
    if (window() != m_watchedWindow && window() != this) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    refreshFrame();
}

bool PageFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_area)
            placeFloating();
        else if (watched == m_watchedWindow)
            refreshFrame();
    }
    return QWidget::eventFilter(watched, event);
}

#include "ui/shared/paged_list_view.h"

#include "actions/error_actions.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_progress_indicator.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "kit/util/log_categories.h"
#include "ui/navigation/page_frame.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/icon_button_options.h"
#include "ui/shared/paged_list_model.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int kSpinnerSize = 50;
// How close to the end of the rows (in pixels) the next page is asked for.
constexpr int kLoadMoreMargin = 200;
// The room left free under the last row where the bottom navigation floats over the page.
constexpr int kBottomNavigationRoom = 87;

// Started from the event loop: nothing may leave it.
QCoro::Task<> showPageError(CvSession &session, ApiCallResponse response)
{
    try {
        co_await checkApiError(session, response);
    } catch (const std::exception &error) {
        qCWarning(lcUi).noquote() << "Page error could not be shown:" << error.what();
    } catch (...) {
        qCWarning(lcUi) << "Page error could not be shown";
    }
}

// Asks for a page from the event loop; the model keeps its own failures as values.
QCoro::Task<> loadPage(QPointer<PagedListModel> model, bool fromTheStart)
{
    if (!model)
        co_return;
    try {
        if (fromTheStart)
            co_await model->refresh();
        else
            co_await model->loadNextPage();
    } catch (const std::exception &error) {
        qCWarning(lcUi).noquote() << "Page request failed:" << error.what();
    } catch (...) {
        qCWarning(lcUi) << "Page request failed";
    }
}

} // namespace

PagedListView::PagedListView(CvSession &session, PagedListModel *model, AnyRowBuilder buildRow,
                             Options options, QWidget *parent)
    : QWidget(parent), m_session(session), m_model(model), m_buildRow(std::move(buildRow)),
      m_options(std::move(options))
{
    setObjectName(QStringLiteral("pagedList"));

    CorvaneIconButton::Options refreshLook = roundIconButton(40);
    refreshLook.showLoadingIndicator = true;
    refreshLook.role = appStyle::IconRole::quiet;
    m_refreshButton = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("refresh"), 24), [this] { return refresh(); }, refreshLook, this);
    m_refreshButton->setObjectName(QStringLiteral("refreshButton"));

    m_firstPageSpinner = new CvProgressIndicator(kSpinnerSize, std::nullopt, this);
    m_firstPageSpinner->setObjectName(QStringLiteral("firstPageSpinner"));
    m_placeholder = new EmptyListWidget(m_options.emptyTitle, m_options.emptyText, this);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the rows, not to the scrolling area around them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(m_options.spacing);
    m_nextPageSpinner = new CvProgressIndicator(kSpinnerSize, std::nullopt, rows);
    m_nextPageSpinner->setObjectName(QStringLiteral("nextPageSpinner"));
    m_rowsLayout->addWidget(m_nextPageSpinner, 0, Qt::AlignHCenter);
    m_bottomRoom = new QWidget(rows);
    m_bottomRoom->setObjectName(QStringLiteral("bottomNavigationRoom"));
    m_bottomRoom->setFixedHeight(0);
    m_rowsLayout->addWidget(m_bottomRoom);
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(rows);

    auto *topRow = new QHBoxLayout;
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->addStretch(1);
    topRow->addWidget(m_refreshButton);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addLayout(topRow);
    column->addWidget(m_firstPageSpinner, 1, Qt::AlignCenter);
    column->addWidget(m_placeholder, 1);
    column->addWidget(m_scroll, 1);

    // The next page is asked for when the user scrolls, when the rows or the view change size,
    // and after each page (below).
    QScrollBar *bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &PagedListView::loadMoreWhenNearTheEnd);
    connect(bar, &QScrollBar::rangeChanged, this, &PagedListView::loadMoreWhenNearTheEnd);
    m_scroll->viewport()->installEventFilter(this);
    if (m_model) {
        connect(m_model, &PagedListModel::changed, this, &PagedListView::sync);
        connect(m_model, &PagedListModel::pageFailed, this,
                [this](const ApiCallResponse &response) { showPageError(m_session, response); });
    }
    sync();
}

PagedListView::~PagedListView() = default;

QWidget *PagedListView::rowsHolder() const
{
    return m_scroll->widget();
}

int PagedListView::bottomRoom() const
{
    return m_bottomRoom->height();
}

void PagedListView::placeBottomRoom()
{
    int room = 0;
    if (PageFrame *frame = PageFrame::of(this)) {
        // On a main page what floats over its foot says: the add button at every width, and the
        // bottom navigation below 767.
        room = frame->floatingRoom();
        connect(frame, &PageFrame::floatingRoomChanged, this, &PagedListView::placeBottomRoom,
                Qt::UniqueConnection);
    } else {
        // Elsewhere the bottom navigation lies over the window below 767; a list in a dialog has
        // the window's barrier between it and the navigation.
        bool inOverlay = false;
        for (const QWidget *widget = parentWidget(); widget && !inOverlay; widget = widget->parentWidget())
            inOverlay = qobject_cast<const CvModalOverlay *>(widget) != nullptr;
        if (!inOverlay && responsiveVisibility(this, {.tabletLandscape = false, .desktop = false}))
            room = kBottomNavigationRoom;
    }
    if (m_bottomRoom->height() != room)
        m_bottomRoom->setFixedHeight(room);
}

void PagedListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBottomRoom();
}

void PagedListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeBottomRoom();
    if (m_model && !m_model->hasAnswer() && !m_model->isLoading())
        loadPage(m_model, false);
}

QCoro::Task<> PagedListView::refresh()
{
    // The view may go while the page loads; the model's request checks for itself.
    co_await loadPage(m_model, true);
}

bool PagedListView::showsFirstPageSpinner() const
{
    return !m_firstPageSpinner->isHidden();
}

bool PagedListView::showsPlaceholder() const
{
    return !m_placeholder->isHidden();
}

void PagedListView::warnOfAnotherRecord()
{
    qCWarning(lcUi) << "A row of the list is not the record its view shows";
}

void PagedListView::sync()
{
    const int count = m_model ? m_model->recordCount() : 0;
    // A restarted list drops its rows; otherwise the new page's rows are added after the others.
    if (count < m_rows.size()) {
        for (QWidget *row : std::as_const(m_rows))
            delete row;
        m_rows.clear();
    }
    for (int index = int(m_rows.size()); index < count; ++index) {
        QWidget *row = m_buildRow ? m_buildRow(m_model->recordAt(index), index) : nullptr;
        if (!row)
            row = new QWidget;
        m_rowsLayout->insertWidget(index, row);
        m_rows.append(row);
    }

    const bool answered = m_model && m_model->hasAnswer();
    const bool loading = m_model && m_model->isLoading();
    m_firstPageSpinner->setVisible(!answered);
    m_placeholder->setVisible(answered && count == 0 && !loading);
    m_scroll->setVisible(answered && count > 0);
    m_nextPageSpinner->setVisible(answered && loading && count > 0);

    // A list too short to fill the view asks for more.
    QTimer::singleShot(0, this, &PagedListView::loadMoreWhenNearTheEnd);
}

bool PagedListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &PagedListView::loadMoreWhenNearTheEnd);
    return QWidget::eventFilter(watched, event);
}

void PagedListView::loadMoreWhenNearTheEnd()
{
    if (!m_model || !isVisible() || !m_scroll->isVisible() || !m_model->hasAnswer() || m_model->isLoading() ||
        m_model->isComplete() || m_model->failure())
        return;
    // Measured on the rows' own size rather than the scroll bar's range, which follows the rows
    // only once the scroll area has laid them out again; at the viewport's width where rows break
    // their texts into lines, whose preferred size guesses another width.
    const QWidget *rows = m_scroll->widget();
    const int rowsHeight = rows->hasHeightForWidth() ? rows->heightForWidth(m_scroll->viewport()->width())
                                                     : rows->sizeHint().height();
    const int seen = m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height();
    if (seen >= rowsHeight - kLoadMoreMargin)
        loadPage(m_model, false);
}

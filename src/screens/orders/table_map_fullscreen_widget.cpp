/*
 * Shows one sector's table map, or its layout editor, in a modal overlay sized to the window
 * beneath it. openAndWait builds the view, hands it to the overlay and suspends until that closes;
 * the close button, Escape and an allowed outside press all end in the finished signal. Once
 * shown, the view watches the parent's window and follows its size. refresh derives the title and
 * the brand's visibility from the mode, the app state and the available width.
 */
#include "screens/orders/table_map_fullscreen_widget.h"

#include "app_state.h"
#include "backend/schema/util/order_lookups.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_modal_overlay.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "screens/orders/table_map_widget.h"
#include "session/cv_session.h"
#include "ui/shared/brand_widget.h"
#include "ui/shared/icon_button_options.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Emits the signal for the close button if the view still exists. The co_return is what makes this
// a coroutine, as the button expects a task.
QCoro::Task<> finish(QPointer<TableMapFullscrenWidget> view)
{
    if (view)
        emit view->finished();
    co_return;
}

} // namespace

// The null model makes the holder create its own, which is then lent to the map. After the
// initialiser list sectorId has been moved from, so the body uses m_sectorId.
TableMapFullscrenWidget::TableMapFullscrenWidget(CvSession &session, QString sectorId, bool isEditing,
                                                 QWidget *parent)
    : QFrame(parent), m_session(session), m_sectorId(std::move(sectorId)), m_isEditing(isEditing),
      m_model(this, nullptr, session), m_title(new QLabel(this)), m_brand(new BrandWidget(session, this)),
      m_close(nullptr), m_map(nullptr)
{
    setObjectName(QStringLiteral("TableMapFullscrenWidget"));
    appStyle::setSurface(this, appStyle::Surface::card);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    m_title->setObjectName(QStringLiteral("mapTitle"));
    appStyle::setText(m_title, appStyle::Text::headlineSmall);
    header->addWidget(m_title, 1);
    header->addWidget(m_brand, 0, Qt::AlignCenter);
    const QPointer<TableMapFullscrenWidget> self(this);
    m_close = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("close"), 22, CorvaneTheme::of(this).primaryText()),
        [self] { return finish(self); }, roundIconButton(40), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setAccessibleName(QStringLiteral("Cerrar"));
    // The keyboard starts on the map, the cross last.
    CvModalOverlay::markAsTitleControl(m_close);
    auto *closeHolder = new QHBoxLayout;
    closeHolder->addStretch(1);
    closeHolder->addWidget(m_close);
    // The holder has the same stretch as the title, 1 to 1, which keeps the brand near the middle
    // although the button is much narrower than the title.
    header->addLayout(closeHolder, 1);
    column->addLayout(header);
    m_map = new TableMapWidget(session, m_sectorId, m_isEditing, false, m_model->tableMapModel(), this);
    column->addWidget(m_map, 1);

    // The sector's name is looked up in the app state's cache, so a title drawn before the cache
    // changes is corrected here.
    connect(&m_session.appState(), &CvAppState::changed, this, &TableMapFullscrenWidget::refresh);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this,
            &TableMapFullscrenWidget::refresh);
    refresh();
}

TableMapFullscrenWidget::~TableMapFullscrenWidget() = default;

QString TableMapFullscrenWidget::title() const
{
    return m_title->text();
}

bool TableMapFullscrenWidget::showsBrand() const
{
    // Tells what refresh decided, regardless of whether the view is on screen yet.
    return !m_brand->isHidden();
}

void TableMapFullscrenWidget::refresh()
{
    m_title->setText(m_isEditing ? QStringLiteral("Editar Mapa de Mesas")
                                 : orderLookups::sectorName(m_session.appState().cacheManager(), m_sectorId));
    // The editor never shows the brand; the plain map does only where the layout is neither phone
    // nor tablet.
    m_brand->setVisible(!m_isEditing && responsiveVisibility(this, {.phone = false, .tablet = false}));
}

void TableMapFullscrenWidget::fitWindow()
{
    // Nothing to fit to until the first showEvent has found the window.
    if (!m_watchedWindow)
        return;
    // Leaves 24 pixels in each direction, 12 per side when centred: a window of 1280 by 800 gives
    // a view of 1256 by 776. The refresh follows because the brand depends on the width.
    setFixedSize(m_watchedWindow->size() - QSize(24, 24));
    refresh();
}

void TableMapFullscrenWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Looked up on show, since the view is constructed without a parent and gets one later. The
    // view itself is excluded: following its own resizes would shrink it by 24 pixels each time.
    QWidget *top = parentWidget() ? parentWidget()->window() : nullptr;
    if (top && top != this && top != m_watchedWindow) {
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
    // Runs on every show, so a size changed while the view was hidden is caught up with.
    fitWindow();
}

bool TableMapFullscrenWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        fitWindow();
    // The resize is only observed; the base class's result is returned, so the window still
    // handles its own event.
    return QFrame::eventFilter(watched, event);
}

QCoro::Task<> TableMapFullscrenWidget::openAndWait(CvSession &session, QWidget *parent, QString sectorId,
                                                   bool isEditing)
{
    auto *view = new TableMapFullscrenWidget(session, std::move(sectorId), isEditing);
    // The last argument allows closing by an outside press for the plain map but not for the
    // editor, where a stray press would end the work.
    auto *overlay = new CvModalOverlay(parent, view, CvModalOverlay::Placement::Centered, !isEditing);
    // The single place where the overlay is told to finish; it must be connected before the wait
    // below, or closing would never complete it.
    connect(view, &TableMapFullscrenWidget::finished, overlay, [overlay] { overlay->finishWith(true); });
    // Escape (and, for the orders page's map, a press outside) closes it as its close button
    // does; the editor saves each change as it is made, so nothing is left to ask about.
    const QPointer<TableMapFullscrenWidget> guarded(view);
    // Clicking the real button sends these closings down the same path: click, finish, finished,
    // finishWith. The guard covers a request that arrives after the view is gone.
    overlay->setCloseRequest([guarded] {
        if (guarded && guarded->closeButton())
            guarded->closeButton()->click();
    });
    co_await CvModalOverlay::openAndWait(overlay);
}

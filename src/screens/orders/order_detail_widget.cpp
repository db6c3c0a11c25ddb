/*
 * Builds the order detail sheet once and then redraws it from its model. The constructor lays out
 * the frame, and change signals from the model, the app state and the theme lead to redraw(),
 * which shows the spinner, the missing-order notice or the body. With an order at hand, a redraw
 * rebuilds the header from scratch but keeps the order list it made the first time and only hands
 * it the newer order. Buttons act through small coroutines that hold QPointers, so a press finds a
 * live object or does nothing. Closing goes through close(), whose finished() signal ends the
 * overlay made in openAndWait().
 */
#include "screens/orders/order_detail_widget.h"

#include "app_state.h"
#include "backend/schema/util/order_lookups.h"
#include "kit/controls/vertical_scroll_area.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_progress_indicator.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/keyboard_rules.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "kit/util/cv_money.h"
#include "screens/orders/edit_product_variant_widget.h"
#include "screens/orders/order_list_widget.h"
#include "session/cv_session.h"
#include "ui/shared/comment_widget.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/created_by_widget.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/icon_button_options.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using DetailStep = QCoro::Task<> (OrderDetailModel::*)();

// The button lambdas return this coroutine instead of being coroutines themselves. Its parameters
// are copied into the coroutine frame, so they outlive the lambda, which can go away while the
// step still waits because redrawHeader() deletes the header's buttons.
QCoro::Task<> runStep(QPointer<OrderDetailModel> model, DetailStep step)
{
    if (model)
        co_await (model.data()->*step)();
}

// Turns reload()'s bool task into a plain one for refresh(); the result is dropped because the
// sheet learns of the answer through changed().
QCoro::Task<> reloadOf(QPointer<OrderDetailModel> model)
{
    if (model)
        co_await model->reload();
}

// Shared by both close buttons and the overlay's close request. The guard covers only the start:
// close() checks again for itself after its own wait.
QCoro::Task<> closeOf(QPointer<OrderDetailWidget> view)
{
    if (view)
        co_await view->close();
}

QString localTime(const QString &text, const QString &pattern)
{
    return dateTimeFormat(pattern, stringToDateTimeLocal(text), QStringLiteral("es"));
}

// Empties a layout for rebuilding, nested layouts included. Each takeAt(0) removes one item and
// passes its ownership here, so the loop ends when the layout is empty.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop because the redraw may have been set off by one of
            // these very widgets. Hiding comes first so that the old widget does not stay on
            // screen beside its replacement until then.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner);
        }
        // For a widget this frees only the layout's wrapper, not the widget. For a nested layout
        // the item is the layout itself, so it must be emptied before this line.
        delete item;
    }
}

} // namespace

// Members are initialised in the order the class declares them, so m_header must stay declared
// before m_headerColumn, which is built on it. Several widgets start without a parent here and get
// one as the body below places them.
OrderDetailWidget::OrderDetailWidget(CvSession &session, QString orderId, CvAsyncAction onChanged,
                                     QWidget *parent)
    : QFrame(parent), m_session(session), m_model(this, nullptr, session, std::move(orderId)),
      m_onChanged(std::move(onChanged)), m_spinner(new CvProgressIndicator(50)),
      m_missing(new EmptyListWidget(QStringLiteral("No se encontró la orden"),
                                    QStringLiteral("La orden no existe o no se puede ver con tu rol."))),
      m_body(new QWidget(this)), m_header(new QFrame), m_headerColumn(new QVBoxLayout(m_header)),
      m_leftColumn(nullptr), m_divider(new QWidget), m_sidePanel(nullptr), m_plus(nullptr)
{
    setObjectName(QStringLiteral("OrderDetailWidget"));
    appStyle::setSurface(this, appStyle::Surface::secondaryBackground);
    setMaximumWidth(1200);
    // The callbacks below capture these guarded pointers rather than `this`, so one that runs late
    // sees null instead of a destroyed object.
    QPointer<OrderDetailModel> detail(m_model.get());
    QPointer<OrderDetailWidget> self(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 14, 20, 16);
    outer->setSpacing(10);
    auto *titleRow = new QHBoxLayout;
    m_title = controlKit::label(this, appStyle::Text::headlineSmall, appStyle::Tone::primaryText,
                                QStringLiteral("Detalle de la Orden"));
    titleRow->addWidget(m_title);
    m_help = controlKit::helpButton(this, session.settings(),
                                    [detail] { return runStep(detail, &OrderDetailModel::openHelp); });
    titleRow->addWidget(m_help);
    // Two close buttons run the same sequence; redraw() decides which is seen. This one stands
    // next to the title, the other is pushed to the far corner by the stretch between them.
    m_titleClose = controlKit::closeButton(this, [self] { return closeOf(self); });
    m_titleClose->setObjectName(QStringLiteral("titleCloseButton"));
    titleRow->addWidget(m_titleClose);
    titleRow->addStretch(1);
    m_cornerClose = controlKit::closeButton(this, [self] { return closeOf(self); });
    m_cornerClose->setObjectName(QStringLiteral("cornerCloseButton"));
    titleRow->addWidget(m_cornerClose);
    outer->addLayout(titleRow);

    auto *spinnerRow = new QHBoxLayout;
    spinnerRow->addStretch(1);
    m_spinner->setParent(this);
    spinnerRow->addWidget(m_spinner);
    spinnerRow->addStretch(1);
    outer->addLayout(spinnerRow);
    m_missing->setParent(this);
    outer->addWidget(m_missing);

    auto *bodyRow = new QHBoxLayout(m_body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(16);
    // The order's column: the header and the tabs scroll, the main actions stay under them in
    // sight. It keeps to the left whether or not the new sub-order panel stands beside it.
    m_leftPane = new QWidget(m_body);
    m_leftPane->setObjectName(QStringLiteral("orderColumn"));
    // redraw() reads this maximum back to work out the filler's width, so a change here carries
    // over to it.
    m_leftPane->setMaximumWidth(620);
    m_leftPaneColumn = new QVBoxLayout(m_leftPane);
    m_leftPaneColumn->setContentsMargins(0, 0, 0, 0);
    m_leftPaneColumn->setSpacing(12);
    // The column fits its width and only ever scrolls down; it asks for what its header and tabs
    // need across, which the new sub-order panel beside it leaves.
    auto *leftScroll = new VerticalScrollArea(m_leftPane);
    leftScroll->setFrameShape(QFrame::NoFrame);
    auto *leftBox = new QWidget;
    m_leftColumn = new QVBoxLayout(leftBox);
    m_leftColumn->setContentsMargins(0, 0, 12, 0);
    m_leftColumn->setSpacing(14);
    m_header->setParent(leftBox);
    m_header->setObjectName(QStringLiteral("orderHeader"));
    // The header has no paint code of its own: eventFilter() draws its background and border, as
    // it does for the divider below.
    m_header->installEventFilter(this);
    m_headerColumn->setContentsMargins(16, 14, 16, 14);
    m_headerColumn->setSpacing(6);
    m_leftColumn->addWidget(m_header);
    // The header is at index 0 and this stretch at index 1. The first redraw with an order inserts
    // the list at index 1, which moves the stretch down and keeps the content at the top.
    m_leftColumn->addStretch(1);
    leftScroll->setWidget(leftBox);
    m_leftPaneColumn->addWidget(leftScroll, 1);
    bodyRow->addWidget(m_leftPane, 1);

    m_divider->setParent(m_body);
    m_divider->setFixedWidth(2);
    m_divider->installEventFilter(this);
    bodyRow->addWidget(m_divider);
    // The panel works on the detail model's own EditProductVariantModel, the same one the unsent
    // items are declared with below, and gets a callback that reloads this order.
    m_sidePanel = new EditProductVariantWidget(m_session, m_model->orderId(), m_model->reloadCallback(),
                                               m_model->editProductVariantModel(), false, m_body);
    bodyRow->addWidget(m_sidePanel, 1);
    // Takes the panel's place when it is not shown, so the order's column stays on the left.
    // It is as wide as what the column, at its widest, leaves over (set on every redraw).
    m_filler = new QWidget(m_body);
    bodyRow->addWidget(m_filler, 0);
    outer->addWidget(m_body, 1);

    auto *bottomRow = new QHBoxLayout;
    bottomRow->addStretch(1);
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    m_plus = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("add"), 28, theme.white()),
        [detail] { return runStep(detail, &OrderDetailModel::openNewSubOrderSheet); },
        roundIconButton(56, theme.primary()), this);
    m_plus->setObjectName(QStringLiteral("plusButton"));
    bottomRow->addWidget(m_plus);
    outer->addLayout(bottomRow);

    // Connected before refresh() starts the read, so that no answer can come in without a redraw.
    connect(m_model.get(), &OrderDetailModel::changed, this, &OrderDetailWidget::redraw);
    // The unsent products are the sheet's while it is open, whether or not the panel shows them.
    EditProductVariantWidget::declareUnsentItems(this, m_model->editProductVariantModel());
    connect(&m_session.appState(), &CvAppState::changed, this, &OrderDetailWidget::redraw);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &OrderDetailWidget::redraw);
    // Must come after all widgets are built, since redraw() uses the panel, the filler and the
    // plus button without null checks. It runs before the read so that the sheet starts out with
    // the spinner.
    redraw();
    refresh();
    // The header, the order's list and its actions, and the new sub-order's rows are all drawn
    // after the sheet was built: Tab goes through them as they are drawn, column by column.
    KeyboardRules::followLayout(this);
}

OrderDetailWidget::~OrderDetailWidget() = default;

void OrderDetailWidget::refresh()
{
    // Dropping a QCoro task does not cancel its coroutine, so the read goes on after this method
    // returns. The named variable only holds the task until then.
    auto loading = reloadOf(QPointer<OrderDetailModel>(m_model.get()));
}

// Runs the model's closing question and emits finished() only when the answer lets the sheet go.
// The flag keeps one question open at a time: a call that finds it set returns at once and emits
// nothing.
QCoro::Task<> OrderDetailWidget::close()
{
    // A second close (Escape pressed again while the question is open) waits for the first.
    if (m_closing)
        co_return;
    m_closing = true;
    QPointer<OrderDetailWidget> self(this);
    const bool leave = co_await m_model->closeDialog(m_onChanged);
    // The sheet may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    // Cleared on a refusal too, so that the user can stay in the sheet and close it later.
    m_closing = false;
    if (leave)
        emit finished();
}

// Measures the window that hosts the sheet, not the sheet, because the model's layout rule is
// about window width. Without a parent, as while openAndWait() constructs it, the sheet counts as
// its own window; showEvent() redraws once the real one is known.
int OrderDetailWidget::windowWidth() const
{
    const QWidget *top = parentWidget() ? parentWidget()->window() : window();
    return top ? top->width() : width();
}

// Reads the state back from the widgets instead of asking the model's rule again. isHidden() looks
// at a widget's own flag, so the result does not depend on the sheet being on screen. The mark and
// the client area are looked up by name because the header creates them only when they are due.
OrderDetailModel::Visibility OrderDetailWidget::shownElements() const
{
    OrderDetailModel::Visibility shown;
    shown.titleRowClose = !m_titleClose->isHidden();
    shown.cornerClose = !m_cornerClose->isHidden();
    shown.cancelledMark = m_header->findChild<QLabel *>(QStringLiteral("cancelledMark")) != nullptr;
    shown.editButton = button(QStringLiteral("editButton")) != nullptr;
    shown.clientArea = m_header->findChild<QWidget *>(QStringLiteral("clientArea")) != nullptr;
    shown.unlinkButton = button(QStringLiteral("unlinkButton")) != nullptr;
    shown.sidePanel = !m_sidePanel->isHidden();
    shown.plusButton = !m_plus->isHidden();
    return shown;
}

// The texts come grouped by kind, not in drawn order: labels first, then the creator, then the
// comment. Labels marked with the glyph property are left out.
QStringList OrderDetailWidget::headerTexts() const
{
    QStringList texts;
    for (QLabel *label : m_header->findChildren<QLabel *>())
        if (!label->isHidden() && !label->text().isEmpty() && label->parentWidget() &&
            !label->property("glyph").toBool())
            texts << label->text();
    for (CreatedByWidget *creator : m_header->findChildren<CreatedByWidget *>())
        if (!creator->isHidden())
            texts << creator->shownText();
    for (CommentWidget *comment : m_header->findChildren<CommentWidget *>())
        if (!comment->isHidden())
            texts << comment->shownText();
    return texts;
}

bool OrderDetailWidget::showsSpinner() const
{
    return !m_spinner->isHidden();
}

// Finds a button by name among all descendants, skipping those of an earlier header that still
// await deletion. clearLayout() hides only the area around the client buttons, so such a button's
// own isHidden() can stay false; the "gone" mark is what rules it out.
CorvaneIconButton *OrderDetailWidget::button(const QString &objectName) const
{
    for (CorvaneIconButton *candidate : findChildren<CorvaneIconButton *>(objectName))
        if (!candidate->isHidden() && !candidate->property("gone").toBool())
            return candidate;
    return nullptr;
}

// Shows one of three views: the spinner before an answer, the notice when the answer held no
// order, the body otherwise. It can run at any time after construction, and everything it sets is
// derived anew from the model and the window width.
void OrderDetailWidget::redraw()
{
    OrderDetailModel *detail = m_model.get();
    const bool answered = detail->hasAnswer();
    const std::optional<OrdersStruct> &order = detail->order();
    m_spinner->setVisible(!answered);
    m_missing->setVisible(answered && !order);
    m_body->setVisible(answered && order);
    const OrderDetailModel::Visibility shown =
        OrderDetailModel::visibility(detail->state(), order && !order->clientId().isEmpty(), windowWidth());
    // Without an order there is no state to choose a button by, so the title's close button shows
    // and the sheet can be closed during a read or after an empty one.
    m_titleClose->setVisible(!answered || !order || shown.titleRowClose);
    m_cornerClose->setVisible(answered && order && shown.cornerClose);
    m_plus->setVisible(answered && order && shown.plusButton);
    m_sidePanel->setVisible(answered && order && shown.sidePanel);
    m_divider->setVisible(answered && order && shown.sidePanel);
    // The 16 is the body row's spacing. A body 1160 wide leaves 1160 - 620 - 16 = 524 for the
    // filler; one 600 wide gives -36, so the filler gets width 0 and is hidden.
    const int spare = m_body->width() - m_leftPane->maximumWidth() - 16;
    m_filler->setFixedWidth(qMax(0, spare));
    // isVisibleTo(this) tells whether the panel would show together with the sheet; isVisible()
    // would be false for as long as the sheet itself is not on screen.
    m_filler->setVisible(!m_sidePanel->isVisibleTo(this) && spare > 0);
    if (!answered || !order)
        return;
    redrawHeader();
    // The list is created with the first order and kept from then on, unlike the header, so later
    // reads do not replace the widget the user is working in. Its actions bar goes into the outer
    // column, outside the scroll area.
    if (!m_orderList) {
        m_orderList = new OrderListWidget(m_session, *order, detail->reloadCallback(),
                                          detail->orderListModel(), m_header->parentWidget());
        m_leftColumn->insertWidget(1, m_orderList);
        m_leftPaneColumn->addWidget(m_orderList->actionsBar());
    } else {
        m_orderList->setOrder(*order);
    }
    // The border colour depends on the order's state and the theme, and both are read only while
    // painting, so a repaint has to be asked for.
    m_header->update();
    m_divider->update();
}

// Drops the header's rows and builds them again from the current order. Any pointer to a header
// widget is therefore good only until the next redraw, and so buttons are found by name.
void OrderDetailWidget::redrawHeader()
{
    // Has to happen before the new buttons are made, otherwise they would be marked as well.
    for (CorvaneIconButton *old : m_header->findChildren<CorvaneIconButton *>())
        old->setProperty("gone", true);
    clearLayout(m_headerColumn);
    OrderDetailModel *detail = m_model.get();
    const OrdersStruct order = detail->order().value_or(OrdersStruct());
    const CacheManagerStruct &cache = m_session.appState().cacheManager();
    const OrderDetailModel::Visibility shown =
        OrderDetailModel::visibility(detail->state(), !order.clientId().isEmpty(), windowWidth());
    QPointer<OrderDetailModel> model(detail);

    if (shown.cancelledMark) {
        QLabel *mark = controlKit::label(m_header, appStyle::Text::headlineSmall, appStyle::Tone::error,
                                         QStringLiteral("ORDEN CANCELADA"));
        mark->setObjectName(QStringLiteral("cancelledMark"));
        mark->setAlignment(Qt::AlignCenter);
        m_headerColumn->addWidget(mark);
    }
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(controlKit::label(m_header, appStyle::Text::titleLarge, appStyle::Tone::primaryText,
                                           QStringLiteral("Orden #") + QString::number(order.orderNumber())));
    if (shown.editButton) {
        CorvaneIconButton *edit = controlKit::iconButton(
            m_header, QStringLiteral("edit"), [model] { return runStep(model, &OrderDetailModel::edit); },
            32);
        edit->setObjectName(QStringLiteral("editButton"));
        numberRow->addWidget(edit);
    }
    numberRow->addStretch(1);
    m_headerColumn->addLayout(numberRow);

    // An order without a client offers the search button; one with a client shows name, balance,
    // the information button and, when the state allows it, the unlink button.
    if (shown.clientArea) {
        auto *area = new QWidget(m_header);
        area->setObjectName(QStringLiteral("clientArea"));
        auto *row = new QHBoxLayout(area);
        row->setContentsMargins(0, 4, 0, 4);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        if (order.clientId().isEmpty()) {
            texts->addWidget(controlKit::label(area, appStyle::Text::bodyMedium,
                                               appStyle::Tone::secondaryText,
                                               QStringLiteral("Seleccione un cliente (Opcional)")));
            row->addLayout(texts, 1);
            CorvaneIconButton *search = controlKit::iconButton(
                area, QStringLiteral("person_search"),
                [model] { return runStep(model, &OrderDetailModel::linkClient); }, 32);
            search->setObjectName(QStringLiteral("searchClientButton"));
            row->addWidget(search);
        } else {
            // False while the client of the current order is still being read. If a reload changes
            // the client from A to B, dots stand in for name and balance until B's read is
            // answered, so A's balance is never shown as B's.
            const bool read = detail->clientRead();
            texts->addWidget(controlKit::label(area, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                                               QStringLiteral("Cliente: ") +
                                                   (read ? detail->clientName() : QStringLiteral("..."))));
            texts->addWidget(controlKit::label(
                area, appStyle::Text::bodySmall, appStyle::Tone::secondaryText,
                QStringLiteral("Saldo disponible: ") +
                    (read ? CvMoney::displayTextOf(detail->clientBalance()) : QStringLiteral("..."))));
            row->addLayout(texts, 1);
            CorvaneIconButton *info = controlKit::iconButton(
                area, QStringLiteral("info_outline"),
                [model] { return runStep(model, &OrderDetailModel::showClientInfo); }, 32);
            info->setObjectName(QStringLiteral("clientInfoButton"));
            row->addWidget(info);
            if (shown.unlinkButton) {
                CorvaneIconButton *unlink = controlKit::iconButton(
                    area, QStringLiteral("link_off"),
                    [model] { return runStep(model, &OrderDetailModel::unlinkClient); }, 32);
                unlink->setObjectName(QStringLiteral("unlinkButton"));
                row->addWidget(unlink);
            }
        }
        m_headerColumn->addWidget(area);
    }
    m_headerColumn->addWidget(
        new CreatedByWidget(m_session, order.createdBy(), QStringLiteral("Creado por"), true, m_header));
    m_headerColumn->addWidget(
        controlKit::label(m_header, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                          QStringLiteral("Sector: ") + orderLookups::sectorName(cache, order.sectorId())));
    // The table line is left out for an order without a table, whereas the cutlery line below is
    // shown even for 0.
    if (!order.tableId().isEmpty())
        m_headerColumn->addWidget(controlKit::label(
            m_header, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
            QStringLiteral("Mesa: ") + QString::number(orderLookups::tableNumber(cache, order.tableId()))));
    m_headerColumn->addWidget(
        controlKit::label(m_header, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                          QStringLiteral("Cubiertos: ") + QString::number(order.cutlery())));
    // The same timestamp is shown twice, as a date and as a relative time. Both are plain text
    // made here, so the relative part moves on only with the next redraw.
    m_headerColumn->addWidget(controlKit::label(
        m_header, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
        QStringLiteral("Fecha de creación: ") +
            localTime(order.createdAt(), QStringLiteral("dd/MM/yy - HH:mm:ss")) + QStringLiteral(" - ") +
            localTime(order.createdAt(), QStringLiteral("relative"))));
    if (!order.orderComment().isEmpty())
        m_headerColumn->addWidget(new CommentWidget(order.orderComment(), m_header));
    // On a narrow window a line goes on below rather than widening the column past the window.
    for (QLabel *line : m_header->findChildren<QLabel *>())
        if (line->font().family() == font().family() && line->objectName() != QStringLiteral("cancelledMark"))
            line->setWordWrap(true);
}

// Builds the sheet, hands it to an overlay and waits for that overlay. The sheet's finished() is
// what ends the wait, so each way of closing has to lead to close().
QCoro::Task<> OrderDetailWidget::openAndWait(CvSession &session, QWidget *parent, QString orderId,
                                             CvAsyncAction onChanged)
{
    auto *sheet = new OrderDetailWidget(session, std::move(orderId), std::move(onChanged));
    auto *overlay = new CvModalOverlay(parent, sheet, CvModalOverlay::Placement::BottomSheet, true);
    connect(sheet, &OrderDetailWidget::finished, overlay, [overlay] { overlay->finishWith(true); });
    // Escape and a press outside close the sheet as its close buttons do: the opener hears of it
    // and unsent products are asked about, never dropped.
    QPointer<OrderDetailWidget> view(sheet);
    // Holds a guarded pointer because the overlay keeps this callback. The task is dropped at once
    // and the closing sequence runs on by itself.
    overlay->setCloseRequest([view] { auto closing = closeOf(view); });
    co_await CvModalOverlay::openAndWait(overlay);
}

// Sizing waits until the sheet is shown because only then is it surely inside its host window. A
// host of 1000 by 700 gives a sheet of 976 by 652; one 420 high gives the minimum of 400 instead
// of 372.
void OrderDetailWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    QWidget *top = parentWidget() ? parentWidget()->window() : nullptr;
    // The sheet can be shown more than once; the filter is installed only when the host window is
    // a new one.
    if (top && top != m_watchedWindow) {
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
    if (top && top != this) {
        setFixedWidth(qMin(1200, top->width() - 24));
        setFixedHeight(qMax(400, top->height() - 48));
    }
    redraw();
}

// The filler's width comes from the body's width, so a change of size needs a redraw.
void OrderDetailWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    redraw();
}

// Serves two jobs: following the host window's size, and painting the header and the divider,
// which are plain widgets. The sizes repeat those in showEvent() and must stay equal to them.
bool OrderDetailWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize && m_watchedWindow) {
        setFixedWidth(qMin(1200, m_watchedWindow->width() - 24));
        setFixedHeight(qMax(400, m_watchedWindow->height() - 48));
        // Needed even if the sheet's own size stays the same, as between two windows wider than
        // 1224: the choice of panel or plus button follows the window's width.
        redraw();
    }
    if (event->type() == QEvent::Paint && (watched == m_header || watched == m_divider)) {
        const CorvaneTheme &theme = CorvaneTheme::of(this);
        auto *widget = static_cast<QWidget *>(watched);
        // The painter lives only inside this block, so it has ended before the widget's own paint
        // event runs on the same surface.
        QPainter painter(widget);
        painter.setRenderHint(QPainter::Antialiasing);
        if (watched == m_header) {
            // The header's border: red for a cancelled order; a style's card has one colour.
            const QColor color = m_model->state() == OrderState::cancelled ? appStyle::cancelledColor(theme)
                                                                           : theme.alternate();
            painter.setPen(QPen(color, 2));
            painter.setBrush(theme.primaryBackground());
            // A pen 2 wide reaches 1 to each side of its path, so the rectangle is drawn 1 inside
            // the edge to keep the border from being cut off.
            painter.drawRoundedRect(QRectF(widget->rect()).adjusted(1, 1, -1, -1), 12, 12);
        } else {
            // The dashed line between the order and the new sub-order panel.
            QPen pen(theme.alternate(), 2, Qt::DashLine);
            painter.setPen(pen);
            // Drawn at x = 1 for the same reason: the 2 wide pen then covers 0 to 2, the divider's
            // fixed width.
            painter.drawLine(QPointF(1, 0), QPointF(1, widget->height()));
        }
    }
    // The event is passed on rather than consumed, so the widget's normal painting and the
    // window's own resize handling still take place.
    return QFrame::eventFilter(watched, event);
}

/*
 * Lays out the card of one order once, then refills it in place: refresh writes texts, visibility
 * and styles from the stored row and the session's cache. It runs again when the app state or the
 * theme changes, when the pointer enters or leaves, and after the detail sheet closes. The state
 * bar is split in two: a child widget holds its place in the layout, and the paint step draws the
 * colour there. A click or an activation key starts openDetail, which carries on as a coroutine
 * after the event handler has returned.
 */
#include "ui/shared/order_widget.h"

#include "app_state.h"
#include "backend/schema/util/order_lookups.h"
#include "backend/schema/util/order_state.h"
#include "kit/activation_keys.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "kit/util/cv_money.h"
#include "screens/orders/order_detail_request.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/fit_to_cell.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QLabel *textLabel(QWidget *parent, appStyle::Text text, appStyle::Tone tone = appStyle::Tone::primaryText)
{
    auto *label = new QLabel(parent);
    appStyle::setText(label, text, tone);
    return label;
}

QString localTime(const QString &text, const QString &pattern)
{
    return dateTimeFormat(pattern, stringToDateTimeLocal(text), QStringLiteral("es"));
}

// Takes the callback by value so that it lives in the coroutine's own frame until the refresh
// ends. A lambda that was itself a coroutine would lose its captures once the lambda object was
// destroyed. An empty callback completes at once.
QCoro::Task<> awaitRefresh(CvAsyncAction refresh)
{
    if (refresh)
        co_await refresh();
}

constexpr int kLeastHeight = 140;

} // namespace

// The paid row is created before the label and marks that take it as parent; members are
// initialised in the order the class declares them, so that order must stay.
OrderWidget::OrderWidget(CvSession &session, OrdersStruct order, CvAsyncAction refreshCallback,
                         QWidget *parent)
    : QFrame(parent), m_session(session), m_order(std::move(order)),
      m_refreshCallback(std::move(refreshCallback)), m_number(textLabel(this, appStyle::Text::titleMedium)),
      m_created(textLabel(this, appStyle::Text::bodySmall, appStyle::Tone::secondaryText)),
      m_table(textLabel(this, appStyle::Text::bodyMedium)), m_stateBar(new QWidget(this)),
      m_cutlery(textLabel(this, appStyle::Text::bodySmall)),
      m_subOrders(textLabel(this, appStyle::Text::bodySmall)),
      m_creator(textLabel(this, appStyle::Text::bodySmall)),
      m_amount(textLabel(this, appStyle::Text::headlineSmall)), m_paidRow(new QWidget(this)),
      m_paidAt(textLabel(m_paidRow, appStyle::Text::bodySmall)),
      m_invoiceMark(
          appStyle::iconLabel(QStringLiteral("receipt_long"), 18, appStyle::Tone::primaryText, m_paidRow)),
      m_clientMark(
          appStyle::iconLabel(QStringLiteral("card_giftcard"), 18, appStyle::Tone::primaryText, m_paidRow))
{
    setObjectName(QStringLiteral("OrderWidget"));
    // With a fixed vertical policy the layout gives the card exactly the height of sizeHint, so
    // the least height set there takes effect.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMaximumWidth(350);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    m_stateBar->setFixedSize(6, 50);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    auto *top = new QHBoxLayout;
    top->addWidget(m_number);
    // The moment takes the rest of the line, at its end, and breaks between its words where the
    // card is narrower than it ("hace un momento" is longer than "hace 3 horas").
    m_created->setWordWrap(true);
    m_created->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Ignoring the width hint keeps a long moment from widening the card; the label gets what the
    // number leaves over.
    m_created->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(m_created, 1);
    column->addLayout(top);
    column->addWidget(m_table);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(10);
    middle->addWidget(m_stateBar);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_cutlery);
    lines->addWidget(m_subOrders);
    lines->addWidget(m_creator);
    middle->addLayout(lines, 1);
    middle->addWidget(m_amount, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(middle, 1);

    auto *paid = new QHBoxLayout(m_paidRow);
    paid->setContentsMargins(0, 0, 0, 0);
    paid->addWidget(m_paidAt);
    paid->addStretch(1);
    paid->addWidget(m_invoiceMark);
    paid->addWidget(m_clientMark);
    column->addWidget(m_paidRow);

    connect(&m_session.appState(), &CvAppState::changed, this, &OrderWidget::refresh);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &OrderWidget::refresh);
    refresh();
}

OrderWidget::~OrderWidget() = default;

QSize OrderWidget::sizeHint() const
{
    // Only the height is raised, since a width of 0 never exceeds the base hint: a content height
    // of 120 becomes 140, while 165 stays 165.
    return QFrame::sizeHint().expandedTo(QSize(0, kLeastHeight));
}

QSize OrderWidget::minimumSizeHint() const
{
    return QFrame::minimumSizeHint().expandedTo(QSize(0, kLeastHeight));
}

// An invalid colour stands for "no bar". Both refresh, which hides the bar's widget, and
// paintEvent, which skips drawing, rely on this, so a new state needs either a colour or QColor()
// here.
QColor OrderWidget::stateBarColor() const
{
    const CacheManagerStruct &cache = m_session.appState().cacheManager();
    // The sector is tested before the state, so orders of a simple sector have no bar even when
    // paid or cancelled.
    if (orderLookups::isSimpleSector(cache, m_order.sectorId()))
        return QColor();
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    switch (orderState(m_order)) {
    case OrderState::open:
        return QColor();
    case OrderState::paid:
        return theme.success();
    case OrderState::cancelled:
        return theme.error();
    case OrderState::closed:
        return theme.info();
    }
    return QColor();
}

QStringList OrderWidget::shownTexts() const
{
    QStringList texts;
    // isHidden tells whether a label was hidden explicitly, so this also works while the card
    // itself is not yet on screen, when isVisible would be false for every label.
    for (QLabel *label :
         {m_number, m_created, m_table, m_cutlery, m_subOrders, m_creator, m_amount, m_paidAt})
        if (!label->isHidden() && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

bool OrderWidget::showsInvoiceMark() const
{
    // Hiding the row does not set the mark's own hidden flag, so both have to be asked.
    return !m_paidRow->isHidden() && !m_invoiceMark->isHidden();
}

bool OrderWidget::showsClientMark() const
{
    return !m_paidRow->isHidden() && !m_clientMark->isHidden();
}

// The order row is not fetched again here: what can differ between two calls is the cache (table
// numbers, creator names, sectors), the theme, the hover state and the relative time.
void OrderWidget::refresh()
{
    const CacheManagerStruct &cache = m_session.appState().cacheManager();
    appStyle::setSurface(this, m_hovered ? appStyle::Surface::primaryBackground
                                         : appStyle::Surface::secondaryBackground);

    m_number->setText(QStringLiteral("Orden #") + QString::number(m_order.orderNumber()));
    m_created->setText(localTime(m_order.createdAt(), QStringLiteral("dd/MM/yy - HH:mm:ss")) +
                       QStringLiteral(" - (") + localTime(m_order.createdAt(), QStringLiteral("relative")) +
                       QStringLiteral(")"));
    m_table->setVisible(!m_order.tableId().isEmpty());
    m_table->setText(QStringLiteral("Mesa: ") +
                     QString::number(orderLookups::tableNumber(cache, m_order.tableId())));
    m_cutlery->setVisible(m_order.hasCutlery());
    m_cutlery->setText(QStringLiteral("Cubiertos: ") + QString::number(m_order.cutlery()));
    m_subOrders->setVisible(m_order.hasSubOrderCount());
    m_subOrders->setText(QStringLiteral("Sub-Ordenes: ") + QString::number(m_order.subOrderCount()));
    m_creator->setText(QStringLiteral("Creado por: ") +
                       orderLookups::creatorName(cache, m_order.createdBy()));

    // The subtotal stands in only when the row carries no total; a total of 0 is still shown as
    // the total.
    const double amount = m_order.hasTotal() ? m_order.total() : m_order.orderSubtotal();
    m_amount->setText(CvMoney::displayTextOf(amount));
    const bool paid = !m_order.paidAt().isEmpty();
    // The tone marks payment: the amount stays in the secondary tone until the order has a payment
    // time.
    appStyle::setText(m_amount, appStyle::Text::headlineSmall,
                      paid ? appStyle::Tone::primaryText : appStyle::Tone::secondaryText);
    // A card is at most 350 wide: a total of 13 digits is drawn smaller there, not cut.
    fitFigure(m_amount);

    // A hidden widget takes no room in the layout, so without a bar the lines move to the left
    // edge.
    m_stateBar->setVisible(stateBarColor().isValid());
    m_paidRow->setVisible(paid);
    const bool simple = orderLookups::isSimpleSector(cache, m_order.sectorId());
    m_paidAt->setVisible(!simple);
    m_paidAt->setText(QStringLiteral("Pagado el día ") +
                      localTime(m_order.paidAt(), QStringLiteral("dd/MM/yy")) + QStringLiteral(" a las ") +
                      localTime(m_order.paidAt(), QStringLiteral("HH:mm:ss")));
    m_invoiceMark->setVisible(!m_order.orderInvoiceId().isEmpty());
    m_clientMark->setVisible(!m_order.clientId().isEmpty());
    // The bar's colour is drawn by paintEvent and belongs to no child widget, so a change of it
    // needs a repaint asked for here.
    update();
}

QCoro::Task<> OrderWidget::openDetail()
{
    // The host may rebuild its list and destroy this card while the sheet is open; the guarded
    // pointer tells so after the wait.
    QPointer<OrderWidget> self(this);
    // A copy, captured by value below, so that the sheet can still call it once the card is gone.
    const CvAsyncAction refresh = m_refreshCallback;
    CvAsyncAction onChanged = [refresh] { return awaitRefresh(refresh); };
    OrderDetailRequest detailRequest{.orderId = m_order.orderId(), .onChanged = std::move(onChanged)};
    co_await m_session.requests().open(detailRequest);
    if (self)
        self->refresh();
}

void OrderWidget::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    refresh();
    QFrame::enterEvent(event);
}

void OrderWidget::leaveEvent(QEvent *event)
{
    m_hovered = false;
    refresh();
    QFrame::leaveEvent(event);
}

void OrderWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // Holding the task in a local that ends here does not stop it: the coroutine goes on until
        // the sheet closes.
        auto opening = openDetail();
        event->accept();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void OrderWidget::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(*event)) {
        event->accept();
        auto opening = openDetail();
        return;
    }
    // Other keys go to the base class, which leaves them unaccepted so that the parent can handle
    // them.
    QFrame::keyPressEvent(event);
}

void OrderWidget::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (appStyle::showsFocusRing(this))
        appStyle::paintFocusRing(painter, QRectF(rect()), 12, CorvaneTheme::of(this));
    const QColor color = stateBarColor();
    // Also checks the widget's flag, so nothing is drawn at a place the layout no longer keeps up
    // to date.
    if (!color.isValid() || m_stateBar->isHidden())
        return;
    // The state bar: a rounded bar in the state's colour, which no style can draw.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The bar is a direct child, so its geometry is already in the card's coordinates. At 6 wide,
    // a radius of 3 rounds the ends into half circles.
    painter.drawRoundedRect(QRectF(m_stateBar->geometry()), 3, 3);
}

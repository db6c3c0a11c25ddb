/*
 * Builds the table of one sub-order, or of a whole order when no sub-order is given, from copies
 * of the structs handed to the constructor. The constructor lays out everything once: the
 * sub-order's header, the headings, one block of grid rows per item and the subtotal; later events
 * only share out the column widths and repaint the frame. Cancel buttons hand the item or
 * sub-order to the model, and the row's own look does not change here afterwards. Whether the
 * order is still unclosed decides between five columns and four, and the headings, the rows and
 * the width sharing must agree on that.
 */
#include "screens/orders/order_summary_widget.h"

#include "app_state.h"
#include "backend/schema/util/order_lookups.h"
#include "kit/corvane_icon_button.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "kit/util/cv_money.h"
#include "session/cv_session.h"
#include "ui/shared/comment_widget.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/fit_to_cell.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QString localTime(const QString &text, const QString &pattern)
{
    return dateTimeFormat(pattern, stringToDateTimeLocal(text), QStringLiteral("es"));
}

// The quantity's column, and the cancel buttons'.
constexpr int kQuantityWidth = 38;
constexpr int kCancelWidth = 24;

// A free coroutine rather than a coroutine lambda: its parameters are copied into the coroutine's
// own frame, so they last through the waits even if the button, and with it the lambda and its
// captures, is destroyed meanwhile. The pointer is checked because the model may be gone by the
// time of the press.
QCoro::Task<> cancelItemOf(QPointer<OrderSummaryModel> summary, SubOrderItemsStruct item)
{
    if (summary)
        co_await summary->cancelItem(item);
}

QCoro::Task<> cancelSubOrderOf(QPointer<OrderSummaryModel> summary, SubOrdersStruct subOrder)
{
    if (summary)
        co_await summary->cancelSubOrder(subOrder);
}

} // namespace

OrderSummaryWidget::OrderSummaryWidget(CvSession &session, QList<SubOrderItemsStruct> subOrderItems,
                                       std::optional<SubOrdersStruct> subOrder, OrdersStruct order,
                                       OrderSummaryModel *model, QWidget *parent)
    : QFrame(parent), m_session(session), m_model(this, model, session), m_items(std::move(subOrderItems)),
      m_subOrder(std::move(subOrder)), m_order(std::move(order)), m_grid(new QGridLayout), m_subtotal(nullptr)
{
    setObjectName(QStringLiteral("OrderSummaryWidget"));
    const bool unclosed = OrderSummaryModel::isUnclosed(m_order);
    const bool subOrderCancelled = m_subOrder && m_subOrder->subOrderIsCanceled();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    QPointer<OrderSummaryWidget> self(this);
    OrderSummaryModel *summary = m_model.get();

    if (m_subOrder) {
        if (subOrderCancelled) {
            QLabel *mark = controlKit::label(this, appStyle::Text::headlineSmall, appStyle::Tone::error,
                                             QStringLiteral("SUB-ORDEN CANCELADA"));
            mark->setAlignment(Qt::AlignCenter);
            m_cancelledMark = mark;
            column->addWidget(mark);
        }
        auto *timeRow = new QHBoxLayout;
        timeRow->addStretch(1);
        timeRow->addWidget(controlKit::label(
            this, appStyle::Text::bodySmall, appStyle::Tone::secondaryText,
            localTime(m_subOrder->createdAt(), QStringLiteral("dd/MM/yy - HH:mm:ss")) +
                QStringLiteral(" - (") + localTime(m_subOrder->createdAt(), QStringLiteral("relative")) +
                QStringLiteral(")")));
        if (!subOrderCancelled && unclosed) {
            // Despite its name, this is the sub-order the button is going to cancel. The lambda
            // keeps its own copy, so a press does not read the widget's members.
            const SubOrdersStruct cancelled = *m_subOrder;
            m_subOrderCancel = controlKit::iconButton(
                this, QStringLiteral("cancel"),
                [summary = QPointer<OrderSummaryModel>(summary), cancelled] {
                    return cancelSubOrderOf(summary, cancelled);
                },
                28);
            m_subOrderCancel->setObjectName(QStringLiteral("cancelSubOrderButton"));
            timeRow->addWidget(m_subOrderCancel);
        }
        column->addLayout(timeRow);
        column->addWidget(
            controlKit::label(this, appStyle::Text::titleMedium, appStyle::Tone::primaryText,
                              QStringLiteral("Sub-orden: ") + QString::number(m_subOrder->subOrderNumber())));
        if (!m_subOrder->subOrderComment().isEmpty())
            column->addWidget(new CommentWidget(m_subOrder->subOrderComment(), this));
    }

    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(4);
    m_grid->setColumnMinimumWidth(0, kQuantityWidth);
    // The fifth heading exists only for an unclosed order. The number of headings is also the span
    // of the dividers and comments below, so those rows reach across exactly the columns in use.
    const QStringList headings =
        unclosed ? QStringList{QStringLiteral("Cant."), QStringLiteral("Detalle"), QStringLiteral("P. Unit."),
                               QStringLiteral("Total"), QStringLiteral("X")}
                 : QStringList{QStringLiteral("Cant."), QStringLiteral("Detalle"), QStringLiteral("P. Unit."),
                               QStringLiteral("Total")};
    for (int c = 0; c < headings.size(); ++c) {
        QLabel *heading =
            controlKit::label(this, appStyle::Text::labelMedium, appStyle::Tone::secondaryText, headings[c]);
        heading->setObjectName(QStringLiteral("heading"));
        if (c >= 2)
            heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c >= 1 && c <= 3)
            fitToColumn(heading);
        m_grid->addWidget(heading, 0, c);
    }
    // The next free grid row; the headings took row 0 and the first divider takes row 1. An item
    // uses two rows, or three with a comment. With two items of which the first has a comment, the
    // first stands in row 2, its comment in 3, a divider in 4, the second item in 5 and its
    // divider in 6.
    int row = 1;
    m_grid->addWidget(controlKit::divider(this), row++, 0, 1, headings.size());
    const CacheManagerStruct &cache = m_session.appState().cacheManager();
    for (const SubOrderItemsStruct &item : std::as_const(m_items)) {
        const bool cancelled = item.subOrderItemIsCanceled();
        const appStyle::Tone tone = cancelled ? appStyle::Tone::error : appStyle::Tone::primaryText;
        // The unit price is looked up in the cache by variant, while the line total is the one
        // stored with the item, so the two come from different sources and need not multiply out.
        // A variant without a price there shows as 0.
        const QStringList texts{
            QString::number(item.quantity()), orderLookups::itemDetail(cache, item.productVariantId()),
            CvMoney::displayTextOf(orderLookups::variantPrice(cache, item.productVariantId()).value_or(0)),
            CvMoney::displayTextOf(item.subOrderItemSubtotal())};
        QList<QLabel *> labels;
        for (int c = 0; c < texts.size(); ++c) {
            QLabel *cell = controlKit::label(this, appStyle::Text::bodyMedium, tone, texts[c]);
            // Shown literally: QLabel would otherwise guess the format and could take a detail
            // with markup-like characters for rich text.
            cell->setTextFormat(Qt::PlainText);
            if (cancelled) {
                // The font is copied, changed and set again, since a widget hands out its font
                // read-only. Each cell of the row gets it, the quantity included.
                QFont struck = cell->font();
                struck.setStrikeOut(true);
                cell->setFont(struck);
            }
            if (c >= 1)
                fitToColumn(cell);
            // From the third column on the cells hold money, aligned right like their headings.
            if (c >= 2)
                cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->addWidget(cell, row, c);
            labels.append(cell);
        }
        m_itemLabels.append(labels);
        CorvaneIconButton *cancel = nullptr;
        if (unclosed) {
            if (!cancelled) {
                cancel = controlKit::iconButton(
                    this, QStringLiteral("close"),
                    [summary = QPointer<OrderSummaryModel>(summary), item] {
                        return cancelItemOf(summary, item);
                    },
                    24);
                cancel->setObjectName(QStringLiteral("cancelItemButton"));
                m_grid->addWidget(cancel, row, 4, Qt::AlignRight);
            } else {
                // An empty square as large as a button holds the fifth column open, so the column
                // keeps its width even when each item of the order is cancelled and no button
                // stands in it.
                auto *blank = new QWidget(this);
                blank->setFixedSize(kCancelWidth, kCancelWidth);
                m_grid->addWidget(blank, row, 4);
            }
        }
        // Appended for each item, as null where there is no button, so that an index into
        // m_itemCancels means the same item as in m_items and m_itemLabels.
        m_itemCancels.append(cancel);
        ++row;
        if (!item.subOrderItemComment().isEmpty())
            m_grid->addWidget(new CommentWidget(item.subOrderItemComment(), this), row++, 0, 1,
                              headings.size());
        m_grid->addWidget(controlKit::divider(this), row++, 0, 1, headings.size());
    }
    column->addLayout(m_grid);

    auto *footer = new QHBoxLayout;
    footer->addWidget(controlKit::label(this, appStyle::Text::titleSmall, appStyle::Tone::primaryText,
                                        QStringLiteral("Subtotal")));
    footer->addStretch(1);
    // With a sub-order the figure is that sub-order's own; without one it is the whole order's. It
    // is the stored subtotal, not a sum of the rows above.
    m_subtotal = controlKit::label(
        this, appStyle::Text::titleSmall, appStyle::Tone::primaryText,
        CvMoney::displayTextOf(m_subOrder ? m_subOrder->subOrderSubtotal() : m_order.orderSubtotal()));
    m_subtotal->setObjectName(QStringLiteral("subtotal"));
    footer->addWidget(m_subtotal);
    column->addLayout(footer);

    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &OrderSummaryWidget::refresh);
    refresh();
}

OrderSummaryWidget::~OrderSummaryWidget() = default;

bool OrderSummaryWidget::showsCancelColumn() const
{
    return OrderSummaryModel::isUnclosed(m_order);
}

QStringList OrderSummaryWidget::itemTexts(int index) const
{
    // An index outside the table yields no labels, and so an empty list rather than a failure.
    QStringList texts;
    for (QLabel *label : m_itemLabels.value(index))
        texts << label->text();
    return texts;
}

bool OrderSummaryWidget::itemShownCancelled(int index) const
{
    // The first cell stands for the row, as the constructor strikes out either all the cells of an
    // item or none. Polishing comes first so that the font read is the one the style settles on,
    // even before the widget was ever shown. An index outside the table counts as not cancelled.
    const QList<QLabel *> labels = m_itemLabels.value(index);
    if (labels.isEmpty())
        return false;
    labels.first()->ensurePolished();
    return labels.first()->font().strikeOut();
}

QString OrderSummaryWidget::subtotalText() const
{
    return m_subtotal->text();
}

QColor OrderSummaryWidget::frameColor() const
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    return m_subOrder && m_subOrder->subOrderIsCanceled() ? theme.error() : theme.alternate();
}

// Only a repaint is needed: paintEvent asks frameColor for the colour again, which picks up a new
// theme. It does not rebuild the rows, so changed order data needs a new widget.
void OrderSummaryWidget::refresh()
{
    update();
}

void OrderSummaryWidget::fitColumns()
{
    // The columns 1 to 3 get the width left after the margins, the fixed columns and the gaps. At
    // a width of 400 an unclosed order leaves 400 - 28 - (38 + 24) - 8 * 4 = 278, a closed one 400
    // - 28 - 38 - 8 * 3 = 310. A change to the margins or the spacing is followed by itself, but a
    // new column needs its width and its gap counted here.
    const int columns = showsCancelColumn() ? 5 : 4;
    const QMargins sides = layout()->contentsMargins();
    const int fixed = kQuantityWidth + (showsCancelColumn() ? kCancelWidth : 0);
    shareGridColumns(m_grid, {1, 2, 3},
                     width() - sides.left() - sides.right() - fixed -
                         m_grid->horizontalSpacing() * (columns - 1));
}

void OrderSummaryWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitColumns();
}

void OrderSummaryWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Measured once shown: the cells' fonts are the style's from their first showing on.
    fitColumns();
}

void OrderSummaryWidget::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // The table's frame: a rounded border two wide, red for a cancelled sub-order, which the
    // application's card surface (one pixel, one colour) cannot draw.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(frameColor(), 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so a border two wide reaches one pixel to each side of it.
    // Moving the rectangle in by one keeps the outer half within the widget, which would otherwise
    // clip it.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
}

/*
 * Paints one cell of the table map and turns mouse, keyboard and drag input into calls on its
 * TableModel. setCell(), a model change or a theme change leads to redraw(), which works out
 * target colours, buttons, cursor and focus and starts a short fade; paintEvent() only draws the
 * values reached. In view mode a press and release on the tile, or an activation key, opens the
 * table. In the editor the same press may become a drag, carrying the table's id to the cell it is
 * dropped on, which does the write.
 */
#include "screens/orders/table_widget.h"

#include "kit/activation_keys.h"
#include "kit/corvane_icon_button.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/fixed_colors.h"
#include "kit/theme/theme_notifier.h"
#include "ui/shared/icon_button_options.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>

const QString TableWidget::tableMimeType = QStringLiteral("application/x-velmora-table-id");

namespace {

QCoro::Task<> addOf(QPointer<TableModel> model)
{
    if (model)
        co_await model->addTable();
}

// Model pointer and table are copied into the coroutine, since the cell may take another table or
// go while the dialog is open.
QCoro::Task<> editOf(QPointer<TableModel> model, TablesStruct table)
{
    if (model)
        co_await model->editTable(table);
}

// The soft shadow under a tile, drawn once for every tile of that size: filling the translucent
// rounded shapes for each tile on each paint is what a busy map's drawing would spend its time on.
const QPixmap &tileShadow(const QSize &tile, qreal pixelRatio)
{
    static QSize size;
    static qreal ratio = 0;
    static QPixmap shadow;
    if (size != tile || ratio != pixelRatio || shadow.isNull()) {
        size = tile;
        ratio = pixelRatio;
        shadow = QPixmap((QSizeF(tile + QSize(4, 6)) * pixelRatio).toSize());
        shadow.setDevicePixelRatio(pixelRatio);
        shadow.fill(Qt::transparent);
        QPainter painter(&shadow);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF base(2, 0, tile.width(), tile.height());
        // Four translucent outlines, each 1 pixel lower and half a pixel wider per side than the
        // last, so the shadow is darkest where all overlap. For a tile of 80 by 80 the last spans
        // x 0 to 84 and ends at y 84, inside the pixmap of 84 by 86.
        for (int step = 1; step <= 4; ++step) {
            QPainterPath path;
            path.addRoundedRect(base.translated(0, step).adjusted(-step / 2.0, 0, step / 2.0, 0), 12, 12);
            painter.fillPath(path, fixedColors::shadow(14));
        }
    }
    return shadow;
}

// The tile's rounded card with its shadow.
void paintTile(QPainter &painter, const QRectF &tile, const QColor &fill, const QColor &border)
{
    // The shadow pixmap has its tile 2 pixels in from the left, hence the shift that lines the two
    // up.
    painter.drawPixmap(QPointF(tile.left() - 2, tile.top()),
                       tileShadow(tile.size().toSize(), painter.device()->devicePixelRatioF()));
    QPainterPath path;
    path.addRoundedRect(tile, 12, 12);
    painter.fillPath(path, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}

} // namespace

TableWidget::TableWidget(CvSession &session, bool isEditing, std::optional<TablesStruct> table, int x, int y,
                         QString sectorId, std::optional<OrdersStruct> order, CvAsyncAction onRefresh,
                         QWidget *parent)
    : QWidget(parent), m_session(session), m_isEditing(isEditing), m_table(std::move(table)),
      m_order(std::move(order)), m_onRefresh(std::move(onRefresh)),
      m_model(this, nullptr, session, sectorId, x, y)
{
    setObjectName(QStringLiteral("TableWidget_%1_%2").arg(x).arg(y));
    setFixedSize(cellSize, cellSize);
    setAcceptDrops(m_isEditing);
    setMouseTracking(true);
    const QPointer<TableModel> model(m_model.get());
    // The two buttons are made only for the editor, which is why redraw() tests their pointers
    // before using them.
    if (m_isEditing) {
        const CorvaneTheme &theme = CorvaneTheme::of(this);
        m_addButton = new CorvaneIconButton(
            CvIcon::fromGlyph(QStringLiteral("add"), 22, theme.white()), [model] { return addOf(model); },
            roundIconButton(36, theme.primary()), this);
        m_addButton->setObjectName(QStringLiteral("addTableButton"));
        m_addButton->move((cellSize - 36) / 2, (cellSize - 36) / 2);
        // The action reads m_table when pressed, not when built, so it edits the table setCell()
        // gave last.
        m_editButton = new CorvaneIconButton(
            CvIcon::fromGlyph(QStringLiteral("edit"), 16, theme.primaryText()),
            [this, model] { return editOf(model, m_table.value_or(TablesStruct())); }, roundIconButton(28),
            this);
        m_editButton->setObjectName(QStringLiteral("editTableButton"));
        m_editButton->move((cellSize - 28) / 2, cellSize - inset - 28 - 4);
    }
    for (QVariantAnimation *animation : {&m_fill, &m_border}) {
        animation->setDuration(100);
        animation->setEasingCurve(QEasingCurve::InOutCubic);
        connect(animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    connect(m_model.get(), &TableModel::changed, this, &TableWidget::redraw);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &TableWidget::redraw);
    redraw();
}

TableWidget::~TableWidget() = default;

void TableWidget::setCell(std::optional<TablesStruct> table, std::optional<OrdersStruct> order)
{
    if (table == m_table && order == m_order)
        return;
    // An empty cell takes no hover, so the state must go with the table, or a table placed here
    // later could show as hovered without the pointer on it.
    if (!table)
        m_model->setHovered(false);
    m_table = std::move(table);
    m_order = std::move(order);
    redraw();
}

QRect TableWidget::tileRect() const
{
    return rect().adjusted(inset, inset, -inset, -inset);
}

QColor TableWidget::tileFill() const
{
    return m_table ? m_fillTarget : QColor();
}

QColor TableWidget::tileBorder() const
{
    return m_table ? m_borderTarget : QColor();
}

QString TableWidget::numberText() const
{
    return m_table ? QString::number(m_table->tableNumber()) : QString();
}

void TableWidget::redraw()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    QColor fill = theme.secondaryBackground();
    QColor border = theme.alternate();
    // A raised tile shows by its shadow on a light card; on a dark one no shadow shows, and the
    // tile would be the card's own colour with a border barely lighter. There a raised surface is
    // lighter than the card, as dark themes show elevation, and its border clearly drawn.
    if (m_table && fill.lightnessF() < 0.5) {
        // Each channel goes 11% of the way to white: 0.10 becomes 0.10 + 0.90 * 0.11 = 0.199.
        fill = QColor::fromRgbF(fill.redF() + (1 - fill.redF()) * 0.11,
                                fill.greenF() + (1 - fill.greenF()) * 0.11,
                                fill.blueF() + (1 - fill.blueF()) * 0.11);
        border = theme.secondaryText();
        border.setAlphaF(0.55);
    }
    if (m_table && !m_isEditing) {
        switch (TableModel::lookOf(m_model->isHovered, m_order)) {
        case TableModel::Look::hovered:
            fill = border = theme.alternate();
            break;
        case TableModel::Look::closedOrder:
            fill = border = theme.info();
            break;
        case TableModel::Look::free:
            break;
        case TableModel::Look::openOrder:
            fill = border = theme.primary();
            break;
        }
    }
    const auto animateTo = [](QVariantAnimation &animation, QColor &target, const QColor &to) {
        if (target == to)
            return;
        // Read before the start value is replaced: a fade cut short goes on from the blend on
        // screen, while the very first one starts at its end colour and so shows no change.
        const QColor from = target.isValid() ? animation.currentValue().value<QColor>() : to;
        target = to;
        animation.stop();
        animation.setStartValue(from.isValid() ? from : to);
        animation.setEndValue(to);
        animation.start();
    };
    animateTo(m_fill, m_fillTarget, fill);
    animateTo(m_border, m_borderTarget, border);
    // isDragOver lasts through the write after a drop, so the add button stays away until the move
    // has ended.
    if (m_addButton)
        m_addButton->setVisible(!m_table && !m_model->isDragOver);
    if (m_editButton)
        m_editButton->setVisible(m_table.has_value());
    setCursor(m_table && !m_isEditing ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // In view mode a table is a stop of the keyboard; in the editor its buttons are.
    setFocusPolicy(m_table && !m_isEditing ? Qt::TabFocus : Qt::NoFocus);
    update();
}

void TableWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    if (m_isEditing) {
        const int width = m_model->borderWidth;
        painter.setPen(QPen(QColor::fromRgba(m_model->borderColor), width));
        // Drawn half a pen width inside, as a stroke straddles its line: a width of 2 in a cell of
        // 100 runs from 1 to 99 and covers the outer 2 pixels without being clipped.
        painter.drawRect(QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
    }
    if (!m_table)
        return;
    const QColor fill =
        m_fill.currentValue().isValid() ? m_fill.currentValue().value<QColor>() : m_fillTarget;
    const QColor border =
        m_border.currentValue().isValid() ? m_border.currentValue().value<QColor>() : m_borderTarget;
    paintTile(painter, tileRect(), fill, border);
    painter.setFont(theme.titleLarge().font());
    // White is for tiles filled by an order's state; a hovered tile has the hover fill instead,
    // and the editor does not colour by order.
    const bool onColour = !m_isEditing && m_order && !m_model->isHovered;
    painter.setPen(onColour ? theme.white() : theme.primaryText());
    QRect numberArea = tileRect();
    // Keeps the number above the edit button: in a tile 80 high the area ends 44 below its top and
    // the button begins at 48.
    if (m_isEditing)
        numberArea.setBottom(numberArea.top() + numberArea.height() / 2 + 4);
    painter.drawText(numberArea, Qt::AlignCenter, numberText());
    if (appStyle::showsFocusRing(this))
        appStyle::paintFocusRing(painter, QRectF(tileRect()).adjusted(-3, -3, 3, 3), 14, theme);
}

void TableWidget::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_table && !m_isEditing)
        m_model->setHovered(true);
}

void TableWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_model->setHovered(false);
}

void TableWidget::mousePressEvent(QMouseEvent *event)
{
    // A press only arms the tile; whether it is a tap or a drag is decided by the move and release
    // that follow. m_pressPos serves both the drag distance and the grab point of the drag image.
    m_pressed =
        event->button() == Qt::LeftButton && m_table && tileRect().contains(event->position().toPoint());
    m_pressPos = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void TableWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_isEditing && m_pressed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared first, since startDrag() runs its own event loop until the drag ends, and
        // further moves must not start a second drag from the same press.
        m_pressed = false;
        startDrag();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TableWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped = m_pressed && !m_isEditing && tileRect().contains(event->position().toPoint());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (tapped)
        auto opening = tap();
}

void TableWidget::keyPressEvent(QKeyEvent *event)
{
    if (m_table && !m_isEditing && isActivationKey(*event)) {
        event->accept();
        auto opening = tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> TableWidget::tap()
{
    QPointer<TableModel> model(m_model.get());
    if (m_isEditing || !model)
        co_return;
    // Copied, because setCell() may replace the members while the opened screen is awaited.
    const std::optional<TablesStruct> table = m_table;
    const std::optional<OrdersStruct> order = m_order;
    const CvAsyncAction onRefresh = m_onRefresh;
    co_await model->open(table, order, onRefresh);
}

void TableWidget::startDrag()
{
    if (!m_table)
        return;
    auto *data = new QMimeData;
    data->setData(tableMimeType, m_table->tableId().toUtf8());
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    // The dragged image is the tile as it stands, held where it was grabbed.
    drag->setPixmap(grab(tileRect()));
    // The grab point relative to the tile: with an inset of 10, a press at (30, 40) gives (20,
    // 30).
    drag->setHotSpot(m_pressPos - tileRect().topLeft());
    // Returns when the drag has ended. The result is not needed here, as the receiving cell does
    // the write and the cache synchronisation brings the new layout.
    drag->exec(Qt::MoveAction);
}

void TableWidget::dragEnterEvent(QDragEnterEvent *event)
{
    const QString tableId = QString::fromUtf8(event->mimeData()->data(tableMimeType));
    if (!m_isEditing || !event->mimeData()->hasFormat(tableMimeType) ||
        !m_model->acceptsDrop(tableId, m_table.has_value())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_model->dragEntered(CorvaneTheme::of(this).primary().rgba());
}

// Qt sends no leave event after a drop, so the highlight then stays until moveTable() clears it.
void TableWidget::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    if (m_model->isDragOver)
        m_model->dragLeft();
}

void TableWidget::dropEvent(QDropEvent *event)
{
    const QString tableId = QString::fromUtf8(event->mimeData()->data(tableMimeType));
    // Checked again, since a redraw during the drag may have put a table on this cell, or the
    // dragged one may have left the cache.
    if (!m_model->isDragOver || !m_model->acceptsDrop(tableId, m_table.has_value())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    auto moving = m_model->moveTable(tableId);
}

/*
 * Paints a client as one row of cells and settles which columns fit and how wide they are.
 * Painting a row first measures its texts into the widest need known per column; those needs, with
 * the titles' needs set from outside, decide the columns shown, their widths and the cells'
 * rectangles. When a need grows, columnsChanged is emitted later from the event loop. Pointer
 * events on the viewport drive two fades, one for the row entered and one for the row left. The
 * text queries go through the same column and width steps, so they answer for what is drawn.
 */
#include "screens/clients/client_item_delegate.h"

#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/ui_util/column_widths.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "kit/util/cv_money.h"
#include "screens/clients/clients_model.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Filled by position in cellsOf(), so the order of the fields matters. `bottom` is ignored unless
// `twoLines` is set, and `strong` picks the larger pair of fonts.
struct Cell {
    int column = 0;
    QString top;
    QString bottom;
    Qt::Alignment alignment;
    bool strong = false;
    bool twoLines = false;
};

QString orNotAvailable(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

QColor mix(const QColor &from, const QColor &to, qreal part)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * part,
                            from.greenF() + (to.greenF() - from.greenF()) * part,
                            from.blueF() + (to.blueF() - from.blueF()) * part);
}

// Column numbers are fixed identities that index the need lists, not places on screen: with
// columns 0, 3 and 5 shown, the balance is the third cell and still column 5.
constexpr int kBalanceColumn = 5;

// The single source of a row's texts and of the column order, left to right. shownColumns() calls
// it with row -1 just for the column numbers, so which cells are appended must depend on the view
// and not on the row, and the model must accept that row.
QList<Cell> cellsOf(const ClientsModel &source, int row, const QWidget *view)
{
    const ClientsStruct client = source.clientAt(row);
    const BalanceHistoryStruct movement = source.balanceAt(row);
    const bool fromPhoneWidth = responsiveVisibility(view, ResponsiveFlags{.phone = false});
    const bool fromTabletWidth = responsiveVisibility(view, ResponsiveFlags{.phone = false, .tablet = false});
    QList<Cell> cells;
    cells.append({0, orNotAvailable(client.clientName()), orNotAvailable(client.clientSurname()),
                  Qt::AlignLeft, true, true});
    // With both flags false only the name and the balance are built; the flags add columns 1 to 3
    // and column 4.
    if (fromPhoneWidth) {
        cells.append({1, orNotAvailable(client.nationalIdentityNumber()), {}, Qt::AlignHCenter});
        cells.append({2, orNotAvailable(client.email()), {}, Qt::AlignHCenter});
        cells.append({3, orNotAvailable(client.phoneNumber()), {}, Qt::AlignHCenter});
    }
    if (fromTabletWidth) {
        // Parsed once, then shown twice: the exact time above and the relative one below.
        const std::optional<QDateTime> when = stringToDateTimeLocal(movement.createdAt());
        cells.append({4, dateTimeFormat(QStringLiteral("dd/MM/yy - HH:mm:ss"), when, QStringLiteral("es")),
                      dateTimeFormat(QStringLiteral("relative"), when, QStringLiteral("es")),
                      Qt::AlignHCenter, false, true});
    }
    cells.append({kBalanceColumn, CvMoney::displayTextOf(movement.balance()), {}, Qt::AlignRight, true});
    return cells;
}

// The cells of `row` in `columns`.
QList<Cell> cellsIn(const QList<int> &columns, const ClientsModel &source, int row, const QWidget *view)
{
    QList<Cell> cells;
    // Keeps the order of cellsOf(), not that of `columns`. Callers pair cell i with area i, which
    // works because shownColumns() lists its columns in that same order.
    for (const Cell &cell : cellsOf(source, row, view))
        if (columns.contains(cell.column))
            cells.append(cell);
    return cells;
}

// The fonts a cell's two lines are drawn in.
QFont topFont(const Cell &cell, const CorvaneTheme &theme)
{
    return cell.strong ? theme.titleSmall().font() : theme.bodyMedium().font();
}
QFont bottomFont(const Cell &cell, const CorvaneTheme &theme)
{
    return cell.strong ? theme.bodyMedium().font() : theme.bodySmall().font();
}

// The width a cell's lines take, drawn whole.
qreal cellNeed(const Cell &cell, const CorvaneTheme &theme)
{
    // The wider line decides, rounded up: 80.3 above 95.2 gives 96, and 98 with the margin.
    qreal need = QFontMetricsF(topFont(cell, theme)).horizontalAdvance(cell.top);
    if (cell.twoLines)
        need = qMax(need, QFontMetricsF(bottomFont(cell, theme)).horizontalAdvance(cell.bottom));
    // A pixel clear on either side.
    return std::ceil(need) + 2;
}

// Lies between neighbours only, so n columns take n - 1 gaps. shownColumns(), columnWidths() and
// cellAreas() all count on the same value.
constexpr int kCellSpacing = 8;
// The room between a row's box and its cells, at each side.
constexpr int kRowPadding = 16;

} // namespace

ClientItemDelegate::ClientItemDelegate(ClientsModel *source, QAbstractItemView *view)
    : QStyledItemDelegate(view), m_source(source), m_view(view), m_viewport(view->viewport()),
      m_in(new QVariantAnimation(this)), m_out(new QVariantAnimation(this))
{
    // Two separate fades let the row being left return to its plain colour while the new one
    // lights up.
    for (QVariantAnimation *fade : {m_in, m_out}) {
        fade->setDuration(100);
        fade->setEasingCurve(QEasingCurve::InOutQuad);
    }
    m_in->setStartValue(0.0);
    m_in->setEndValue(1.0);
    m_out->setStartValue(1.0);
    m_out->setEndValue(0.0);
    // Each step repaints the whole viewport; paint() then picks the strength by row.
    connect(m_in, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverIn = value.toReal();
        if (m_viewport)
            m_viewport->update();
    });
    connect(m_out, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverOut = value.toReal();
        if (m_viewport)
            m_viewport->update();
    });
    // Without tracking, move events would arrive only while a mouse button is held, and hovering
    // would go unnoticed.
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
}

ClientItemDelegate::~ClientItemDelegate() = default;

// Indexed by column number; a column beyond the list's end counts as needing 0. Setting the needs
// does not repaint or emit anything by itself.
void ClientItemDelegate::setTitleNeeds(const QList<qreal> &needs)
{
    m_titleNeeds = needs;
}

// Gives each column its full need and the least it may shrink to. With a title of 60 and a widest
// text of 140, an ordinary column gets 140 and 60, the balance 140 and 140.
QList<CellRoom> ClientItemDelegate::roomsOf(const QList<int> &columns) const
{
    // Where the width cannot hold every column's widest text, the columns narrow toward their
    // titles' words, which stay whole: the rows' texts are shortened first.
    QList<CellRoom> rooms;
    for (const int column : columns) {
        // value() yields 0 for what is not yet known, so before any row is measured a column needs
        // just its title's width.
        const qreal title = m_titleNeeds.value(column);
        const qreal whole = qMax(title, m_rowNeeds.value(column));
        // A balance is never shortened: drawn in place, it has no smaller size to go down to.
        if (column == kBalanceColumn)
            rooms.append({whole, whole, true});
        else
            rooms.append({whole, title});
    }
    return rooms;
}

QList<int> ClientItemDelegate::shownColumns() const
{
    QList<int> columns;
    for (const Cell &cell : cellsOf(*m_source, -1, m_view))
        columns << cell.column;
    // Where the width cannot hold each column at its least, the columns a person needs least
    // leave, one by one: the last movement, the identity number, the phone, the e-mail.
    const qreal width = m_view->viewport()->width() - 2 * kRowPadding;
    // The least widths plus the gaps between them. Six columns, five at 60 and the balance at 100,
    // need 400 + 40 = 440; in a width of 380 column 4 leaves, and the remaining 340 + 32 = 372
    // fit.
    const auto least = [this](const QList<int> &shown) {
        qreal needed = kCellSpacing * qMax(0, int(shown.size()) - 1);
        for (const CellRoom &room : roomsOf(shown))
            needed += room.least;
        return needed;
    };
    // The name and the balance are not in this list, so they stay however narrow the view is.
    // Removing a column that was not built does nothing.
    for (const int leaving : {4, 1, 3, 2}) {
        if (least(columns) <= width)
            break;
        columns.removeOne(leaving);
    }
    return columns;
}

// The gaps are taken off before the width is shared: 400 for three columns leaves 384. The result
// follows the order of `columns`, and a width smaller than the gaps counts as 0.
QList<qreal> ClientItemDelegate::columnWidths(const QList<int> &columns, qreal width) const
{
    return cellColumnWidths(roomsOf(columns),
                            qMax(0.0, width - kCellSpacing * qMax(0, int(columns.size()) - 1)));
}

// Needs only ever grow here, so columns do not jump back as wide rows scroll away. Every cell the
// view's width class builds is measured, also those of columns dropped for lack of room, so their
// needs stay known.
void ClientItemDelegate::measure(int row) const
{
    const CorvaneTheme &theme = CorvaneTheme::of(m_view);
    if (m_rowNeeds.size() < columnCount)
        m_rowNeeds.resize(columnCount);
    bool grew = false;
    for (const Cell &cell : cellsOf(*m_source, row, m_view)) {
        const qreal need = cellNeed(cell, theme);
        // Strictly greater: painting the same rows again grows nothing and so tells nothing, which
        // keeps a repaint caused by the signal from causing another.
        if (need > m_rowNeeds.at(cell.column)) {
            m_rowNeeds[cell.column] = need;
            grew = true;
        }
    }
    // Told after the drawing under way, once for all the rows it measures.
    if (grew && !m_telling) {
        m_telling = true;
        // The delegate is the call's context, so a call still queued when it is destroyed is
        // discarded.
        QMetaObject::invokeMethod(
            const_cast<ClientItemDelegate *>(this),
            [this] {
                // Cleared before the signal, so that growth measured while its receivers run can
                // queue a new call.
                m_telling = false;
                emit const_cast<ClientItemDelegate *>(this)->columnsChanged();
            },
            Qt::QueuedConnection);
    }
}

QList<QRect> ClientItemDelegate::cellAreas(const QRect &inner) const
{
    const QList<qreal> widths = columnWidths(shownColumns(), inner.width());
    QList<QRect> areas;
    qreal x = inner.left();
    for (const qreal width : widths) {
        // Both edges are rounded and the width is their difference, so rounding errors do not add
        // up. From 16 with two widths of 50.4, the first cell spans 16 to 66 and the second 74 to
        // 125.
        areas.append(QRect(qRound(x), inner.top(), qRound(x + width) - qRound(x), inner.height()));
        x += width + kCellSpacing;
    }
    return areas;
}

QStringList ClientItemDelegate::shortenedTexts(int row) const
{
    const CorvaneTheme &theme = CorvaneTheme::of(m_view);
    // The same insets as in paint(); if one changes, the other must too, or this reports on widths
    // that are not drawn. Only the width matters here.
    const QRect inner = m_view->viewport()->rect().adjusted(kRowPadding, 6, -kRowPadding, -6);
    const QList<Cell> cells = cellsIn(shownColumns(), *m_source, row, m_view);
    const QList<QRect> areas = cellAreas(inner);
    QStringList shortened;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const Cell &cell = cells.at(i);
        // Tests the full text against the cell's width, the same limit that makes paint() elide
        // it. Nothing is measured into the needs, so the answer rests on the rows painted so far.
        if (QFontMetricsF(topFont(cell, theme)).horizontalAdvance(cell.top) > areas.at(i).width())
            shortened << cell.top;
        if (cell.twoLines &&
            QFontMetricsF(bottomFont(cell, theme)).horizontalAdvance(cell.bottom) > areas.at(i).width())
            shortened << cell.bottom;
    }
    return shortened;
}

QStringList ClientItemDelegate::shortenedInSight() const
{
    QStringList shortened;
    const QRect sight = m_view->viewport()->rect();
    // A row only partly in view counts as well.
    for (int row = 0; row < m_view->model()->rowCount(); ++row)
        if (m_view->visualRect(m_view->model()->index(row, 0)).intersects(sight))
            shortened << shortenedTexts(row);
    return shortened;
}

// Full texts of the shown columns, before any shortening; a two-line cell becomes one entry with a
// line break.
QStringList ClientItemDelegate::cellTexts(int row) const
{
    QStringList texts;
    for (const Cell &cell : cellsIn(shownColumns(), *m_source, row, m_view))
        texts << (cell.twoLines ? cell.top + QLatin1Char('\n') + cell.bottom : cell.top);
    return texts;
}

bool ClientItemDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport is compared by its address: the view may be part way through its destruction
    // when its children's last events arrive here, and may no longer be asked for anything.
    if (watched == m_viewport.data()) {
        // Over empty space indexAt() gives an invalid index, which ends the hover just as leaving
        // the viewport does. The event is only observed and goes on to the base class.
        if (event->type() == QEvent::MouseMove)
            hover(m_view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()));
        else if (event->type() == QEvent::Leave)
            hover(QModelIndex());
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void ClientItemDelegate::hover(const QModelIndex &index)
{
    // Moves within one row end here; otherwise each of them would restart the fade.
    if (QPersistentModelIndex(index) == m_hovered)
        return;
    if (m_hovered.isValid()) {
        // Only one leaving row is remembered: crossing quickly from A over B to C lets B fade,
        // while A drops to its plain colour at once.
        m_leaving = m_hovered;
        m_out->stop();
        // Fades out from the strength reached, so a row left at 0.4 goes from 0.4 to 0 without
        // flashing to full. This has to come before m_in restarts, which takes m_hoverIn back to
        // 0.
        m_out->setStartValue(m_hoverIn);
        m_out->start();
    }
    m_hovered = index;
    m_in->stop();
    if (m_hovered.isValid())
        m_in->start();
    if (m_viewport)
        m_viewport->update();
}

QSize ClientItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight};
}

void ClientItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const CorvaneTheme &theme = CorvaneTheme::of(m_view);
    qreal hovered = 0;
    if (index == m_hovered)
        hovered = m_hoverIn;
    else if (index == m_leaving)
        hovered = m_hoverOut;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the antialiased edge inside the row's rectangle.
    const QRectF box = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(Qt::NoPen);
    painter->setBrush(mix(theme.primaryBackground(), theme.alternate(), hovered));
    painter->drawRoundedRect(box, 10, 10);
    if ((option.state & QStyle::State_HasFocus) && appStyle::showsFocusRing(m_view))
        appStyle::paintFocusRing(*painter, box, 10, theme);

    // Must come before the columns are chosen, so that this row's own texts already count in its
    // widths.
    measure(index.row());
    const QList<Cell> cells = cellsIn(shownColumns(), *m_source, index.row(), m_view);
    const QRect inner = option.rect.adjusted(kRowPadding, 6, -kRowPadding, -6);
    const QList<QRect> areas = cellAreas(inner);
    for (int i = 0; i < cells.size(); ++i) {
        const Cell &cell = cells.at(i);
        const QRect area = areas.at(i);
        const Qt::Alignment horizontal = cell.alignment;
        if (!cell.twoLines) {
            painter->setFont(topFont(cell, theme));
            painter->setPen(theme.primaryText());
            painter->drawText(
                area, horizontal | Qt::AlignVCenter,
                QFontMetrics(painter->font()).elidedText(cell.top, Qt::ElideRight, area.width()));
            continue;
        }
        // The first line sits at the bottom of the upper half and the second at the top of the
        // lower, so the pair meets at the cell's middle.
        const QRect upper(area.left(), area.top(), area.width(), area.height() / 2);
        const QRect lower(area.left(), area.top() + area.height() / 2, area.width(), area.height() / 2);
        painter->setFont(topFont(cell, theme));
        painter->setPen(theme.primaryText());
        painter->drawText(upper, horizontal | Qt::AlignBottom,
                          QFontMetrics(painter->font()).elidedText(cell.top, Qt::ElideRight, upper.width()));
        painter->setFont(bottomFont(cell, theme));
        painter->setPen(theme.secondaryText());
        painter->drawText(
            lower, horizontal | Qt::AlignTop,
            QFontMetrics(painter->font()).elidedText(cell.bottom, Qt::ElideRight, lower.width()));
    }
    painter->restore();
}

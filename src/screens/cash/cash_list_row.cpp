/*
 * Lays cells side by side in a box layout and shares the width among those without a fixed one, by
 * setting their stretch factors. tellRooms() measures this row's cells and reports them to the
 * shared CellColumns; placeCells() reads back the room of each column and sets the stretches, and
 * it also runs when the columns signal a change. Columns are matched by a cell's position in the
 * list, so rows that share them must add their cells in the same order. Painting, hover and
 * activation work apart from this layout.
 */
#include "screens/cash/cash_list_row.h"

#include "kit/activation_keys.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "kit/util/cv_money.h"
#include "ui/shared/fit_to_cell.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kStateBarWidth = 5;
// Where the cells start: the titles' a little before the rows', which have their state bar there.
constexpr int kTitlesStart = 12;
constexpr int kRowStart = 16;

QColor toneColor(const CorvaneTheme &theme, appStyle::Tone tone)
{
    switch (tone) {
    case appStyle::Tone::success:
        return theme.success();
    case appStyle::Tone::error:
        return theme.error();
    case appStyle::Tone::primary:
        return theme.primary();
    case appStyle::Tone::alternate:
        return theme.alternate();
    default:
        return theme.secondaryText();
    }
}

} // namespace

CashListRow::CashListRow(Kind kind, QWidget *parent)
    : QFrame(parent), m_kind(kind), m_cells(new QHBoxLayout(this))
{
    m_cells->setContentsMargins(kind == Kind::titles ? kTitlesStart : kRowStart, 6, 12, 6);
    m_cells->setSpacing(6);
    setMinimumHeight(kind == Kind::titles ? 36 : 50);
    // The colours are read from the theme at each paint, so a repaint is enough when it changes.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

CashListRow::~CashListRow()
{
    // Told while the row is whole: the others of its list lay their cells out without it.
    if (m_columns) {
        // Disconnected first, so that a change signalled by forget() does not make this row place
        // its cells while it is going.
        disconnect(m_columns, nullptr, this, nullptr);
        m_columns->forget(this);
    }
}

void CashListRow::addCell(Cell cell)
{
    if (!cell.widget)
        return;
    // A cell made under the row stays as it is: even to the parent it has, setParent() carries
    // a widget that was never shown through that parent's style again.
    if (cell.widget->parentWidget() != this)
        cell.widget->setParent(this);
    if (cell.fixedWidth) {
        cell.widget->setFixedWidth(*cell.fixedWidth);
        m_cells->addWidget(cell.widget, 0);
    } else {
        // With the Ignored policy and no minimum, the text's own size has no say in the width: the
        // stretch alone decides, and a long name cannot push the other cells out.
        cell.widget->setMinimumWidth(0);
        cell.widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // In a narrow window a text breaks between its words (a sector's name, a title, a
        // waiter's name beside her button), and a word still too wide (a figure) is drawn smaller
        // rather than cut.
        if (QLabel *label = textOf(cell.widget))
            fitToCell(label);
        m_cells->addWidget(cell.widget, 1);
    }
    cell.widget->setVisible(m_wide || !cell.wideOnly);
    m_cellList.append(cell);
}

void CashListRow::setColumns(CellColumns *columns)
{
    if (m_columns == columns)
        return;
    if (m_columns)
        disconnect(m_columns, nullptr, this, nullptr);
    m_columns = columns;
    if (m_columns)
        connect(m_columns, &CellColumns::changed, this, &CashListRow::placeCells);
    tellRooms();
}

QLabel *CashListRow::textOf(QWidget *cell)
{
    if (auto *label = qobject_cast<QLabel *>(cell))
        return label;
    // Null when the cell holds no label; a cell with several gives the first one found.
    return cell->findChild<QLabel *>();
}

void CashListRow::tellRooms()
{
    if (!m_columns)
        return;
    QList<CellRoom> rooms;
    // A fixed cell still adds an empty room, which keeps each room's index equal to its cell's
    // index.
    for (const Cell &cell : std::as_const(m_cellList))
        rooms.append(cell.fixedWidth ? CellRoom{} : cellRoomOf(cell.widget, textOf(cell.widget)));
    m_columns->setRooms(this, rooms);
    // Called outright, so this row is placed whether or not its report led to a change signal.
    placeCells();
}

// Gives the shared cells what is left after margins, gaps and fixed cells. A frameless row 800
// wide with eight cells, one of them fixed at 35, leaves 800 - 28 - 35 - 42 = 695 for seven. With
// three cells hidden and a width of 400, it leaves 400 - 28 - 35 - 24 = 313 for four.
void CashListRow::placeCells()
{
    if (!m_columns)
        return;
    QList<int> shared;
    int taken = 0;
    int shown = 0;
    for (qsizetype index = 0; index < m_cellList.size(); ++index) {
        const Cell &cell = m_cellList.at(index);
        // isHidden() looks at the cell's own flag and not at its parents, so this also works
        // before the row is on screen.
        if (cell.widget->isHidden())
            continue;
        ++shown;
        if (cell.fixedWidth)
            taken += *cell.fixedWidth;
        else
            shared.append(int(index));
    }
    const QMargins margins = m_cells->contentsMargins();
    const qreal available = contentsRect().width() - margins.left() - margins.right() - taken -
                            m_cells->spacing() * qMax(0, shown - 1);
    QList<CellRoom> rooms;
    for (const int index : std::as_const(shared))
        rooms.append(m_columns->room(index));
    const QList<qreal> widths = cellColumnWidths(rooms, available);
    // The cells share the width in proportion to these; none is ever wider than the row.
    for (qsizetype at = 0; at < shared.size(); ++at) {
        const int index = m_cells->indexOf(m_cellList.at(shared.at(at)).widget);
        // At least 1, since 0 is the stretch of the fixed cells and would take this cell out of
        // the sharing.
        const int stretch = qMax(1, qRound(widths.at(at)));
        // Set only when it differs: setStretch() invalidates the layout, which posts a
        // LayoutRequest, and event() answers that by coming back here. Without the comparison the
        // row would lay itself out endlessly.
        if (index >= 0 && m_cells->stretch(index) != stretch)
            m_cells->setStretch(index, stretch);
    }
}

bool CashListRow::event(QEvent *event)
{
    // A cell's text changed (a waiter's name read from the cache), or the row took its fonts.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show ||
        event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        tellRooms();
    return QFrame::event(event);
}

void CashListRow::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A new width changes only the space to share, so the cells' needs are not reported again.
    placeCells();
}

void CashListRow::setStateTone(appStyle::Tone tone)
{
    m_stateTone = tone;
    update();
}

void CashListRow::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    for (const Cell &cell : std::as_const(m_cellList))
        cell.widget->setVisible(m_wide || !cell.wideOnly);
    // The room and the gaps of hidden cells go to those that stay, so the shares are worked out
    // anew.
    placeCells();
}

// Counts hidden cells too, so a page can ask a narrow row whether it could be wide. With one cell
// fixed at 35, seven columns whose least is 50 and seven gaps of 6, the cells need 427; a
// frameless row then holds them from a width of 455, which adds the margins of 16 and 12.
bool CashListRow::holdsEveryCell(std::optional<int> width) const
{
    if (!m_columns)
        return true;
    qreal needed = 0;
    for (qsizetype index = 0; index < m_cellList.size(); ++index) {
        const Cell &cell = m_cellList.at(index);
        needed += cell.fixedWidth ? *cell.fixedWidth : m_columns->room(index).least;
    }
    const QMargins margins = m_cells->contentsMargins();
    needed += m_cells->spacing() * qMax(0, int(m_cellList.size()) - 1);
    const int frame = this->width() - contentsRect().width();
    // The rows' cells start further in than the titles': it is the rows that must hold them.
    return needed <= width.value_or(this->width()) - frame - kRowStart - margins.right();
}

void CashListRow::setAction(std::function<void()> action)
{
    // An empty action takes the focus and the hand cursor away again.
    m_action = std::move(action);
    setFocusPolicy(m_action ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(m_action ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QLabel *CashListRow::text(const QString &content, QWidget *parent, appStyle::Tone tone)
{
    auto *label = new QLabel(content, parent);
    appStyle::setText(label, appStyle::Text::bodyMedium, tone);
    label->setWordWrap(false);
    return label;
}

QLabel *CashListRow::title(const QString &content, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    appStyle::setText(label, appStyle::Text::labelMedium, appStyle::Tone::secondaryText);
    return label;
}

QLabel *CashListRow::moment(const QString &isoText, QWidget *parent)
{
    const std::optional<QDateTime> local = stringToDateTimeLocal(isoText);
    const QString es = QStringLiteral("es");
    // The line break is added even without a moment, so the cell keeps its two lines.
    return text(dateTimeFormat(QStringLiteral("dd/MM/yy"), local, es) + QLatin1Char('\n') +
                    dateTimeFormat(QStringLiteral("HH:mm:ss"), local, es),
                parent);
}

QLabel *CashListRow::signedAmount(double amount, appStyle::Tone positive, appStyle::Tone zero,
                                  appStyle::Tone negative, QWidget *parent)
{
    // For a count's difference, -20 takes the error tone, 0 the secondary text and 20 the success
    // tone.
    const int sign = CvMoney::signOf(amount);
    const appStyle::Tone tone = sign > 0 ? positive : (sign < 0 ? negative : zero);
    return text(CvMoney::displayTextOf(amount), parent, tone);
}

void CashListRow::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    QColor fill = m_kind == Kind::titles ? theme.alternate() : theme.secondaryBackground();
    // Titles do not react to the pointer; they have the alternate colour already.
    if (m_kind == Kind::row && m_hovered)
        fill = theme.alternate();
    painter.fillPath(shape, fill);
    if (m_stateTone) {
        // Clipped to the rounded box, so the square bar follows its corners.
        painter.setClipPath(shape);
        painter.fillRect(QRect(0, 0, kStateBarWidth, height()), toneColor(theme, *m_stateTone));
    }
    if (hasFocus() && appStyle::showsFocusRing(this)) {
        // The clip set for the bar would also cut the ring, so it is lifted first.
        painter.setClipping(false);
        appStyle::paintFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 8, theme);
    }
}

void CashListRow::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    m_hovered = true;
    update();
}

void CashListRow::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    m_hovered = false;
    update();
}

void CashListRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts on the release, and only inside the row: dragging out before letting go cancels the
    // press.
    if (m_action && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        m_action();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void CashListRow::keyPressEvent(QKeyEvent *event)
{
    if (m_action && isActivationKey(*event)) {
        m_action();
        return;
    }
    // Other keys go on to the base class, which leaves them to the parent widgets.
    QFrame::keyPressEvent(event);
}

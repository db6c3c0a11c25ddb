#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

struct CellRoom;

class ClientsModel;
class QAbstractItemView;
class QVariantAnimation;

// One row of the clients page: a rounded box on the page's background that takes the alternate
// colour under the pointer (over 100 ms), with the client's name over the surname, the identity
// number, e-mail and phone (from 479 wide), the last movement's date over its relative time
// (from 767 wide) and the balance; where the width does not hold them all, the last movement, the
// identity number, the phone and the e-mail leave in that order. The columns shown share the width by what
// they hold: each at least as wide as its title's widest word and the widest text drawn in it so far, the
// rest shared alike (the bar of titles above lays its titles out at the same widths); only where the width
// cannot hold every column so is a text shortened with "…", the columns of words narrowing toward their
// titles' words, which stay whole. The balance is a column of figures: it keeps the room its widest figure
// needs, and the names, e-mails and phones give theirs first.
//
// The rows are painted, not built as widgets: an empty search lists every client of the
// company, tens of thousands in a large one, and only those in sight are drawn.
class ClientItemDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientItemDelegate)

public:
    static constexpr int rowHeight = 60;

    ClientItemDelegate(ClientsModel *source, QAbstractItemView *view);
    ~ClientItemDelegate() override;

    static constexpr int columnCount = 6;

    // The texts of a row's cells as drawn at the view's width, start to end, two-line cells
    // joined with a line break.
    QStringList cellTexts(int row) const;
    // The texts of a row that are drawn shortened with "…" at the view's width.
    QStringList shortenedTexts(int row) const;
    // Those of the rows in sight, for what checks that nothing a person must read is cut.
    Q_INVOKABLE QStringList shortenedInSight() const;
    // What each column's title needs (its widest word), by column.
    void setTitleNeeds(const QList<qreal> &needs);
    // The widths of the columns shown (by their index, 0 to columnCount - 1) sharing `width`.
    QList<qreal> columnWidths(const QList<int> &columns, qreal width) const;
    // The columns shown at the view's width, start to end: those of its width class, but for
    // those that leave where the width cannot hold every one at its least.
    QList<int> shownColumns() const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    // A column needs more room than it had: the titles and the rows are laid out again.
    void columnsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hover(const QModelIndex &index);
    // Widens what a column needs to hold the cells of `row`; tells once when it grew.
    void measure(int row) const;
    // Where each cell shown stands inside a row's box `inner`.
    QList<QRect> cellAreas(const QRect &inner) const;
    // What the cells of `columns` need, by the widest text drawn in each and its title.
    QList<CellRoom> roomsOf(const QList<int> &columns) const;

    ClientsModel *m_source;
    QAbstractItemView *m_view;
    QPointer<QWidget> m_viewport;
    QPersistentModelIndex m_hovered;
    QPersistentModelIndex m_leaving;
    qreal m_hoverIn = 0;
    qreal m_hoverOut = 0;
    QVariantAnimation *m_in;
    QVariantAnimation *m_out;
    QList<qreal> m_titleNeeds;
    mutable QList<qreal> m_rowNeeds;
    mutable bool m_telling = false;
};

#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

class ClientsModel;
class QAbstractItemView;
class QVariantAnimation;

// One row of the clients page: a rounded box on the page's background that takes the alternate
// colour under the pointer (over 100 ms), with the client's name over the surname, the identity
// number, e-mail and phone (from 479 wide), the last movement's date over its relative time
// (from 767 wide) and the balance. Every column shown takes an equal share of the width.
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

    // The texts of a row's cells as drawn at the view's width, start to end, two-line cells
    // joined with a line break.
    QStringList cellTexts(int row) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hover(const QModelIndex &index);

    ClientsModel *m_source;
    QAbstractItemView *m_view;
    QPointer<QWidget> m_viewport;
    QPersistentModelIndex m_hovered;
    QPersistentModelIndex m_leaving;
    qreal m_hoverIn = 0;
    qreal m_hoverOut = 0;
    QVariantAnimation *m_in;
    QVariantAnimation *m_out;
};

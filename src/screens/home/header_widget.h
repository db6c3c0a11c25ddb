#pragma once

#include <QFrame>
#include <QStringList>

class QLabel;

// The column-header bar of a table: one caption per column, each an equal share of the width
// unless the table gives the columns other shares; the first aligned to the start, the last to
// the end, those between centred.
class HeaderWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeaderWidget)

public:
    explicit HeaderWidget(const QStringList &titles, QWidget *parent = nullptr);

    // The alignment of caption `index` of `count`.
    static Qt::Alignment captionAlignment(int index, int count);
    QList<QLabel *> captions() const { return m_captions; }
    // The columns' widths in proportion to `shares`, one per caption.
    void setColumnShares(const QList<int> &shares);

private:
    QList<QLabel *> m_captions;
};

#pragma once

#include "backend/schema/structs/balance_history_struct.h"

#include <QFrame>

class QLabel;

// One movement of a client's balance in the history list: an arrow up and to the right in the
// success colour for a credit (down and to the left in the error colour otherwise), the date
// over the time, the concept over the detail (wide windows only), and the amount, coloured by
// its sign, over the balance after it. A press, Enter or Space opens the movement.
class BalanceHistoryItemWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BalanceHistoryItemWidget)

public:
    explicit BalanceHistoryItemWidget(BalanceHistoryStruct movement, QWidget *parent = nullptr);
    ~BalanceHistoryItemWidget() override;

    const BalanceHistoryStruct &movement() const { return m_movement; }
    // The texts shown, in order: date, time, concept, detail, amount, balance.
    QStringList shownTexts() const;
    bool showsDetail() const;
    QLabel *amountLabel() const { return m_amount; }

signals:
    void activated(const BalanceHistoryStruct &movement);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void placeDetail();

    BalanceHistoryStruct m_movement;
    QLabel *m_arrow;
    QLabel *m_date;
    QLabel *m_time;
    QLabel *m_concept;
    QLabel *m_detail;
    QLabel *m_amount;
    QLabel *m_balance;
    qreal m_hover = 0; // 0 at rest, 1 under the pointer
    class QVariantAnimation *m_fade;
};

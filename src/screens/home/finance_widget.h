#pragma once

#include <QFrame>

class QLabel;

// An amount card: a rising-trend icon beside a title and, under it, one money figure in large
// type. It is as wide as its figure needs; where its row is narrower, it takes the row's width and
// draws the figure smaller, down to the smallest readable size, so that the figure stays whole.
class FinanceWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FinanceWidget)

public:
    FinanceWidget(const QString &title, double amount, QWidget *parent = nullptr);

    // Shows another amount (0 for one that is missing).
    void setAmount(double amount);

    QString title() const;
    QString amountText() const;

private:
    QLabel *m_title;
    QLabel *m_amount;
};

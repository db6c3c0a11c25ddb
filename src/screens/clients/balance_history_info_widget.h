#pragma once

#include "backend/schema/structs/balance_history_struct.h"

#include <QCoroTask>
#include <QFrame>

class CorvaneIconButton;
class CvSession;
class QLabel;

// "Información de la transacción": one movement of a client's balance as its opener read it
// (identifier with a copy button, when, amount coloured by its sign, concept and detail, the
// balance before and after it) and the way to its order's detail sheet. It reads and changes
// nothing itself.
class BalanceHistoryInfoWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BalanceHistoryInfoWidget)

public:
    BalanceHistoryInfoWidget(CvSession &session, BalanceHistoryStruct movement, QWidget *parent = nullptr);
    ~BalanceHistoryInfoWidget() override;

    // Shows the dialog centred over `parent`'s window (a press outside closes it) and completes
    // when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, BalanceHistoryStruct movement);

    // The texts shown: identifier line, date line, relative time, amount, concept, detail,
    // before, after.
    QStringList shownTexts() const;
    QLabel *amountLabel() const { return m_amount; }
    CorvaneIconButton *copyButton() const { return m_copy; }
    CorvaneIconButton *orderButton() const { return m_order; }
    CorvaneIconButton *closeButton() const { return m_close; }

private:
    QCoro::Task<> copyId();
    QCoro::Task<> openOrder();

    CvSession &m_session;
    BalanceHistoryStruct m_movement;
    QLabel *m_id;
    QLabel *m_date;
    QLabel *m_relative;
    QLabel *m_amount;
    QLabel *m_concept;
    QLabel *m_detail;
    QLabel *m_before;
    QLabel *m_after;
    CorvaneIconButton *m_copy;
    CorvaneIconButton *m_order;
    CorvaneIconButton *m_close;
};

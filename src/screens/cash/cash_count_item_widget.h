#pragma once

#include "backend/schema/structs/cash_counts_struct.h"
#include "kit/util/busy_action.h"

#include <QWidget>

class CashListRow;
class CvSession;

// One cash count of the "Arqueos" list: number, register, opening and closing times, the
// system's total, the counted total and the difference (wide windows), and the state, with a bar
// at its start in the success colour once closed. A press opens the count's details; when they
// close, for whatever reason, the row runs `onChanged` (the page reloads its counts).
class CashCountItemWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CashCountItemWidget)

public:
    CashCountItemWidget(CvSession &session, CashCountsStruct count, CvAsyncAction onChanged,
                        QWidget *parent = nullptr);
    ~CashCountItemWidget() override;

    // The column titles the rows stand under.
    static CashListRow *titles(QWidget *parent = nullptr);

    const CashCountsStruct &count() const { return m_count; }
    bool isClosed() const { return !m_count.closedAt().isEmpty(); }
    CashListRow *row() const { return m_row; }
    void setWide(bool wide);
    // Opens the details and waits until they close, then runs `onChanged`.
    QCoro::Task<> openDetails();

private:
    CvSession &m_session;
    CashCountsStruct m_count;
    CvAsyncAction m_onChanged;
    CashListRow *m_row;
};

#pragma once

#include "kit/util/cv_money.h"

#include <QList>
#include <QString>

class VwCashCountDetailsStruct;

// What a cash count's system side is made of: its money lines (the view vw_cash_count_details,
// one line per payment line of its orders and per manual movement) summed per payment method and,
// within a method, per movement type, apart for income (lines above 0) and expenses (lines below
// 0). Lines of exactly 0 count nowhere. Every sum is exact money.
//
// The count row's income and expenses are the sums of the same lines, so each side's method
// lines add up to the figure above them. Change given back on a sale is a negative line of the
// company's change method: it shows as an expense line of its own ("Vuelto"), beside the cash
// that came in, rather than taken off the cash line, where the header and its lines would not
// agree.
// Lines keep the order in which their method (or type) first appears.
struct CashCountBreakdown {
    struct TypeLine {
        QString movementType;
        CvMoney amount;
        bool operator==(const TypeLine &) const = default;
    };
    struct MethodLine {
        QString paymentMethodId;
        QString paymentMethodName; // as the view names it on the method's first line
        CvMoney amount;
        QList<TypeLine> types;
        bool operator==(const MethodLine &) const = default;
    };

    QList<MethodLine> income;
    QList<MethodLine> egress;

    // What each side's lines add up to (the expenses as a negative amount).
    CvMoney incomeTotal() const;
    CvMoney egressTotal() const;
};

// Absent amounts count as 0.
CashCountBreakdown cashCountBreakdown(const QList<VwCashCountDetailsStruct> &rows);

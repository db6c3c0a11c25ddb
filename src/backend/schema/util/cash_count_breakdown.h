#pragma once

#include "corvane/util/cv_money.h"

#include <QList>
#include <QString>

class PaymentMethodsStruct;
class VwCashCountDetailsStruct;

// What a cash count's system side is made of: its money lines (the view vw_cash_count_details,
// one line per payment line of its orders and per manual movement) summed per payment method and,
// within a method, per movement type, apart for income (lines above 0) and expenses (lines below
// 0). Lines of exactly 0 count nowhere. Every sum is exact money.
//
// Change given back on a sale is a negative line of the company's change method (the first
// payment method of the company marked is_change). It left the drawer of the cash method the
// order was paid with, so it is netted into that method's income (and its "Venta" line): the
// cash method of the first income line of the same order, or, for a line that names no such
// order, the first cash method that has income. It never shows as an expense of its own, and
// with no cash income it shows nowhere. Taking it out of every cash method would count the same
// change once per drawer.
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
};

// `methods` are the cached payment methods: a method is cash when its first cached record says so
// (a method not in the cache is not cash); the change method is the first of `companyId` marked
// is_change (none when the company has none). Absent amounts count as 0.
CashCountBreakdown cashCountBreakdown(const QList<VwCashCountDetailsStruct> &rows,
                                      const QList<PaymentMethodsStruct> &methods, const QString &companyId);

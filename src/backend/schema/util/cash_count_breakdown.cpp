#include "backend/schema/util/cash_count_breakdown.h"

#include "backend/schema/structs/payment_methods_struct.h"
#include "backend/schema/structs/vw_cash_count_details_struct.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

CvMoney amountOf(const VwCashCountDetailsStruct &row)
{
    return CvMoney::fromBackendNumber(row.amount()).value_or(CvMoney());
}

// The method lines of the rows whose amount `keep` accepts, each with its type lines, in the
// order of first appearance.
template <typename Keep>
QList<CashCountBreakdown::MethodLine> linesOf(const QList<VwCashCountDetailsStruct> &rows,
                                              const QList<CvMoney> &amounts, Keep keep)
{
    QList<CashCountBreakdown::MethodLine> lines;
    QHash<QString, qsizetype> methodAt;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const VwCashCountDetailsStruct &row = rows.at(index);
        const CvMoney amount = amounts.at(index);
        if (!keep(row, amount))
            continue;
        const QString methodId = row.paymentMethodId();
        auto found = methodAt.constFind(methodId);
        if (found == methodAt.cend()) {
            found = methodAt.insert(methodId, lines.size());
            lines.append({methodId, row.paymentMethodName(), CvMoney(), {}});
        }
        CashCountBreakdown::MethodLine &line = lines[*found];
        line.amount += amount;
        const QString type = row.movementType();
        auto typeLine =
            std::find_if(line.types.begin(), line.types.end(),
                         [&type](const CashCountBreakdown::TypeLine &t) { return t.movementType == type; });
        if (typeLine == line.types.end())
            line.types.append({type, amount});
        else
            typeLine->amount += amount;
    }
    return lines;
}

} // namespace

CashCountBreakdown cashCountBreakdown(const QList<VwCashCountDetailsStruct> &rows,
                                      const QList<PaymentMethodsStruct> &methods, const QString &companyId)
{
    QString changeMethod;
    bool hasChangeMethod = false;
    QSet<QString> seen;
    QSet<QString> cashMethods;
    for (const PaymentMethodsStruct &method : methods) {
        if (!hasChangeMethod && method.companyId() == companyId && method.isChange()) {
            changeMethod = method.paymentMethodId();
            hasChangeMethod = true;
        }
        // The first cached record of an identifier decides.
        if (seen.contains(method.paymentMethodId()))
            continue;
        seen.insert(method.paymentMethodId());
        if (method.isCash())
            cashMethods.insert(method.paymentMethodId());
    }

    const auto isChange = [&](const VwCashCountDetailsStruct &row) {
        return hasChangeMethod && row.paymentMethodId() == changeMethod;
    };
    // Each amount is read once: reading a backend number as money is the costly part.
    QList<CvMoney> amounts;
    amounts.reserve(rows.size());
    for (const VwCashCountDetailsStruct &row : rows)
        amounts.append(amountOf(row));

    CashCountBreakdown breakdown;
    breakdown.income = linesOf(
        rows, amounts, [](const VwCashCountDetailsStruct &, CvMoney amount) { return amount > CvMoney(); });
    breakdown.egress = linesOf(rows, amounts, [&](const VwCashCountDetailsStruct &row, CvMoney amount) {
        return amount < CvMoney() && !isChange(row);
    });

    // Which cash method each order was paid with: its first cash income line.
    QHash<QString, QString> cashOfOrder;
    QString firstCashIncome;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const VwCashCountDetailsStruct &row = rows.at(index);
        if (!(amounts.at(index) > CvMoney()) || !cashMethods.contains(row.paymentMethodId()))
            continue;
        if (firstCashIncome.isEmpty())
            firstCashIncome = row.paymentMethodId();
        if (!row.orderId().isEmpty() && !cashOfOrder.contains(row.orderId()))
            cashOfOrder.insert(row.orderId(), row.paymentMethodId());
    }
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const VwCashCountDetailsStruct &row = rows.at(index);
        if (!isChange(row))
            continue;
        const QString target = cashOfOrder.value(row.orderId(), firstCashIncome);
        auto line = std::find_if(
            breakdown.income.begin(), breakdown.income.end(),
            [&target](const CashCountBreakdown::MethodLine &l) { return l.paymentMethodId == target; });
        if (target.isEmpty() || line == breakdown.income.end())
            continue;
        const CvMoney change = amounts.at(index);
        line->amount += change;
        for (CashCountBreakdown::TypeLine &type : line->types)
            if (type.movementType == QStringLiteral("Venta"))
                type.amount += change;
    }
    return breakdown;
}

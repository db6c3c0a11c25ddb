/*
 * Splits a cash count's money lines into income and expenses and sums each side per payment method
 * and movement type. cashCountBreakdown first converts the amounts, then passes the same rows and
 * amounts to linesOf twice with opposite filters. The two lists are matched by index, so they must
 * stay equally long and in the same order.
 */
#include "backend/schema/util/cash_count_breakdown.h"

#include "backend/schema/structs/vw_cash_count_details_struct.h"

#include <QHash>

#include <algorithm>

namespace {

// A number that cannot be read as money becomes 0, which both filters then reject.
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
    // Maps a method's identifier to its index in lines, not to a pointer, because appending may
    // move the elements.
    QHash<QString, qsizetype> methodAt;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const VwCashCountDetailsStruct &row = rows.at(index);
        const CvMoney amount = amounts.at(index);
        if (!keep(row, amount))
            continue;
        const QString methodId = row.paymentMethodId();
        auto found = methodAt.constFind(methodId);
        if (found == methodAt.cend()) {
            // The size before the append is the index the new line is about to get.
            found = methodAt.insert(methodId, lines.size());
            lines.append({methodId, row.paymentMethodName(), CvMoney(), {}});
        }
        CashCountBreakdown::MethodLine &line = lines[*found];
        line.amount += amount;
        const QString type = row.movementType();
        // Types are searched within this method only. Cash sales of 100 and 30 with a card sale of
        // 50 give cash 130 and card 50.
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

CvMoney CashCountBreakdown::incomeTotal() const
{
    CvMoney total;
    for (const MethodLine &line : income)
        total += line.amount;
    return total;
}

CvMoney CashCountBreakdown::egressTotal() const
{
    CvMoney total;
    for (const MethodLine &line : egress)
        total += line.amount;
    return total;
}

CashCountBreakdown cashCountBreakdown(const QList<VwCashCountDetailsStruct> &rows)
{
    // Each amount is read once: reading a backend number as money is the costly part.
    QList<CvMoney> amounts;
    amounts.reserve(rows.size());
    for (const VwCashCountDetailsStruct &row : rows)
        amounts.append(amountOf(row));

    CashCountBreakdown breakdown;
    // Strict comparisons on both sides leave zero out. A cash row of -20 lands in egress and does
    // not reduce the cash income line.
    breakdown.income = linesOf(
        rows, amounts, [](const VwCashCountDetailsStruct &, CvMoney amount) { return amount > CvMoney(); });
    breakdown.egress = linesOf(
        rows, amounts, [](const VwCashCountDetailsStruct &, CvMoney amount) { return amount < CvMoney(); });
    return breakdown;
}

/*
 * Holds reported figures against the rows behind them, leaving the comparison to SQL and returning
 * text a test can print. An empty result means agreement, so a refused call or a failed query has
 * to come back as text too.
 */
#include "metric_checks.h"

#include "database.h"
#include "sales_company.h"

#include <QJsonObject>

QString metricsDiffer(const SalesCompany &c, const QString &period, const QString &from, const QString &to)
{
    const auto reply = c.send("POST", QStringLiteral("/rest/v1/rpc/fn_metrics"),
                              {{QStringLiteral("p_branch_id"), c.branchId},
                               {QStringLiteral("period_filter"), period},
                               {QStringLiteral("start_date"), from},
                               {QStringLiteral("end_date"), to}});
    if (reply.status != 200)
        return QStringLiteral("%1: %2").arg(period, describe(reply));
    const QString answer = QString::fromUtf8(reply.body);
    // The answer is an array whose first element is compared. As jsonb, key order and trailing
    // zeros don't count: 1800.0 equals 1800.00.
    const QJsonObject row =
        Database::instance()
            .rows(QStringLiteral(
                      "select ($1::jsonb -> 0) = app.metrics_of_rows($2::uuid, p.from_at, p.to_at)::jsonb "
                      "as same, app.metrics_of_rows($2::uuid, p.from_at, p.to_at)::text as expected "
                      "from app.period_bounds($3, $4, $5) p"),
                  {answer, c.branchId, period, from, to})
            .at(0)
            .toObject();
    // A null comparison or no row at all also reads as false, and then the text below carries the
    // database's error.
    if (row.value(QStringLiteral("same")).toBool())
        return {};
    return QStringLiteral("%1 %2 %3\n  answered %4\n  the rows %5 %6")
        .arg(period, from, to, answer, row.value(QStringLiteral("expected")).toString(),
             Database::instance().error());
}

QStringList figureFindings(const QString &branchId)
{
    Database &db = Database::instance();
    const QJsonArray rows =
        db.rows(QStringLiteral(
                    "select concat_ws(' ', figure, kind, order_id, key, to_char(moment at time zone 'UTC', "
                    "'YYYY-MM-DD HH24:MI:SS')) || ': kept ' || concat_ws('/', kept_n, kept_amount, kept_qty) "
                    "|| ' plain ' || concat_ws('/', plain_n, plain_amount, plain_qty) as line "
                    "from app.check_figures($1::uuid)"),
                {branchId});
    // Checked before the rows, because a query that failed without rows would otherwise look like
    // a check that found nothing.
    if (!db.error().isEmpty())
        return {QStringLiteral("the check did not run: ") + db.error()};
    QStringList lines;
    for (const QJsonValue &row : rows)
        lines << row.toObject().value(QStringLiteral("line")).toString();
    return lines;
}

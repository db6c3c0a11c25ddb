/*
 * Reads one variant's history from the backend and turns its rows into table cells, chart values
 * and axis labels. `load` stores the rows and sets the loaded flag before it emits
 * `loadedChanged`, so a listener finds both ready. The formatting functions are static and work
 * only on what they are passed.
 */
#include "screens/menu/product_variant_history_model.h"

#include "actions/cache_actions.h"
#include "actions/error_actions.h"
#include "backend/api_requests/api_calls/menu_management_group.h"
#include "backend/schema/util/record_rows.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "kit/util/cv_money.h"
#include "session/cv_session.h"

#include <QLocale>
#include <QPointer>

ProductVariantHistoryModel::ProductVariantHistoryModel(CvSession &session,
                                                       ProductVariantsStruct productVariant, QObject *parent)
    : CorvaneModel(parent), m_session(session), m_productVariant(std::move(productVariant))
{
}

QCoro::Task<> ProductVariantHistoryModel::load()
{
    // The model or the session may be destroyed while this coroutine waits. The session is held by
    // a local reference, so a refusal can still be reported after the model has gone, without
    // reading `m_session`.
    QPointer<ProductVariantHistoryModel> self(this);
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    GetProductVariantHistoryCall::Args args;
    args.productVariantId = m_productVariant.productVariantId();
    const ApiCallResponse answer =
        co_await MenuManagmentGroup::getProductVariantHistoryCall.call(session.api(), args);
    if (alive && !answer.succeeded())
        co_await checkApiError(session, answer);
    // Placed after both waits, because the model can also go during the error check; members are
    // touched only below this.
    if (!self)
        co_return;
    m_rows = answer.succeeded() ? recordsFromRows<ProductVariantHistoryStruct>(answer.jsonBody)
                                : QList<ProductVariantHistoryStruct>();
    m_loaded = true;
    emit loadedChanged();
}

QStringList ProductVariantHistoryModel::cells(const ProductVariantHistoryStruct &row)
{
    const QString locale = QStringLiteral("es");
    const std::optional<QDateTime> at =
        row.hasCreatedAt() ? stringToDateTimeLocal(row.createdAt()) : std::optional<QDateTime>();
    const QString date = dateTimeFormat(QStringLiteral("dd/MM/yy"), at, locale) + QLatin1Char('\n') +
                         dateTimeFormat(QStringLiteral("HH:mm:ss"), at, locale);
    return {
        date,
        QString::number(row.productVariantNumber()),
        row.productVariantName(),
        row.description(),
        CvMoney::displayTextOf(row.price()),
        row.isActive() ? QStringLiteral("Activo") : QStringLiteral("Inactivo"),
    };
}

// No row is skipped, even one without a time, so each position here matches the same row in
// `priceValues`.
QVariantList ProductVariantHistoryModel::timeValues(const QList<ProductVariantHistoryStruct> &rows)
{
    QVariantList values;
    values.reserve(rows.size());
    for (const ProductVariantHistoryStruct &row : rows)
        values.append(row.createdAt());
    return values;
}

QVariantList ProductVariantHistoryModel::priceValues(const QList<ProductVariantHistoryStruct> &rows)
{
    QVariantList values;
    values.reserve(rows.size());
    for (const ProductVariantHistoryStruct &row : rows)
        values.append(row.price());
    return values;
}

QString ProductVariantHistoryModel::priceAxisLabel(double value)
{
    // The 'f' format keeps large values out of exponent notation, and the shortest precision adds
    // no padding zeros: 1000 gives "1000" and then "1000.0", while 12.5 stays "12.5".
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

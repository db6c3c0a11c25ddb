#include "custom_functions.h"

#include "cv_money.h"
#include "ordered_json.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <utility>

namespace {

// Tested in this order; the first constraint named in the message decides. The invited-user
// constraint comes before the user one because the user constraint's name occurs inside it. A
// sector deleted while it has tables is refused with the constraint followed by the table that
// still refers to it (a table written for a missing sector names the constraint alone): that
// refusal says what to do first.
const std::pair<const char *, const char *> kConstraintTexts[] = {
    {"category_name_uq", "Ya existe una categoría con el nombre ingresado."},
    {"subcategories_name_uq", "Ya existe una subcategoría con el nombre ingresado."},
    {"product_name_uq", "Ya existe un producto con el nombre ingresado."},
    {"product_variant_name_uq", "Ya existe una variante de un producto con el nombre ingresado."},
    {"company_tax_identification", "Ya existe una empresa con el identificador tributario ingresado."},
    {"branch_name_uq", "Ya existe una sucursal con el nombre ingresado."},
    {"branch_number_uq", "Ya existe un número de sucursal con el número ingresado."},
    {"cash_registers_name_uq", "Ya existe una caja con el nombre ingresado."},
    {"payment_method_name_uq", "Ya existe una método de pago con el nombre ingresado."},
    {"shift_name_uq", "Ya existe un turno con el nombre ingresado."},
    {"user_role_uq", "Ya existe una sucursal y rol asociado al usuario."},
    {"invited_user_national_identity_number_uq",
     "Ya existe un usuario invitado con el número de identificación nacional ingresado."},
    {"user_national_identity_number_uq", "El número nacional de identidad ya se encuentra en uso."},
    {"role_name_uq", "Ya existe un rol con el nombre ingresado."},
    {"CASH_COUNTS__CASH_REGISTERS_fk",
     "No es posible realizar la acción porque la caja tiene datos relacionados con un arqueo de caja."},
    {"CASH_REGISTERS__SECTORS_fk",
     "No es posible realizar la acción porque el sector tiene datos relacionados con una caja."},
    {"\"TABLES__SECTORS_fk\" on table \"TABLES\"",
     "No es posible eliminar el sector porque todavía tiene mesas. Elimine primero sus mesas desde \"Editar "
     "mapa de mesas\" y vuelva a intentarlo."},
    {"TABLES__SECTORS_fk",
     "No es posible realizar la acción porque el sector tiene datos relacionados con una mesa."},
    {"ORDERS__USER_ROLES_fk",
     "No es posible realizar la acción porque el usuario tiene datos relacionados con un orden."},
    // What else a person can meet: a table renumbered to a taken number, or moved onto another's
    // place meanwhile; an order opened on a table whose running order another device opened at the
    // same moment; a client's identity number already given to another; a second count opened on a
    // register; an invoice number taken by another invoice at the same moment.
    {"table_number_uq", "Ya existe una mesa con el número ingresado en este sector."},
    {"table_position_uq", "Ya hay otra mesa en ese lugar del mapa."},
    {"orders_running_table_uq", "La mesa ya tiene una orden en curso."},
    {"client_national_identity_number_uq",
     "Ya existe un cliente con el número de identificación nacional ingresado."},
    {"cash_count_open_uq", "La caja ya tiene un arqueo de caja abierto."},
    {"arg_invoice_number_uq", "Otra factura tomó el mismo número en ese momento; vuelva a intentarlo."},
};

// A JSON null and an absent member are the same "no value" when rows are compared.
bool sameValue(const QJsonValue &a, const QJsonValue &b)
{
    const bool aNone = a.isNull() || a.isUndefined();
    const bool bNone = b.isNull() || b.isUndefined();
    if (aNone || bNone)
        return aNone && bNone;
    if (a.isDouble() && b.isDouble())
        return a.toDouble() == b.toDouble();
    return a == b;
}

QByteArray identityOf(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QByteArrayLiteral("null");
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

std::optional<QDateTime> parseIsoDateTime(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"                         // date
                       "(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?" // time
                       "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));              // zone
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // Fractions come with up to microseconds (or more); milliseconds are kept.
    const int msec = m.captured(7).isEmpty() ? 0 : (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(hour, minute, second, msec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    const QString zone = m.captured(8).trimmed();
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) == 0)
        return QDateTime(date, time, Qt::UTC).toLocalTime();
    const int sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
    const int offsetHours = m.captured(10).toInt();
    const int offsetMinutes = m.captured(11).isEmpty() ? 0 : m.captured(11).toInt();
    const int offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
}

} // namespace

std::optional<QString> constraintText(const OrderedJson &body)
{
    if (!body.isObject())
        return std::nullopt;
    // The database names the constraint in the message; a backend that words the message itself
    // keeps the name in the details or the hint.
    for (const char *part : {"message", "details", "hint"}) {
        const OrderedJson named = body.value(QLatin1String(part));
        if (!named.isString())
            continue;
        const QString text = named.toString();
        for (const auto &[constraint, spanish] : kConstraintTexts) {
            if (text.contains(QLatin1String(constraint), Qt::CaseSensitive))
                return QString::fromUtf8(spanish);
        }
    }
    return std::nullopt;
}

QString errorMessagesSupabase(const OrderedJson &body)
{
    return constraintText(body).value_or(QString::fromUtf8(body.toCompactJson()));
}

QString errorMessagesSupabase(const QJsonObject &body)
{
    return errorMessagesSupabase(OrderedJson::fromQJsonValue(body));
}

double addition(const QList<double> &values)
{
    // Amounts of whole cents are added as cents, so that 0.1 + 0.2 gives 0.3 and a long column
    // of amounts does not drift by a cent. A list holding anything finer (or not a finite
    // number) is not money and is added as plain numbers.
    double plainSum = 0;
    CvMoney sum;
    bool allCents = true;
    for (const double v : values) {
        plainSum += v;
        const auto amount = CvMoney::fromBackendNumber(v);
        if (!amount || amount->toDouble() != v)
            allCents = false;
        else
            sum += *amount;
    }
    return allCents ? sum.toDouble() : plainSum;
}

std::optional<QDateTime> stringToDateTimeLocal(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    if (auto parsed = parseIsoDateTime(*text))
        return parsed;
    return parseIsoDateTime(QStringLiteral("1970-01-01T") + *text);
}

QString stringListToString(const QStringList &texts)
{
    return texts.join(QLatin1Char(','));
}

bool containsSubstring(const QString &text, const QString &part)
{
    return text.contains(part, Qt::CaseSensitive);
}

double parseStringToDouble(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch())
        return 0;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

qint64 parseStringToInt(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^\\s*([+-]?\\d+)\\s*$"));
    static const QRegularExpression hexadecimal(QStringLiteral("^\\s*([+-]?)0[xX]([0-9a-fA-F]+)\\s*$"));
    bool ok = false;
    if (const auto m = decimal.match(text); m.hasMatch()) {
        const qint64 value = m.captured(1).toLongLong(&ok, 10);
        return ok ? value : 0;
    }
    if (const auto m = hexadecimal.match(text); m.hasMatch()) {
        const qint64 value = m.captured(2).toLongLong(&ok, 16);
        if (!ok)
            return 0;
        return m.captured(1) == QLatin1String("-") ? -value : value;
    }
    return 0;
}

QJsonArray &filterOutExistingElements(QJsonArray &list, const QJsonArray &existing)
{
    const QString key = QStringLiteral("payment_method_id");
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const QJsonValue id = list.at(i).toObject().value(key);
        for (const QJsonValue &row : existing) {
            if (sameValue(id, row.toObject().value(key))) {
                list.removeAt(i);
                break;
            }
        }
    }
    return list;
}

QString base64EncodedText(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QJsonArray getDistinctJson(const QJsonArray &rows)
{
    QSet<QByteArray> seen;
    QJsonArray result;
    for (const QJsonValue &row : rows) {
        const QByteArray id = identityOf(row.toObject().value(QStringLiteral("sub_order_id")));
        if (seen.contains(id))
            continue;
        seen.insert(id);
        result.append(row);
    }
    return result;
}

QString beautifyJSON(const OrderedJson &value)
{
    return QString::fromUtf8(value.toIndentedJson(2));
}

QString beautifyJSON(const QJsonValue &value)
{
    return beautifyJSON(OrderedJson::fromQJsonValue(value));
}

QJsonArray mergeListsByMatchingColumnValues(const QJsonArray &first, QJsonArray &second)
{
    const QString key = QStringLiteral("role_id");
    QList<qsizetype> matched;
    for (const QJsonValue &value : first) {
        const QJsonObject row = value.toObject();
        for (qsizetype i = 0; i < second.size(); ++i) {
            QJsonObject target = second.at(i).toObject();
            if (!sameValue(row.value(key), target.value(key)))
                continue;
            for (auto it = row.constBegin(); it != row.constEnd(); ++it)
                target.insert(it.key(), it.value());
            second.replace(i, target);
            matched.append(i);
            break;
        }
    }
    QJsonArray result;
    for (const qsizetype i : matched)
        result.append(second.at(i));
    return result;
}

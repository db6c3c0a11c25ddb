/*
 * Turns a variant's number and price into the text of their edit fields and back, and holds the
 * rules that text must meet. The constructor fills both field controllers from a variant or leaves
 * them empty. The rules return a message for broken text and nothing when it passes, while the
 * argument functions build the values to send. Those functions apply neither of the variant
 * bounds, so the rules must have run on the text first.
 */
#include "screens/menu/menu_priced_record_model.h"

#include "backend/schema/util/text_bounds.h"
#include "kit/model/validators.h"
#include "kit/util/amount_text.h"
#include "kit/util/cv_money.h"

#include <QLocale>

MenuPricedRecordModel::MenuPricedRecordModel(CvSession &session, std::optional<Stored> stored,
                                             const std::optional<ProductVariantsStruct> &variant,
                                             QObject *parent)
    : MenuRecordModel(session, std::move(stored), parent),
      numberController(new FormFieldController<QString>(
          variant ? QString::number(variant->productVariantNumber()) : QString(), this)),
      priceController(
          new FormFieldController<QString>(variant ? decimalFieldText(variant->price()) : QString(), this))
{
}

MenuPricedRecordModel::~MenuPricedRecordModel() = default;

std::optional<QString> MenuPricedRecordModel::textController1Validator(const QString &text)
{
    return requiredTextRule(text);
}

// Both bounds are looked up by table and column, and the form's fields take the same ones.
const NumberBound MenuPricedRecordModel::priceBound = numberBounds::of("PRODUCT_VARIANTS", "price");
const NumberBound MenuPricedRecordModel::numberBound =
    numberBounds::of("PRODUCT_VARIANTS", "product_variant_number");

std::optional<QString> MenuPricedRecordModel::textFieldPriceTextControllerValidator(const QString &text)
{
    // Checked first, so that an empty field gets the required-text message instead of the amount
    // reader's.
    if (const std::optional<QString> missing = requiredTextRule(text))
        return missing;
    const CvMoney::ParseResult amount =
        amountText::read(text, CvMoney::Sign::nonNegative, std::nullopt, priceBound);
    if (!amount)
        return amount.error;
    return std::nullopt;
}

std::optional<QString> MenuPricedRecordModel::numberRule(const QString &text)
{
    return wholeNumberBoundRule(text, numberBound);
}

QString MenuPricedRecordModel::decimalFieldText(double value)
{
    // The 'f' format keeps large values out of exponent notation, and QString::number writes a
    // point in every locale, so the search for '.' holds: 1500 comes out as "1500" and gains ".0".
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> MenuPricedRecordModel::priceArgument(const QString &text)
{
    const CvMoney::ParseResult amount = CvMoney::parse(text);
    if (!amount)
        return std::nullopt;
    // The nearest double to the amount, which the body writes as the amount's own decimals
    // (as CvMoney::toBodyNumber does).
    return amount.value->toDouble();
}

std::optional<qint64> MenuPricedRecordModel::numberArgument(const QString &text)
{
    // toLongLong would accept signs and surrounding spaces, so this comparison turns them away:
    // "-5" filters to "5" and differs. "007" passes and gives 7.
    if (text.isEmpty() || digitsOnly(text) != text)
        return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // Digits alone can still overflow: 9223372036854775808 is one above the largest qint64.
    if (!ok)
        return std::nullopt;
    return number;
}

QString MenuPricedRecordModel::digitsOnly(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    return digits;
}

/*
 * Holds the values of the product form, checks them and turns them into one create-or-update
 * request or a delete request. The static helpers convert both ways between numbers and field
 * text: the constructor uses them to prefill, and `save` uses them to read the input back. Both
 * write sequences keep the session reference and a guarded pointer to the model in locals, because
 * the model may be destroyed while a request is pending. After the reply they touch members only
 * through that pointer, while error reporting and the cache update need just the session.
 */
#include "custom_dialogs/crud/crud_product_model.h"

#include "actions/cache_actions.h"
#include "actions/error_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/menu_managment_group.h"
#include "corvane/model/validators.h"
#include "corvane/util/cv_money.h"
#include "session/cv_session.h"

#include <QLocale>
#include <QPointer>

namespace {

// Without a variant the field starts empty instead of showing a 0.
QString numberPrefill(const std::optional<ProductVariantsStruct> &variant)
{
    return variant ? QString::number(variant->productVariantNumber()) : QString();
}

QString pricePrefill(const std::optional<ProductVariantsStruct> &variant)
{
    return variant ? CrudProductModel::decimalFieldText(variant->price()) : QString();
}

} // namespace

// The controllers read `params` before the last initialiser moves it into m_params. That order
// follows the declarations in the class, so m_params has to stay declared after the controllers.
// Without a product the texts and both switches start empty and off.
CrudProductModel::CrudProductModel(CvSession &session, Params params, QObject *parent)
    : CorvaneModel(parent), nameController(new FormFieldController<QString>(
                                params.product ? params.product->productName() : QString(), this)),
      descriptionController(
          new FormFieldController<QString>(params.product ? params.product->description() : QString(), this)),
      numberController(new FormFieldController<QString>(numberPrefill(params.productVariant), this)),
      priceController(new FormFieldController<QString>(pricePrefill(params.productVariant), this)),
      hasVariantsController(
          new FormFieldController<bool>(params.product && params.product->hasVariants(), this)),
      activeController(new FormFieldController<bool>(params.product && params.product->isActive(), this)),
      m_session(session), m_params(std::move(params))
{
}

std::optional<QString> CrudProductModel::textController1Validator(const QString &text)
{
    return requiredText(text);
}

std::optional<QString> CrudProductModel::textFieldPriceTextControllerValidator(const QString &text)
{
    // Tested first so that an empty field gets the "required" message and not the money reader's.
    if (const std::optional<QString> missing = requiredText(text))
        return missing;
    const CvMoney::ParseResult amount = CvMoney::parse(text);
    if (!amount)
        return amount.error;
    return std::nullopt;
}

QString CrudProductModel::decimalFieldText(double value)
{
    // The 'f' format never yields an exponent, so a finite number without a point in its text is a
    // whole one. 1500 gives "1500" and becomes "1500.0", while 12.5 gives "12.5" and stays.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> CrudProductModel::priceArgument(const QString &text)
{
    const CvMoney::ParseResult amount = CvMoney::parse(text);
    if (!amount)
        return std::nullopt;
    // The nearest double to the amount, which the body writes as the amount's own decimals
    // (as CvMoney::toBodyNumber does).
    return amount.value->toDouble();
}

std::optional<qint64> CrudProductModel::numberArgument(const QString &text)
{
    // Any character that is not a digit makes the two texts differ: "12a" is reduced to "12" and
    // refused, and so are "-5" and " 7". "007" passes and is read as 7.
    if (text.isEmpty() || digitsOnly(text) != text)
        return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // Digits alone can still be too large: 9223372036854775807 is the last value that fits.
    if (!ok)
        return std::nullopt;
    return number;
}

QString CrudProductModel::digitsOnly(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    // The explicit range keeps ASCII digits only, so digits of other scripts are dropped too;
    // "1.500" gives "1500".
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    return digits;
}

bool CrudProductModel::validateNameForm()
{
    m_nameError = textController1Validator(nameController->value());
    // Emitted for a pass as well as a failure, so that a listener can also take down an old
    // message.
    emit validationChanged();
    return !m_nameError;
}

bool CrudProductModel::validatePriceForm()
{
    m_priceError = textFieldPriceTextControllerValidator(priceController->value());
    emit validationChanged();
    return !m_priceError;
}

bool CrudProductModel::hasUnsavedInput() const
{
    if (!m_params.product)
        return !nameController->value().isEmpty() || !descriptionController->value().isEmpty();
    // Values are compared, not keystrokes: typing something and then restoring the original text
    // counts as unchanged.
    return nameController->value() != m_params.product->productName() ||
           descriptionController->value() != m_params.product->description() ||
           activeController->value() != m_params.product->isActive();
}

QCoro::Task<> CrudProductModel::checkParentIds()
{
    CvSession &session = m_session;
    if (m_params.product)
        co_return;
    // One of the two ids is enough, and an absent id counts the same as an empty one.
    if (!m_params.categoryId.value_or(QString()).isEmpty() ||
        !m_params.subcategoryId.value_or(QString()).isEmpty())
        co_return;
    co_await criticalError(session, QStringLiteral("El ID de categoria y subcategoria no está configurado."),
                           true, QStringLiteral("Error interno. Variables no configuradas."));
}

QCoro::Task<bool> CrudProductModel::save()
{
    QPointer<CrudProductModel> self(this);
    CvSession &session = m_session;
    if (!validateNameForm())
        co_return false;
    // Reached only with a valid name, so a refused name leaves the price message as it was. With
    // variants the price is not checked at all, and text that cannot be read is then sent as no
    // price.
    if (!hasVariantsController->value() && !validatePriceForm())
        co_return false;

    ProductAndVariantArgs args;
    args.pName = nameController->value();
    args.pDescription = descriptionController->value();
    if (m_params.product)
        args.pProductId = m_params.product->productId();
    else
        args.pProductId = std::nullopt;
    args.pProductVariantId = QString();
    args.pCategoryId = m_params.categoryId;
    args.pSubcategoryId = m_params.subcategoryId;
    args.pHasVariants = hasVariantsController->value();
    args.pBranchId = session.appState().currentCompany().branch().branchId();
    // Read whether or not the fields are shown: with variants they carry what they last held.
    args.pPrice = priceArgument(priceController->value());
    args.pProductVariantNumber = numberArgument(numberController->value());
    // No picture control: a new product has none, an edited one keeps the stored picture.
    if (m_params.product) {
        args.pPhotoUrl = m_params.product->photoUrl();
        args.pPhotoBlurHash = m_params.product->photoBlurHash();
    }
    args.pIsActive = activeController->value();

    const ApiCallResponse response =
        co_await MenuManagmentGroup::postCreateOrUpdateProductAndVariantConditionalCall.call(session.api(),
                                                                                             args);
    // The model may have been deleted during the await; the response is then used from the local
    // only.
    if (self)
        saveResponse = response;
    if (!response.succeeded()) {
        co_await checkApiError(session, response);
        co_return false;
    }
    co_await cacheManager(session);
    co_return true;
}

QCoro::Task<bool> CrudProductModel::deleteRow()
{
    QPointer<CrudProductModel> self(this);
    CvSession &session = m_session;
    DeleteProductCall::Args args;
    args.productId = m_params.product ? m_params.product->productId() : QString();
    const ApiCallResponse response = co_await MenuManagmentGroup::deleteProductCall.call(session.api(), args);
    if (self)
        deleteResponse = response;
    if (!response.succeeded()) {
        co_await checkApiError(session, response);
        co_return false;
    }
    // Uses the local session, so the cache is still brought up to date if the model is gone by
    // now.
    co_await cacheManager(session);
    co_return true;
}

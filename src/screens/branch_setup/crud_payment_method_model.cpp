/*
 * Holds the text of a payment method's name and description and writes it to the backend. The
 * optional record given at construction sets the mode for good: with one, save() patches it and
 * remove() deletes it; without one, save() posts a new method. Each write goes through runWrite()
 * with a cache sync, and its answer is reduced to a bool.
 */
#include "screens/branch_setup/crud_payment_method_model.h"

#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "kit/model/validators.h"
#include "session/cv_session.h"

// The controllers are declared before `m_method`, so they copy their first texts before the record
// is moved out of the parameter. Declaring `m_method` ahead of them would make them read a
// moved-from record.
CrudPaymentMethodModel::CrudPaymentMethodModel(CvSession &session,
                                               std::optional<PaymentMethodsStruct> paymentMethod,
                                               QObject *parent)
    : CorvaneModel(parent),
      nameController(paymentMethod ? paymentMethod->paymentMethodName() : QString(), this),
      descriptionController(paymentMethod ? paymentMethod->description() : QString(), this),
      m_session(session), m_method(std::move(paymentMethod))
{
}

CrudPaymentMethodModel::~CrudPaymentMethodModel() = default;

std::optional<QString> CrudPaymentMethodModel::textController1Validator(const QString &text)
{
    return requiredTextRule(text);
}

// The comparison is exact and against the record as it was opened, so text that is changed and
// then typed back is no longer dirty.
bool CrudPaymentMethodModel::isDirty() const
{
    if (!m_method)
        return !nameController.value().isEmpty() || !descriptionController.value().isEmpty();
    return nameController.value() != m_method->paymentMethodName() ||
           descriptionController.value() != m_method->description();
}

QCoro::Task<bool> CrudPaymentMethodModel::save()
{
    if (textController1Validator(nameController.value()))
        co_return false;
    WriteAnswer written;
    if (m_method) {
        PatchPaymentMethodCall::Args args;
        args.paymentMethodId = m_method->paymentMethodId();
        args.paymentMethodName = nameController.value();
        args.description = descriptionController.value();
        written = co_await runWrite(m_session, CompanySettingsGroup::patchPaymentMethodCall, args,
                                    AfterWrite::SyncCache);
    } else {
        PostPaymentMethodCall::Args args;
        // The company is looked up when saving, not when the dialog opens.
        args.companyId = m_session.appState().currentCompany().company().companyId();
        args.paymentMethodName = nameController.value();
        args.description = descriptionController.value();
        written = co_await runWrite(m_session, CompanySettingsGroup::postPaymentMethodCall, args,
                                    AfterWrite::SyncCache);
    }
    co_return written.has_value();
}

QCoro::Task<bool> CrudPaymentMethodModel::remove()
{
    // In create mode there is no id to delete, so no request is sent.
    if (!m_method)
        co_return false;
    DeletePaymentMethodCall::Args args;
    args.paymentMethodId = m_method->paymentMethodId();
    const WriteAnswer removed = co_await runWrite(m_session, CompanySettingsGroup::deletePaymentMethodCall,
                                                  args, AfterWrite::SyncCache);
    co_return removed.has_value();
}

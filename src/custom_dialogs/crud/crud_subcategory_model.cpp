#include "custom_dialogs/crud/crud_subcategory_model.h"

#include "actions/cache_actions.h"
#include "actions/error_actions.h"
#include "backend/api_requests/api_calls/menu_managment_group.h"
#include "custom_dialogs/crud/crud_category_model.h"
#include "session/cv_session.h"

#include <QPointer>

CrudSubcategoryModel::CrudSubcategoryModel(CvSession &session, std::optional<SubcategoriesStruct> subcategory,
                                           QString categoryId, QObject *parent)
    : CorvaneModel(parent), nameController(new FormFieldController<QString>(
                                subcategory ? subcategory->subcategoryName() : QString(), this)),
      descriptionController(
          new FormFieldController<QString>(subcategory ? subcategory->description() : QString(), this)),
      activeController(new FormFieldController<bool>(subcategory && subcategory->isActive(), this)),
      m_session(session), m_subcategory(std::move(subcategory)), m_categoryId(std::move(categoryId))
{
}

std::optional<QString> CrudSubcategoryModel::textController1Validator(const QString &text)
{
    return CrudCategoryModel::textController1Validator(text);
}

bool CrudSubcategoryModel::validateForm()
{
    m_nameError = textController1Validator(nameController->value());
    emit validationChanged();
    return !m_nameError;
}

bool CrudSubcategoryModel::hasUnsavedInput() const
{
    if (!m_subcategory)
        return !nameController->value().isEmpty() || !descriptionController->value().isEmpty();
    return nameController->value() != m_subcategory->subcategoryName() ||
           descriptionController->value() != m_subcategory->description() ||
           activeController->value() != m_subcategory->isActive();
}

QCoro::Task<bool> CrudSubcategoryModel::save()
{
    QPointer<CrudSubcategoryModel> self(this);
    CvSession &session = m_session;
    if (!validateForm())
        co_return false;

    ApiCallResponse response;
    if (m_subcategory) {
        PatchSubcategoryCall::Args args;
        args.subcategoryId = m_subcategory->subcategoryId();
        // The category the row is stored under, not the one it was listed under.
        args.categoryId = m_subcategory->categoryId();
        args.subcategoryName = nameController->value();
        args.description = descriptionController->value();
        args.photoUrl = m_subcategory->photoUrl();
        args.photoBlurHash = m_subcategory->photoBlurHash();
        args.isActive = activeController->value();
        response = co_await MenuManagmentGroup::patchSubcategoryCall.call(session.api(), args);
        if (self)
            updateResponse = response;
    } else {
        PostSubcategoryCall::Args args;
        args.categoryId = m_categoryId;
        args.subcategoryName = nameController->value();
        args.description = descriptionController->value();
        args.isActive = activeController->value();
        response = co_await MenuManagmentGroup::postSubcategoryCall.call(session.api(), args);
        if (self)
            createResponse = response;
    }
    if (!response.succeeded()) {
        co_await checkApiError(session, response);
        co_return false;
    }
    co_await cacheManager(session);
    co_return true;
}

QCoro::Task<bool> CrudSubcategoryModel::deleteRow()
{
    QPointer<CrudSubcategoryModel> self(this);
    CvSession &session = m_session;
    DeleteSubcategoryCall::Args args;
    args.subcategoryId = m_subcategory ? m_subcategory->subcategoryId() : QString();
    const ApiCallResponse response =
        co_await MenuManagmentGroup::deleteSubcategoryCall.call(session.api(), args);
    if (self)
        deleteResponse = response;
    if (!response.succeeded()) {
        co_await checkApiError(session, response);
        co_return false;
    }
    co_await cacheManager(session);
    co_return true;
}

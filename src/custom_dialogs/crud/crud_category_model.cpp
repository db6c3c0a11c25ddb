/*
 * Backs a dialog that creates, edits or deletes one category. The presence of m_category decides
 * the mode: save() patches that category or posts a new one. Both save() and deleteRow() are
 * coroutines that send the request, pass a failure to checkApiError, and await cacheManager only
 * after success. The model may be destroyed while they wait, so they work on locals and touch
 * members only through a guarded pointer.
 */
#include "custom_dialogs/crud/crud_category_model.h"

#include "actions/cache_actions.h"
#include "actions/error_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/menu_managment_group.h"
#include "backend/supabase/storage.h"
#include "corvane/model/validators.h"
#include "session/cv_session.h"

#include <QPointer>

// The controllers read category before it is moved into m_category. Members are initialised in
// declaration order, so m_category has to stay declared after them.
CrudCategoryModel::CrudCategoryModel(CvSession &session, std::optional<CategoriesStruct> category,
                                     QObject *parent)
    : CorvaneModel(parent),
      nameController(new FormFieldController<QString>(category ? category->categoryName() : QString(), this)),
      descriptionController(
          new FormFieldController<QString>(category ? category->description() : QString(), this)),
      activeController(new FormFieldController<bool>(category && category->isActive(), this)),
      m_session(session), m_category(std::move(category))
{
}

std::optional<QString> CrudCategoryModel::textController1Validator(const QString &text)
{
    return requiredText(text);
}

// Only the name is checked. The error is stored before the signal, so that a listener reads the
// new state.
bool CrudCategoryModel::validateForm()
{
    m_nameError = textController1Validator(nameController->value());
    emit validationChanged();
    return !m_nameError;
}

bool CrudCategoryModel::hasUnsavedInput() const
{
    // For a new category only the two texts count; changing the active flag alone does not.
    if (!m_category)
        return !nameController->value().isEmpty() || !descriptionController->value().isEmpty();
    return nameController->value() != m_category->categoryName() ||
           descriptionController->value() != m_category->description() ||
           activeController->value() != m_category->isActive();
}

QCoro::Task<bool> CrudCategoryModel::save()
{
    QPointer<CrudCategoryModel> self(this);
    // Taken before the first wait, because m_session cannot be read once the model is gone. The
    // session itself must outlive the coroutine.
    CvSession &session = m_session;
    if (!validateForm())
        co_return false;

    ApiCallResponse response;
    if (m_category) {
        PatchCategoryCall::Args args;
        args.categoryId = m_category->categoryId();
        args.categoryName = nameController->value();
        args.description = descriptionController->value();
        // The dialog has no picture control: the stored picture goes back unchanged.
        args.photoUrl = m_category->photoUrl();
        args.photoBlurHash = m_category->photoBlurHash();
        args.isActive = activeController->value();
        response = co_await MenuManagmentGroup::patchCategoryCall.call(session.api(), args);
        // The response is kept for the view only if the model still exists; the steps below use
        // the local copy.
        if (self)
            updateResponse = response;
    } else {
        PostCategoryCall::Args args;
        args.categoryName = nameController->value();
        args.description = descriptionController->value();
        // A new category belongs to the branch currently selected in the session; a patch sends no
        // branch.
        args.branchId = session.appState().currentCompany().branch().branchId();
        args.isActive = activeController->value();
        response = co_await MenuManagmentGroup::postCategoryCall.call(session.api(), args);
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

QCoro::Task<bool> CrudCategoryModel::deleteRow()
{
    QPointer<CrudCategoryModel> self(this);
    CvSession &session = m_session;
    // Copied because the id and the picture address are needed after waits, when m_category may no
    // longer exist.
    const CategoriesStruct category = m_category.value_or(CategoriesStruct());

    DeleteCategoryCall::Args args;
    args.categoryId = category.categoryId();
    const ApiCallResponse response =
        co_await MenuManagmentGroup::deleteCategoryCall.call(session.api(), args);
    if (self)
        deleteResponse = response;
    if (!response.succeeded()) {
        // The row stays, and so does its picture.
        co_await checkApiError(session, response);
        co_return false;
    }

    // The row is gone: its picture is no longer shown anywhere. A picture that cannot be removed
    // is reported to the team; the delete itself has succeeded.
    const StorageResult removed =
        co_await deleteSupabaseFileFromPublicUrl(session.api(), category.photoUrl());
    // A failed removal does not change the result, so the method goes on and returns true.
    if (!removed.ok())
        co_await criticalError(
            session,
            QStringLiteral("No se pudo borrar la imagen de la categoría eliminada (%1): %2 - %3")
                .arg(category.categoryId(), category.photoUrl(), removed.error),
            false);
    co_await cacheManager(session);
    co_return true;
}

/*
 * Sends the category form to the menu API. Whether m_category is set decides between update and
 * create in save(), and the controllers and the shared write step come from MenuRecordModel.
 * remove() runs in a fixed order, row, picture, cache, and goes on only while the session lives.
 */
#include "screens/menu/crud_category_model.h"

#include "actions/cache_actions.h"
#include "actions/error_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/menu_management_group.h"
#include "backend/supabase/storage.h"
#include "session/cv_session.h"

#include <QPointer>

namespace {

std::optional<MenuRecordModel::Stored> stored(const std::optional<CategoriesStruct> &category)
{
    if (!category)
        return std::nullopt;
    return MenuRecordModel::Stored{category->categoryName(), category->description(), category->isActive()};
}

} // namespace

// The base is initialised first, so stored() reads the category before it is moved into the
// member.
CrudCategoryModel::CrudCategoryModel(CvSession &session, std::optional<CategoriesStruct> category,
                                     QObject *parent)
    : MenuRecordModel(session, stored(category), parent), m_category(std::move(category))
{
}

std::optional<QString> CrudCategoryModel::textController1Validator(const QString &text)
{
    return requiredTextRule(text);
}

QCoro::Task<bool> CrudCategoryModel::save()
{
    if (!namePasses(textController1Validator))
        co_return false;
    if (m_category) {
        PatchCategoryCall::Args args;
        args.categoryId = m_category->categoryId();
        args.categoryName = nameController->value();
        args.description = descriptionController->value();
        // The dialog has no picture control: the stored picture goes back unchanged.
        args.photoUrl = m_category->photoUrl();
        args.photoBlurHash = m_category->photoBlurHash();
        args.isActive = activeController->value();
        co_return co_await writeMenu(MenuManagmentGroup::patchCategoryCall, args);
    }
    PostCategoryCall::Args args;
    args.categoryName = nameController->value();
    args.description = descriptionController->value();
    // Only a new category names its branch; an update finds its row by the category's id.
    args.branchId = m_session.appState().currentCompany().branch().branchId();
    args.isActive = activeController->value();
    co_return co_await writeMenu(MenuManagmentGroup::postCategoryCall, args);
}

QCoro::Task<bool> CrudCategoryModel::remove()
{
    CvSession &session = m_session;
    // From here on the function uses locals only, because the model may be destroyed during an
    // await; the session is tested through this pointer after each one.
    const QPointer<CvSession> alive(&session);
    const CategoriesStruct category = m_category.value_or(CategoriesStruct());

    DeleteCategoryCall::Args args;
    args.categoryId = category.categoryId();
    // Refused: the row stays, and so does its picture.
    const WriteAnswer deleted =
        co_await runWrite(session, MenuManagmentGroup::deleteCategoryCall, args, AfterWrite::Nothing);
    // If the session has gone but the row was deleted, the answer is still true.
    if (!deleted || !alive)
        co_return deleted.has_value();

    // The row is gone: its picture is no longer shown anywhere. A picture that cannot be removed
    // is reported to the team; the delete itself has succeeded.
    const StorageResult removed =
        co_await deleteSupabaseFileFromPublicUrl(session.api(), category.photoUrl());
    if (!alive)
        co_return true;
    if (!removed.ok())
        co_await criticalError(
            session,
            QStringLiteral("No se pudo borrar la imagen de la categoría eliminada (%1): %2 - %3")
                .arg(category.categoryId(), category.photoUrl(), removed.error),
            false);
    // The delete was sent with AfterWrite::Nothing, so the cache is refreshed here, once the
    // picture has been dealt with.
    if (alive)
        co_await cacheManager(session);
    co_return true;
}

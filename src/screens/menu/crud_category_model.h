#pragma once

#include "backend/schema/structs/categories_struct.h"
#include "screens/menu/menu_record_model.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The category dialog's form and its three sequences: save (create or update), delete and the
// question before leaving with unsaved input. Without a category it creates one in the current
// branch; with one it edits that row. Every write carries the current user role, and a
// successful one brings the cached menu up to date before the dialog closes.
class CrudCategoryModel final : public MenuRecordModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudCategoryModel)

public:
    CrudCategoryModel(CvSession &session, std::optional<CategoriesStruct> category,
                      QObject *parent = nullptr);

    // Required text: "Campo requerido" when empty; any other text passes, blanks included.
    static std::optional<QString> textController1Validator(const QString &text);

    const std::optional<CategoriesStruct> &category() const { return m_category; }

    // Checks the name's rule again (broken: nothing is sent), writes, and on success waits for the cache;
    // true when the dialog may close. A refusal is shown by the common error check and the input stays.
    QCoro::Task<bool> save() override;
    // After the delete confirmation: the row, then (only once the row is gone) its stored
    // picture; true when the dialog may close.
    QCoro::Task<bool> remove() override;

private:
    const std::optional<CategoriesStruct> m_category;
};

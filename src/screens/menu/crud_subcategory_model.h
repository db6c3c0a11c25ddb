#pragma once

#include "backend/schema/structs/subcategories_struct.h"
#include "screens/menu/menu_record_model.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The subcategory dialog: the twin of the category dialog for a subcategory of `categoryId`.
// A new row goes under that category; an edited row keeps the category it is stored under.
// Deleting a subcategory never touches the file store.
class CrudSubcategoryModel final : public MenuRecordModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudSubcategoryModel)

public:
    CrudSubcategoryModel(CvSession &session, std::optional<SubcategoriesStruct> subcategory,
                         QString categoryId, QObject *parent = nullptr);

    // Required text: "Campo requerido" when empty; any other text passes, blanks included.
    static std::optional<QString> textController1Validator(const QString &text);

    const std::optional<SubcategoriesStruct> &subcategory() const { return m_subcategory; }
    const QString &categoryId() const { return m_categoryId; }

    // Checks the name's rule again (broken: nothing is sent), writes, and on success waits for the cache;
    // true when the dialog may close. A refusal is shown by the common error check and the input stays.
    QCoro::Task<bool> save() override;
    // After the delete confirmation: the row; true when the dialog may close.
    QCoro::Task<bool> remove() override;

private:
    const std::optional<SubcategoriesStruct> m_subcategory;
    const QString m_categoryId;
};

#pragma once

#include "backend/schema/structs/categories_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/menu/crud_category_model.h"
#include "screens/menu/menu_record_form.h"

#include <optional>

// The category dialog's fields: the name ("Categoría", required), the description and "Activo".
// `openAndWait` puts them in the record-dialog frame with the texts, buttons and sequences of the
// create or the edit mode.
class CrudCategoryWidget final : public MenuRecordForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudCategoryWidget)

public:
    CrudCategoryWidget(CvSession &session, std::optional<CategoriesStruct> category,
                       QWidget *parent = nullptr);
    ~CrudCategoryWidget() override;

    // Opens the dialog over the window of `parent`; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent,
                                     std::optional<CategoriesStruct> category);

    CrudCategoryModel *model() const { return m_model.get(); }

private:
    ModelHolder<CrudCategoryModel> m_model;
};

#pragma once

#include "backend/schema/structs/subcategories_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/menu/crud_subcategory_model.h"
#include "screens/menu/menu_record_form.h"

#include <optional>

// The subcategory dialog's fields, as the category dialog's with the name "Subcategoría"; a new
// subcategory goes under `categoryId`.
class CrudSubcategoryWidget final : public MenuRecordForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudSubcategoryWidget)

public:
    CrudSubcategoryWidget(CvSession &session, std::optional<SubcategoriesStruct> subcategory,
                          QString categoryId, QWidget *parent = nullptr);
    ~CrudSubcategoryWidget() override;

    // Opens the dialog over the window of `parent`; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent,
                                     std::optional<SubcategoriesStruct> subcategory, QString categoryId);

    CrudSubcategoryModel *model() const { return m_model.get(); }

private:
    ModelHolder<CrudSubcategoryModel> m_model;
};

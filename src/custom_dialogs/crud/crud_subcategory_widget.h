#pragma once

#include "backend/schema/structs/subcategories_struct.h"

#include <QWidget>

#include <memory>
#include <optional>

class CorvaneSwitchListTile;
class CorvaneTextField;
class CrudSubcategoryModel;
class CvSession;
class RecordDialogFrame;

// The subcategory dialog's fields: the name ("Subcategoría", required), the description and "Activo".
// `dialog` puts them in the record-dialog frame with the texts, buttons and sequences of the
// create or the edit mode.
class CrudSubcategoryWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudSubcategoryWidget)

public:
    CrudSubcategoryWidget(CvSession &session, std::optional<SubcategoriesStruct> subcategory,
                          QString categoryId, QWidget *parent = nullptr);
    ~CrudSubcategoryWidget() override;

    // The whole dialog, ready to be opened over a window.
    static RecordDialogFrame *dialog(CvSession &session, std::optional<SubcategoriesStruct> subcategory,
                                     QString categoryId);

    CrudSubcategoryModel *model() const { return m_model.get(); }
    CorvaneTextField *nameField() const { return m_name; }
    CorvaneTextField *descriptionField() const { return m_description; }
    CorvaneSwitchListTile *activeSwitch() const { return m_active; }

private:
    void showValidation();

    std::unique_ptr<CrudSubcategoryModel> m_model;
    CorvaneTextField *m_name;
    CorvaneTextField *m_description;
    CorvaneSwitchListTile *m_active;
};

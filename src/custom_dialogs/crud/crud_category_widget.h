#pragma once

#include "backend/schema/structs/categories_struct.h"

#include <QWidget>

#include <memory>
#include <optional>

class CorvaneSwitchListTile;
class CorvaneTextField;
class CrudCategoryModel;
class CvSession;
class RecordDialogFrame;

// The category dialog's fields: the name ("Categoría", required), the description and "Activo".
// `dialog` puts them in the record-dialog frame with the texts, buttons and sequences of the
// create or the edit mode.
class CrudCategoryWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudCategoryWidget)

public:
    CrudCategoryWidget(CvSession &session, std::optional<CategoriesStruct> category,
                       QWidget *parent = nullptr);
    ~CrudCategoryWidget() override;

    // The whole dialog, ready to be opened over a window.
    static RecordDialogFrame *dialog(CvSession &session, std::optional<CategoriesStruct> category);

    CrudCategoryModel *model() const { return m_model.get(); }
    CorvaneTextField *nameField() const { return m_name; }
    CorvaneTextField *descriptionField() const { return m_description; }
    CorvaneSwitchListTile *activeSwitch() const { return m_active; }

private:
    void showValidation();

    std::unique_ptr<CrudCategoryModel> m_model;
    CorvaneTextField *m_name;
    CorvaneTextField *m_description;
    CorvaneSwitchListTile *m_active;
};

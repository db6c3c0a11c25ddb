#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/subcategories_struct.h"
#include "corvane/model/corvane_model.h"
#include "corvane/model/form_field_controller.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The subcategory dialog: the twin of the category dialog for a subcategory of `categoryId`.
// A new row goes under that category; an edited row keeps the category it is stored under.
// Deleting a subcategory never touches the file store.
class CrudSubcategoryModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudSubcategoryModel)

public:
    CrudSubcategoryModel(CvSession &session, std::optional<SubcategoriesStruct> subcategory,
                         QString categoryId, QObject *parent = nullptr);

    // Required text: "Campo requerido" when empty; any other text passes, blanks included.
    static std::optional<QString> textController1Validator(const QString &text);

    bool isEditing() const { return m_subcategory.has_value(); }
    const std::optional<SubcategoriesStruct> &subcategory() const { return m_subcategory; }
    const QString &categoryId() const { return m_categoryId; }

    FormFieldController<QString> *const nameController;
    FormFieldController<QString> *const descriptionController;
    FormFieldController<bool> *const activeController;

    // The message under the name field after the last validation; none when it passed.
    const std::optional<QString> &nameError() const { return m_nameError; }
    bool validateForm();

    // Create mode: something typed in the name or the description. Edit mode: the name, the
    // description or "Activo" differ from the row's (absent texts count as empty, an absent
    // flag as off).
    bool hasUnsavedInput() const;

    // Validates, writes, and on success waits for the cache; true when the dialog may close.
    // A refusal is shown by the common error check and the input stays.
    QCoro::Task<bool> save();
    // After the delete confirmation: the row; true when the dialog may close.
    QCoro::Task<bool> deleteRow();

    ApiCallResponse createResponse;
    ApiCallResponse updateResponse;
    ApiCallResponse deleteResponse;

signals:
    void validationChanged();

protected:
    void initState(QObject *) override {}
    void dispose() override {}

private:
    CvSession &m_session;
    const std::optional<SubcategoriesStruct> m_subcategory;
    const QString m_categoryId;
    std::optional<QString> m_nameError;
};

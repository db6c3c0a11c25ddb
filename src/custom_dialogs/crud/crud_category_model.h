#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/categories_struct.h"
#include "corvane/model/corvane_model.h"
#include "corvane/model/form_field_controller.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The category dialog's form and its three sequences: save (create or update), delete and the
// question before leaving with unsaved input. Without a category it creates one in the current
// branch; with one it edits that row. Every write carries the current user role, and a
// successful one brings the cached menu up to date before the dialog closes.
class CrudCategoryModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudCategoryModel)

public:
    CrudCategoryModel(CvSession &session, std::optional<CategoriesStruct> category,
                      QObject *parent = nullptr);

    // Required text: "Campo requerido" when empty; any other text passes, blanks included.
    static std::optional<QString> textController1Validator(const QString &text);

    bool isEditing() const { return m_category.has_value(); }
    const std::optional<CategoriesStruct> &category() const { return m_category; }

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
    // After the delete confirmation: the row, then (only once the row is gone) its stored
    // picture; true when the dialog may close.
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
    const std::optional<CategoriesStruct> m_category;
    std::optional<QString> m_nameError;
};

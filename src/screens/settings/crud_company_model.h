#pragma once

#include "backend/schema/structs/companies_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class CvSession;
class DateComponentModel;
class UploadLocalImageModel;

// The company dialog's form and its save: the trade name and description, the invoicing data
// (start of activities, tax situation, legal name, tax identifier, gross-income number) and a new
// logo. It always edits the current company of the application state.
//
// A save writes a newly picked logo first: the picture goes to the file store under the company's
// folder, then the company row is pointed at it, and only then is the logo it pointed at before
// removed from the store. A failed upload writes nothing; a refused row change removes the
// picture just stored again, so the row and the old logo stay as they were. Then the rest of the
// row is written and the cached lists are brought up to date.
class CrudCompanyModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudCompanyModel)

public:
    explicit CrudCompanyModel(CvSession &session, QObject *parent = nullptr);
    ~CrudCompanyModel() override;

    // The choices of the tax situation, in order.
    static const QStringList taxSituations;

    // "El largo debe ser igual a 11." for 1 to 10 characters; "Campo requerido" for none. The
    // field takes digits only: the tax identifier is the 11-digit number invoices carry.
    static std::optional<QString> taxIdentificationRule(const QString &text);
    // "El largo debe ser mayor o igual a 11." for 1 to 10 characters; "Campo requerido" for none.
    static std::optional<QString> grossIncomeRule(const QString &text);

    // The company as the application state holds it now (an empty record when none).
    CompaniesStruct stored() const;

    UploadLocalImageModel *uploadLocalImageModel;
    DateComponentModel *dateComponentModel;
    FormFieldController<QString> textFieldCompanyNameTextController;
    FormFieldController<QString> textFieldDescriptionTextController;
    FormFieldController<QString> textFieldLegalNameTextController;
    FormFieldController<QString> textFieldCompanyIdentificationTextController;
    FormFieldController<QString> textFieldGrossIncomeTextController;
    FormFieldController<std::optional<QString>> taxSituationController;

    // The tax situation chosen, or the stored one untouched ("" for none).
    QString selectedTaxSituation() const;
    // Whether anything differs from what the dialog opened with (the texts, the logo, the date,
    // the tax situation); closing asks first then.
    bool isDirty() const;

    // "Guardar", once the view's two forms passed: the tax situation and the start date must be
    // given (an error dialog says which is missing), then the writes above. True when everything
    // was written and the dialog may close; false leaves every input as it is.
    QCoro::Task<bool> save();

    // The public address of the logo the last save stored ("" when none).
    QString uploadedPhotoUrl;

private:
    QCoro::Task<bool> saveLogo(CompaniesStruct company);

    CvSession &m_session;
    // The logo the company row points at as far as this dialog knows: the stored one, then the
    // one each successful logo change put there.
    QString m_rowPhotoUrl;
};

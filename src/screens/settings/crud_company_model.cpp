/*
 * Fills a form from the current company and writes it back in two stages: the picked logo first,
 * through the file store and its own row change, then the remaining columns. Every rule and
 * required choice is checked before anything is sent. Because the work is spread over suspensions
 * in which the dialog or the session may go away, guarded pointers are tested after the awaits of
 * the logo stage before members are used again. The logo address is tracked apart from the cached
 * company, which the logo stage does not refresh.
 */
#include "screens/settings/crud_company_model.h"

#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "backend/supabase/storage.h"
#include "kit/model/validators.h"
#include "kit/util/log_categories.h"
#include "kit/util/stored_file_names.h"
#include "screens/settings/date_component_model.h"
#include "screens/settings/upload_local_image_model.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

#include <QPointer>

namespace {

// The text is taken by value so that it lives in the coroutine's own frame while the dialog is
// awaited; a reference to a caller's temporary could dangle.
QCoro::Task<> missing(CvSession &session, QString text)
{
    ErrorDialogRequest request;
    request.title = QStringLiteral("Campo requerido");
    request.description = std::move(text);
    co_await session.prompts().showError(std::move(request));
}

} // namespace

// The chosen text itself is what save() sends and what isDirty() compares with the row, so
// rewording an entry changes the stored data and not just the display.
const QStringList CrudCompanyModel::taxSituations = {
    QStringLiteral("Responsable Inscripto"), QStringLiteral("Monotributista"), QStringLiteral("Exento")};

// The two sub-models are children of this object and go with it. The start date is not filled in
// here: the view passes the stored date, together with dateComponentModel, to its date component.
CrudCompanyModel::CrudCompanyModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), uploadLocalImageModel(new UploadLocalImageModel(this)),
      dateComponentModel(new DateComponentModel(this)), textFieldCompanyNameTextController(QString(), this),
      textFieldDescriptionTextController(QString(), this), textFieldLegalNameTextController(QString(), this),
      textFieldCompanyIdentificationTextController(QString(), this),
      textFieldGrossIncomeTextController(QString(), this), taxSituationController(std::nullopt, this),
      m_session(session)
{
    const CompaniesStruct company = stored();
    textFieldCompanyNameTextController.setValue(company.companyName());
    textFieldDescriptionTextController.setValue(company.description());
    textFieldLegalNameTextController.setValue(company.legalName());
    textFieldCompanyIdentificationTextController.setValue(company.taxIdentification());
    textFieldGrossIncomeTextController.setValue(company.grossIncomeNumber());
    // An empty stored situation leaves the controller at nullopt, so the form has no choice rather
    // than an empty one, and save() asks for it.
    if (!company.taxSituation().isEmpty())
        taxSituationController.setValue(company.taxSituation());
    m_rowPhotoUrl = company.photoUrl();
}

CrudCompanyModel::~CrudCompanyModel() = default;

// Only the lower end is tested: 10 characters are refused and 11 pass. The upper end comes from
// the view, which limits the field to 11 characters.
std::optional<QString> CrudCompanyModel::taxIdentificationRule(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Campo requerido");
    if (text.size() < 11)
        return QStringLiteral("El largo debe ser igual a 11.");
    return std::nullopt;
}

std::optional<QString> CrudCompanyModel::grossIncomeRule(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Campo requerido");
    if (text.size() < 11)
        return QStringLiteral("El largo debe ser mayor o igual a 11.");
    return std::nullopt;
}

CompaniesStruct CrudCompanyModel::stored() const
{
    return m_session.appState().currentCompany().company();
}

QString CrudCompanyModel::selectedTaxSituation() const
{
    return taxSituationController.value().value_or(QString());
}

// Compares with the company held by the application state at the moment of the call, not with a
// copy from construction. An absent date or tax situation counts as empty text, so a company
// without them does not look edited.
bool CrudCompanyModel::isDirty() const
{
    const CompaniesStruct company = stored();
    return textFieldCompanyNameTextController.value() != company.companyName() ||
           textFieldDescriptionTextController.value() != company.description() ||
           textFieldLegalNameTextController.value() != company.legalName() ||
           textFieldCompanyIdentificationTextController.value() != company.taxIdentification() ||
           textFieldGrossIncomeTextController.value() != company.grossIncomeNumber() ||
           uploadLocalImageModel->hasPickedFile() ||
           dateComponentModel->dateText.value_or(QString()) != company.startOfActivities() ||
           selectedTaxSituation() != company.taxSituation();
}

// The company comes by value because the coroutine needs it after suspensions. The order matters:
// the old picture may be removed only after the row has stopped pointing at it.
QCoro::Task<bool> CrudCompanyModel::saveLogo(CompaniesStruct company)
{
    QPointer<CrudCompanyModel> self(this);
    // Taken while the model surely exists: after an await the session must be reachable without
    // going through this object, which may have been closed with its dialog.
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    const CvUploadedFile picked = uploadLocalImageModel->pickedFile;

    // "<company>/<microseconds since the epoch>.<extension of the picked name>".
    QList<SelectedFile> files = selectedFilesFromUploadedFiles({picked}, company.companyId());
    const StorageResult stored = co_await uploadSupabaseStorageFiles(session.api(), files);
    if (!alive)
        co_return false;
    // A successful status without an address counts as a failure too; otherwise constFirst() below
    // would read from an empty list.
    if (!stored.ok() || stored.publicUrls.isEmpty()) {
        qCWarning(lcPages) << "Logo upload failed with status" << stored.status;
        ErrorDialogRequest request;
        request.title = QStringLiteral("Error");
        request.description = QStringLiteral("No se pudo subir la imagen. Inténtalo de nuevo.");
        co_await session.prompts().showError(std::move(request));
        co_return false;
    }
    const QString address = stored.publicUrls.constFirst();
    if (self)
        self->uploadedPhotoUrl = address;

    PatchCompanyPhotoCall::Args args;
    args.companyId = company.companyId();
    args.photoUrl = address;
    // A picture that did not decode has no blur hash; its absence goes out as the text "null",
    // which image views take for no placeholder.
    args.photoBlurHash = picked.blurHash.value_or(QStringLiteral("null"));
    // No cache sync is asked for here, as the row write that follows in save() requests one for
    // both stages.
    const WriteAnswer pointed =
        co_await runWrite(session, CompanySettingsGroup::patchCompanyPhotoCall, args, AfterWrite::Nothing);
    if (!alive)
        co_return pointed.has_value();
    if (!pointed) {
        // The row still points at the old logo: the picture just stored goes again.
        co_await deleteSupabaseFileFromPublicUrl(session.api(), address);
        co_return false;
    }

    // The row points at the new logo now; the old one is no longer shown anywhere.
    const QString previous = self ? self->m_rowPhotoUrl : company.photoUrl();
    if (self)
        self->m_rowPhotoUrl = address;
    // Without the second test, an address equal to the new one would delete the picture just
    // stored. A failed removal is merely logged, since the row is already right.
    if (!previous.isEmpty() && previous != address) {
        const StorageResult removed = co_await deleteSupabaseFileFromPublicUrl(session.api(), previous);
        if (!removed.ok())
            qCWarning(lcPages) << "The previous logo stays in the file store: status" << removed.status;
    }
    co_return true;
}

QCoro::Task<bool> CrudCompanyModel::save()
{
    QPointer<CrudCompanyModel> self(this);
    CvSession &session = m_session;
    // The view checked the fields; the same rules guard what is sent.
    if (requiredTextRule(textFieldCompanyNameTextController.value()) ||
        requiredTextRule(textFieldLegalNameTextController.value()) ||
        taxIdentificationRule(textFieldCompanyIdentificationTextController.value()) ||
        grossIncomeRule(textFieldGrossIncomeTextController.value()))
        co_return false;
    // The view's save() does not check these two inputs, so they are reported by dialog, one at a
    // time: the tax situation before the date.
    if (selectedTaxSituation().isEmpty()) {
        co_await missing(session, QStringLiteral("Es necesario ingresar la situación ante el impuesto."));
        co_return false;
    }
    if (dateComponentModel->dateText.value_or(QString()).isEmpty()) {
        co_await missing(session,
                         QStringLiteral("Es necesario ingresar una fecha de Inicio de actividades."));
        co_return false;
    }
    if (!self)
        co_return false;

    const CompaniesStruct company = stored();
    if (uploadLocalImageModel->hasPickedFile()) {
        const bool logoSaved = co_await saveLogo(company);
        // The model may have been destroyed during the upload, and the controllers read below are
        // its members.
        if (!logoSaved || !self)
            co_return false;
    }

    PatchCompanyCompleteCall::Args args;
    args.companyId = company.companyId();
    args.companyName = textFieldCompanyNameTextController.value();
    args.legalName = textFieldLegalNameTextController.value();
    args.startOfActivities = dateComponentModel->dateText.value_or(QString());
    // The form has no address field; the stored address is sent back unchanged because this call
    // carries the address along with the edited columns.
    args.address = company.address();
    args.description = textFieldDescriptionTextController.value();
    args.taxIdentification = textFieldCompanyIdentificationTextController.value();
    args.taxSituation = selectedTaxSituation();
    args.grossIncomeNumber = textFieldGrossIncomeTextController.value();
    const WriteAnswer written = co_await runWrite(session, CompanySettingsGroup::patchCompanyCompleteCall,
                                                  args, AfterWrite::SyncCache);
    co_return written.has_value();
}

/*
 * Lays out the company form in a scrolling column and binds each input to a controller or
 * sub-model of CrudCompanyModel. Typed text therefore lands in the model directly, and the widget
 * has nothing to collect when saving. Its save() runs the visible field checks in two steps and
 * then hands over to the model, which repeats the rules and does the writing. Enter leads through
 * part of the fields, and the last link, to the dialog's main button, is made once the frame has
 * been built.
 */
#include "screens/settings/crud_company_widget.h"

#include "app_state.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "screens/settings/date_component_widget.h"
#include "screens/settings/upload_local_image_widget.h"
#include "session/cv_session.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/info_card_widget.h"
#include "ui/shared/record_dialog_frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

} // namespace

CrudCompanyWidget::CrudCompanyWidget(CvSession &session, QWidget *parent)
    : FittedScrollArea(parent), m_model(this, nullptr, session)
{
    setObjectName(QStringLiteral("CrudCompanyWidget"));

    CrudCompanyModel *model = m_model.get();
    // Needed here just for the logo and the start date, which take their stored values as
    // arguments; the text fields show what the model's constructor put in the controllers.
    const CompaniesStruct company = model->stored();
    // Created without a parent: setWidget() at the end hands it to the scroll area, which then
    // owns it and, through it, the inputs.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("companyDialogBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(12);

    // The picked file ends up in the upload model shared with CrudCompanyModel, where
    // hasPickedFile() decides whether a save includes the logo stage.
    m_logo = new UploadLocalImageWidget(company.photoUrl(), company.photoBlurHash(),
                                        model->uploadLocalImageModel, body);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);

    m_name = new CorvaneTextField(&model->textFieldCompanyNameTextController,
                                  {.label = QStringLiteral("Nombre comercial"),
                                   .hint = QStringLiteral("Ingrese el nombre"),
                                   .validator = requiredTextRule,
                                   .bound = textBounds::of("COMPANIES", "company_name")},
                                  body);
    m_name->setObjectName(QStringLiteral("companyNameField"));
    column->addWidget(m_name);
    // The description is the one text field with no validator: it may be left empty, and the
    // model's save() sends it without a check.
    m_description = new CorvaneTextField(&model->textFieldDescriptionTextController,
                                         {.label = QStringLiteral("Descripción"),
                                          .hint = QStringLiteral("Ingrese una descripción..."),
                                          .mode = CorvaneTextField::Mode::MultiLine,
                                          .validator = {},
                                          .lines = 2,
                                          .bound = textBounds::of("COMPANIES", "description")},
                                         body);
    m_description->setObjectName(QStringLiteral("descriptionField"));
    column->addWidget(m_description);

    auto *invoicing = new QFrame(body);
    invoicing->setObjectName(QStringLiteral("invoicingBlock"));
    appStyle::setSurface(invoicing, appStyle::Surface::pageCard);
    auto *block = new QVBoxLayout(invoicing);
    block->setContentsMargins(12, 12, 12, 12);
    block->setSpacing(12);
    auto *heading = new QLabel(QStringLiteral("Datos para la Facturación Electrónica"), invoicing);
    heading->setObjectName(QStringLiteral("invoicingHeading"));
    heading->setWordWrap(true);
    appStyle::setText(heading, appStyle::Text::titleMedium);
    block->addWidget(heading);
    block->addWidget(
        new InfoCardWidget(QStringLiteral("Asegúrate que los valores sean correctos, ya que aparecerán "
                                          "en cada factura generada."),
                           invoicing));
    // The model's save() and isDirty() read the date from the shared dateComponentModel, so the
    // component has to work on that very object and not on one of its own.
    m_startDate = new DateComponentWidget(QStringLiteral("Inicio de Actividades"),
                                          company.startOfActivities(), model->dateComponentModel, invoicing);
    block->addWidget(m_startDate);
    // Offers the model's fixed list. A company with no stored situation starts without a choice,
    // which passes the field checks here and is caught in the model's save().
    m_taxSituation =
        formKit::dropDown(invoicing, &model->taxSituationController, CrudCompanyModel::taxSituations, {},
                          QStringLiteral("Situación ante el impuesto"), {});
    m_taxSituation->setObjectName(QStringLiteral("taxSituationBox"));
    block->addWidget(m_taxSituation);
    m_legalName = new CorvaneTextField(&model->textFieldLegalNameTextController,
                                       {.label = QStringLiteral("Razón Social"),
                                        .hint = QStringLiteral("Ingrese la razón social..."),
                                        .validator = requiredTextRule,
                                        .bound = textBounds::of("COMPANIES", "legal_name")},
                                       invoicing);
    m_legalName->setObjectName(QStringLiteral("legalNameField"));
    block->addWidget(m_legalName);
    // The tax identifier is the number every invoice carries: digits only, eleven of them. The
    // label says so, since an identifier written with letters or dashes loses them as it is typed.
    m_taxIdentification =
        new CorvaneTextField(&model->textFieldCompanyIdentificationTextController,
                             {.label = QStringLiteral("Identificador tributario (11 dígitos, sin guiones)"),
                              .hint = QStringLiteral("Ingrese solo los números..."),
                              .mode = CorvaneTextField::Mode::Digits,
                              .validator = CrudCompanyModel::taxIdentificationRule,
                              .bound = textBounds::of("COMPANIES", "tax_identification")},
                             invoicing);
    m_taxIdentification->setObjectName(QStringLiteral("taxIdentificationField"));
    // Together with the rule this makes the length exactly 11: a tenth digit is still too short
    // for the validator, and a twelfth cannot be typed.
    m_taxIdentification->lineEdit()->setMaxLength(11);
    block->addWidget(m_taxIdentification);
    m_grossIncome = new CorvaneTextField(&model->textFieldGrossIncomeTextController,
                                         {.label = QStringLiteral("Ingresos Brutos"),
                                          .hint = QStringLiteral("Ingrese su número de ingresos brutos..."),
                                          .validator = CrudCompanyModel::grossIncomeRule,
                                          .bound = textBounds::of("COMPANIES", "gross_income_number")},
                                         invoicing);
    m_grossIncome->setObjectName(QStringLiteral("grossIncomeField"));
    // With the rule's minimum this allows 11 to 14 characters. The field is not in Digits mode,
    // and the rule counts characters, so dashes count towards the length: 20-1234567-8 has 12 and
    // passes.
    m_grossIncome->lineEdit()->setMaxLength(14);
    block->addWidget(m_grossIncome);
    column->addWidget(invoicing);

    // Two separate chains: name to description, and legal name to tax identifier to gross income.
    // The date and the tax situation are in neither. The gross-income field gets its successor in
    // openAndWait(), because the button belongs to the frame and does not exist yet.
    m_name->setNext(m_description->input());
    m_legalName->setNext(m_taxIdentification->input());
    m_taxIdentification->setNext(m_grossIncome->input());
    setWidget(body);
}

CrudCompanyWidget::~CrudCompanyWidget() = default;

// A false result means nothing more is done and the inputs stay as they are.
QCoro::Task<bool> CrudCompanyWidget::save()
{
    // The trade name first: the invoicing fields are checked only once it passes.
    if (!m_name->validate())
        co_return false;
    // The description is left out because it has no rule, and the date and tax situation because
    // the model reports them by dialog.
    if (!CorvaneTextField::validateAll({m_legalName, m_taxIdentification, m_grossIncome}))
        co_return false;
    co_return co_await m_model->save();
}

QCoro::Task<> CrudCompanyWidget::openAndWait(CvSession &session, QWidget *parent)
{
    // The options live in this coroutine's frame, which lasts until the awaited dialog has closed.
    RecordDialogFrame::Options look;
    look.title = QStringLiteral("Editar datos de la empresa");
    look.mainButtonText = QStringLiteral("Guardar");
    // Enter in the last field moves on to the main button.
    look.onBuilt = [](RecordDialogFrame *frame) {
        // m_grossIncome is private; the lambda may reach it because it is written inside a member
        // function of the class.
        frame->fields<CrudCompanyWidget>()->m_grossIncome->setNext(frame->mainButton());
    };
    co_await RecordDialogFrame::openView<CrudCompanyWidget>(session, parent, look);
}

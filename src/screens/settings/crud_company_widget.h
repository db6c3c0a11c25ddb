#pragma once

#include "kit/controls/fitted_scroll_area.h"
#include "kit/model/corvane_model.h"
#include "screens/settings/crud_company_model.h"

#include <QCoroTask>

class CorvaneDropDown;
class CorvaneTextField;
class CvSession;
class DateComponentWidget;
class UploadLocalImageWidget;

// "Editar datos de la empresa": the logo, the trade name and description, and the block of data
// every electronic invoice carries ("Datos para la Facturación Electrónica"). "Guardar" checks
// the trade name first, then the invoicing fields, then saves (see CrudCompanyModel); closing
// with anything changed asks first. The fields scroll under the dialog's title when the window
// is short.
class CrudCompanyWidget final : public FittedScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudCompanyWidget)

public:
    explicit CrudCompanyWidget(CvSession &session, QWidget *parent = nullptr);
    ~CrudCompanyWidget() override;

    // Opens the fields in their dialog card (the title, the close control and "Guardar") over the
    // window of `parent`; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent);

    CrudCompanyModel *model() const { return m_model.get(); }
    UploadLocalImageWidget *logo() const { return m_logo; }
    CorvaneTextField *nameField() const { return m_name; }
    CorvaneTextField *descriptionField() const { return m_description; }
    CorvaneTextField *legalNameField() const { return m_legalName; }
    CorvaneTextField *taxIdentificationField() const { return m_taxIdentification; }
    CorvaneTextField *grossIncomeField() const { return m_grossIncome; }
    CorvaneDropDown *taxSituationBox() const { return m_taxSituation; }
    DateComponentWidget *startDate() const { return m_startDate; }

    // "Guardar": the trade name, then the invoicing fields, then the model's save.
    QCoro::Task<bool> save();

private:
    ModelHolder<CrudCompanyModel> m_model;
    UploadLocalImageWidget *m_logo;
    CorvaneTextField *m_name;
    CorvaneTextField *m_description;
    DateComponentWidget *m_startDate;
    CorvaneDropDown *m_taxSituation;
    CorvaneTextField *m_legalName;
    CorvaneTextField *m_taxIdentification;
    CorvaneTextField *m_grossIncome;
};

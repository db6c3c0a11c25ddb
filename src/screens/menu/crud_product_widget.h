#pragma once

#include "kit/model/corvane_model.h"
#include "screens/menu/crud_product_model.h"
#include "screens/menu/menu_record_form.h"

class QLabel;

// The product dialog's fields: the name ("Producto"), the description, "¿Tiene variantes?",
// and while the product has none the internal number (digits only) and the price; "Activo";
// and, for the variant of a product without variants, "Historial de Precios". `openAndWait` puts
// them in the record-dialog frame.
class CrudProductWidget final : public MenuRecordForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudProductWidget)

public:
    CrudProductWidget(CvSession &session, CrudProductModel::Params params, QWidget *parent = nullptr);
    ~CrudProductWidget() override;

    // Opens the dialog over the window of `parent`; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, CrudProductModel::Params params,
                                     OutsidePress press);

    CrudProductModel *model() const { return m_model.get(); }
    CorvaneSwitchListTile *hasVariantsSwitch() const { return m_hasVariants; }
    // Shown only while the product has no variants.
    QLabel *noVariantsText() const { return m_noVariantsText; }

    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    ModelHolder<CrudProductModel> m_model;
    bool m_started = false;
    CorvaneSwitchListTile *m_hasVariants;
    QLabel *m_noVariantsText;
    QWidget *m_pricing;
};

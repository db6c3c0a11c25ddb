#pragma once

#include "custom_dialogs/crud/crud_product_model.h"

#include <QWidget>

#include <memory>

class CorvaneSwitchListTile;
class CorvaneTextField;
class CvButtonWidget;
class CvSession;
class QLabel;
class RecordDialogFrame;

// The product dialog's fields: the name ("Producto"), the description, "¿Tiene variantes?",
// and while the product has none the internal number (digits only) and the price; "Activo";
// and, for the variant of a product without variants, "Historial de Precios". `dialog` puts
// them in the record-dialog frame.
class CrudProductWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudProductWidget)

public:
    CrudProductWidget(CvSession &session, CrudProductModel::Params params, QWidget *parent = nullptr);
    ~CrudProductWidget() override;

    static RecordDialogFrame *dialog(CvSession &session, CrudProductModel::Params params);

    CrudProductModel *model() const { return m_model.get(); }
    CorvaneTextField *nameField() const { return m_name; }
    CorvaneTextField *descriptionField() const { return m_description; }
    CorvaneSwitchListTile *hasVariantsSwitch() const { return m_hasVariants; }
    // Shown only while the product has no variants.
    QLabel *noVariantsText() const { return m_noVariantsText; }
    CorvaneTextField *numberField() const { return m_number; }
    CorvaneTextField *priceField() const { return m_price; }
    CorvaneSwitchListTile *activeSwitch() const { return m_active; }
    // None unless the product's variant was given.
    CvButtonWidget *historyButton() const { return m_history; }

    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showValidation();

    CvSession &m_session;
    std::unique_ptr<CrudProductModel> m_model;
    bool m_started = false;
    CorvaneTextField *m_name;
    CorvaneTextField *m_description;
    CorvaneSwitchListTile *m_hasVariants;
    QLabel *m_noVariantsText;
    QWidget *m_pricing;
    CorvaneTextField *m_number;
    CorvaneTextField *m_price;
    CorvaneSwitchListTile *m_active;
    CvButtonWidget *m_history = nullptr;
};

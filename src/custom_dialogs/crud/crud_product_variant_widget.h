#pragma once

#include "backend/schema/structs/product_variants_struct.h"

#include <QWidget>

#include <memory>
#include <optional>

class CorvaneSwitchListTile;
class CorvaneTextField;
class CrudProductVariantModel;
class CvButtonWidget;
class CvSession;
class RecordDialogFrame;

// The variant dialog's fields: the name ("Variante"), the description, the internal number
// (digits only) and the price side by side, "Activo", and in edit mode "Historial de Precios".
// `dialog` puts them in the record-dialog frame.
class CrudProductVariantWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudProductVariantWidget)

public:
    CrudProductVariantWidget(CvSession &session, std::optional<ProductVariantsStruct> productVariant,
                             QString productId, QWidget *parent = nullptr);
    ~CrudProductVariantWidget() override;

    static RecordDialogFrame *dialog(CvSession &session, std::optional<ProductVariantsStruct> productVariant,
                                     QString productId);

    CrudProductVariantModel *model() const { return m_model.get(); }
    CorvaneTextField *nameField() const { return m_name; }
    CorvaneTextField *descriptionField() const { return m_description; }
    CorvaneTextField *numberField() const { return m_number; }
    CorvaneTextField *priceField() const { return m_price; }
    CorvaneSwitchListTile *activeSwitch() const { return m_active; }
    // None in create mode.
    CvButtonWidget *historyButton() const { return m_history; }

private:
    void showValidation();

    CvSession &m_session;
    std::unique_ptr<CrudProductVariantModel> m_model;
    CorvaneTextField *m_name;
    CorvaneTextField *m_description;
    CorvaneTextField *m_number;
    CorvaneTextField *m_price;
    CorvaneSwitchListTile *m_active;
    CvButtonWidget *m_history = nullptr;
};

#pragma once

#include "backend/schema/structs/product_variants_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/menu/crud_product_variant_model.h"
#include "screens/menu/menu_record_form.h"

#include <optional>

// The variant dialog's fields: the name ("Variante"), the description, the internal number
// (digits only) and the price side by side, "Activo", and in edit mode "Historial de Precios".
// `openAndWait` puts them in the record-dialog frame; a press outside it closes it.
class CrudProductVariantWidget final : public MenuRecordForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudProductVariantWidget)

public:
    CrudProductVariantWidget(CvSession &session, std::optional<ProductVariantsStruct> productVariant,
                             QString productId, QWidget *parent = nullptr);
    ~CrudProductVariantWidget() override;

    // Opens the dialog over the window of `parent`; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent,
                                     std::optional<ProductVariantsStruct> productVariant, QString productId);

    CrudProductVariantModel *model() const { return m_model.get(); }

private:
    ModelHolder<CrudProductVariantModel> m_model;
};

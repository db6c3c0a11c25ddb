#pragma once

#include "backend/schema/structs/product_variants_struct.h"
#include "backend/schema/structs/products_struct.h"
#include "screens/menu/menu_priced_record_model.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The product dialog's form and its sequences. A product either has variants (kept one by one
// in the variant dialog) or is sold through one variant whose internal number and price this
// dialog edits together with the product. Every save goes through the backend's one product
// and variant function; a successful write brings the cached menu up to date before the dialog
// closes.
class CrudProductModel final : public MenuPricedRecordModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudProductModel)

public:
    struct Params {
        std::optional<ProductsStruct> product = {};
        std::optional<QString> categoryId = {};
        std::optional<QString> subcategoryId = {};
        std::optional<ProductVariantsStruct> productVariant = {};
    };

    CrudProductModel(CvSession &session, Params params, QObject *parent = nullptr);

    const Params &params() const { return m_params; }
    // "Historial de Precios" is offered for the variant of a product without variants.
    bool showsPriceHistory() const { return m_params.productVariant.has_value(); }

    FormFieldController<bool> *const hasVariantsController;

    // After the dialog's first frame: a new product with neither a category nor a subcategory is
    // reported as an internal error; the dialog stays usable.
    QCoro::Task<> checkParentIds();
    // The price is asked for only while the product has no variants.
    bool asksPrice() const override { return !hasVariantsController->value(); }
    // The name, then (without variants) the price; then the write and the cache; true when the
    // dialog may close.
    QCoro::Task<bool> save() override;
    // After the delete confirmation; true when the dialog may close.
    QCoro::Task<bool> remove() override;

private:
    const Params m_params;
};

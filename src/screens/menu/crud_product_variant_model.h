#pragma once

#include "backend/schema/structs/product_variants_struct.h"
#include "screens/menu/menu_priced_record_model.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The variant dialog's form and its sequences: the twin of the product dialog for one variant
// of a product with variants. Its name, description, internal number, price and "Activo" go
// through the same backend function, which creates the variant under `productId` or updates
// the edited one.
class CrudProductVariantModel final : public MenuPricedRecordModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudProductVariantModel)

public:
    CrudProductVariantModel(CvSession &session, std::optional<ProductVariantsStruct> productVariant,
                            QString productId, QObject *parent = nullptr);

    // The price, as in the product dialog: required and readable as an amount of money.
    static std::optional<QString> textController4Validator(const QString &text);

    const std::optional<ProductVariantsStruct> &productVariant() const { return m_productVariant; }
    const QString &productId() const { return m_productId; }

    // The name, then the price; then the write and the cache; true when the dialog may close.
    QCoro::Task<bool> save() override;
    // After the delete confirmation; true when the dialog may close.
    QCoro::Task<bool> remove() override;

private:
    const std::optional<ProductVariantsStruct> m_productVariant;
    const QString m_productId;
};

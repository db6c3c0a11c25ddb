#include "screens/menu/crud_product_variant_widget.h"

#include <QVBoxLayout>

CrudProductVariantWidget::CrudProductVariantWidget(CvSession &session,
                                                   std::optional<ProductVariantsStruct> productVariant,
                                                   QString productId, QWidget *parent)
    : MenuRecordForm("CrudProductVariantWidget", parent),
      m_model(this, nullptr, session, std::move(productVariant), std::move(productId))
{
    addNameAndDescription(model(), QStringLiteral("Variante"),
                          CrudProductVariantModel::textController1Validator);
    addNumberAndPrice(model(), column(), this);
    addActiveSwitch(model());
    if (model()->isEditing())
        addPriceHistory(session, *model()->productVariant());
}

CrudProductVariantWidget::~CrudProductVariantWidget() = default;

RecordDialogFrame *CrudProductVariantWidget::dialog(CvSession &session,
                                                    std::optional<ProductVariantsStruct> productVariant,
                                                    QString productId)
{
    const bool editing = productVariant.has_value();
    return dialogOf<CrudProductVariantWidget>(session, editing,
                                              {QStringLiteral("Variante"),
                                               QStringLiteral("Eliminar variante"),
                                               QStringLiteral("CrudProductVariantDialog")},
                                              std::move(productVariant), std::move(productId));
}

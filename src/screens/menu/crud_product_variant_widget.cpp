/*
 * Builds the variant dialog's form and opens it in the frame shared by the record dialogs. The
 * constructor gives the variant and the product id to the model, then adds fields that work on
 * that model. The static opener derives the dialog's mode from whether a variant was given and
 * waits until the frame has closed.
 */
#include "screens/menu/crud_product_variant_widget.h"

#include "backend/schema/util/text_bounds.h"
#include <QVBoxLayout>

CrudProductVariantWidget::CrudProductVariantWidget(CvSession &session,
                                                   std::optional<ProductVariantsStruct> productVariant,
                                                   QString productId, QWidget *parent)
    : MenuRecordForm("CrudProductVariantWidget", parent),
      m_model(this, nullptr, session, std::move(productVariant), std::move(productId))
{
    addNameAndDescription(model(), QStringLiteral("Variante"),
                          CrudProductVariantModel::textController1Validator,
                          textBounds::of("PRODUCT_VARIANTS", "product_variant_name"),
                          textBounds::of("PRODUCT_VARIANTS", "description"));
    addNumberAndPrice(model(), column(), this);
    addActiveSwitch(model());
    // A price history needs an existing variant. The dereference relies on isEditing being true
    // only when one was given.
    if (model()->isEditing())
        addPriceHistory(session, *model()->productVariant());
}

CrudProductVariantWidget::~CrudProductVariantWidget() = default;

QCoro::Task<> CrudProductVariantWidget::openAndWait(CvSession &session, QWidget *parent,
                                                    std::optional<ProductVariantsStruct> productVariant,
                                                    QString productId)
{
    // The mode is read in its own statement, before the variant is handed over in the call below.
    const bool editing = productVariant.has_value();
    const Texts texts{QStringLiteral("Variante"), QStringLiteral("Eliminar variante")};
    co_await openOf<CrudProductVariantWidget>(session, parent, editing, texts, OutsidePress::closes,
                                              std::move(productVariant), std::move(productId));
}

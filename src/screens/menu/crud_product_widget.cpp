/*
 * Builds the product dialog's form, in which one switch decides whether the internal number and
 * the price are on screen. The constructor creates the fields around the model's controllers, then
 * ties the switch's value to refresh and calls it once for the starting state. The first show
 * starts a detached task that has the model check the new product's parent ids after the first
 * frame. The static opener takes the mode from the given product and waits for the frame to close.
 */
#include "screens/menu/crud_product_widget.h"

#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_switch_list_tile.h"
#include "kit/theme/app_style.h"
#include "kit/ui_util/first_frame.h"
#include "kit/util/busy_action.h"
#include "kit/util/log_categories.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kVariantsHelp = QStringLiteral(
    "Indique si el producto tendrá diferentes variantes. Por ejemplo, el producto \"Gaseosa\" podría "
    "ofrecerse en variantes de 500cc, 1000cc y 1500cc.");

} // namespace

CrudProductWidget::CrudProductWidget(CvSession &session, CrudProductModel::Params params, QWidget *parent)
    : MenuRecordForm("CrudProductWidget", parent), m_model(this, nullptr, session, std::move(params))
{
    addNameAndDescription(model(), QStringLiteral("Producto"), CrudProductModel::textController1Validator,
                          textBounds::of("PRODUCTS", "product_name"),
                          textBounds::of("PRODUCTS", "description"));

    m_hasVariants = new CorvaneSwitchListTile(model()->hasVariantsController,
                                              QStringLiteral("¿Tiene variantes?"), kVariantsHelp, this);
    m_hasVariants->setObjectName(QStringLiteral("hasVariantsSwitch"));
    column()->addWidget(m_hasVariants);

    // The number and the price, only while the product has no variants.
    m_pricing = new QWidget(this);
    // The note, the number and the price share one container, so refresh hides or shows them with
    // a single call.
    auto *pricingColumn = new QVBoxLayout(m_pricing);
    // A layout set on a widget brings the style's margins; zero keeps these fields flush with
    // those in the outer column.
    pricingColumn->setContentsMargins(0, 0, 0, 0);
    pricingColumn->setSpacing(8);
    m_noVariantsText = new QLabel(
        QStringLiteral(
            "El producto al no tener variantes debe tener un número interno (opcional) y un precio."),
        m_pricing);
    m_noVariantsText->setWordWrap(true);
    appStyle::setText(m_noVariantsText, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText);
    pricingColumn->addWidget(m_noVariantsText);
    addNumberAndPrice(model(), pricingColumn, m_pricing);
    column()->addWidget(m_pricing);

    addActiveSwitch(model());
    // showsPriceHistory is true exactly when productVariant holds a value, which makes the
    // dereference valid.
    if (model()->showsPriceHistory())
        addPriceHistory(session, *model()->params().productVariant);

    connect(model()->hasVariantsController, &FormFieldNotifier::valueChanged, this,
            &CrudProductWidget::refresh);
    // The signal reports later changes only. Without this call a product that already has variants
    // would open with its pricing fields visible.
    refresh();
}

CrudProductWidget::~CrudProductWidget() = default;

void CrudProductWidget::refresh()
{
    // The model's asksPrice reads the same value, so the price is visible exactly when it is asked
    // for.
    m_pricing->setVisible(!model()->hasVariantsController->value());
}

void CrudProductWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event comes again whenever a hidden widget is shown; the flag limits the check to the
    // first one.
    if (m_started)
        return;
    m_started = true;
    // After the first frame: a new product without a category or subcategory is reported.
    startDetached(
        [](QPointer<CrudProductWidget> view) -> QCoro::Task<> {
            // The dialog may be destroyed during this wait, so the view is a QPointer and is
            // tested afterwards. It is a parameter rather than a capture because parameters are
            // copied into the coroutine's frame, while captures would end with the temporary
            // lambda.
            co_await afterFirstFrame(view);
            if (view)
                co_await view->model()->checkParentIds();
        }(this),
        "Product dialog task");
}

QCoro::Task<> CrudProductWidget::openAndWait(CvSession &session, QWidget *parent,
                                             CrudProductModel::Params params, OutsidePress press)
{
    const bool editing = params.product.has_value();
    const Texts texts{QStringLiteral("Producto"), QStringLiteral("Eliminar producto")};
    co_await openOf<CrudProductWidget>(session, parent, editing, texts, press, std::move(params));
}

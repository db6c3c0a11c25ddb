#include "custom_dialogs/crud/crud_product_widget.h"

#include "corvane/controls/corvane_switch_list_tile.h"
#include "corvane/controls/corvane_text_field.h"
#include "corvane/cv_button_widget.h"
#include "corvane/theme/app_style.h"
#include "corvane/theme/corvane_theme.h"
#include "custom_dialogs/product_variant_history_widget.h"
#include "ui/shared/record_dialog_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The form's width inside the dialog's card, which is at most 600 wide.
constexpr int kFormWidth = 480;

const QString kActiveHelp = QStringLiteral(
    "Si está inactivo, no se mostrará en el menú ni tampoco se podrá seleccionar en una orden.");
const QString kVariantsHelp = QStringLiteral(
    "Indique si el producto tendrá diferentes variantes. Por ejemplo, el producto \"Gaseosa\" podría "
    "ofrecerse en variantes de 500cc, 1000cc y 1500cc.");

void startDetached(QCoro::Task<> task)
{
    [](QCoro::Task<> inner) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (const std::exception &error) {
            qWarning("Product dialog task failed: %s", error.what());
        }
    }(std::move(task));
}

CvButtonOptions outlinedLook(const QWidget *context)
{
    const CorvaneTheme &theme = CorvaneTheme::of(context);
    CvButtonOptions look;
    look.textStyle = theme.titleSmall();
    look.textStyle.color = theme.primaryText();
    look.height = 44;
    look.width = CvButtonOptions::infinity;
    look.color = theme.secondaryBackground();
    look.borderSide = CvBorderSide{theme.alternate(), 2};
    look.borderRadius = 8;
    return look;
}

} // namespace

CrudProductWidget::CrudProductWidget(CvSession &session, CrudProductModel::Params params, QWidget *parent)
    : QWidget(parent), m_session(session),
      m_model(std::make_unique<CrudProductModel>(session, std::move(params)))
{
    setObjectName(QStringLiteral("CrudProductWidget"));
    m_model->init(this);
    setMinimumWidth(kFormWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    CorvaneTextField::Options name;
    name.label = QStringLiteral("Producto");
    name.hint = QStringLiteral("Ingrese un nombre...");
    m_name = new CorvaneTextField(m_model->nameController, name, this);
    m_name->setObjectName(QStringLiteral("nameField"));
    column->addWidget(m_name);

    CorvaneTextField::Options description;
    description.label = QStringLiteral("Descripción (Opcional)");
    description.hint = QStringLiteral("Ingrese una descripción...");
    description.mode = CorvaneTextField::Mode::MultiLine;
    description.lines = 2;
    m_description = new CorvaneTextField(m_model->descriptionController, description, this);
    m_description->setObjectName(QStringLiteral("descriptionField"));
    column->addWidget(m_description);

    m_hasVariants = new CorvaneSwitchListTile(m_model->hasVariantsController,
                                              QStringLiteral("¿Tiene variantes?"), kVariantsHelp, this);
    m_hasVariants->setObjectName(QStringLiteral("hasVariantsSwitch"));
    column->addWidget(m_hasVariants);

    // The number and the price, only while the product has no variants.
    m_pricing = new QWidget(this);
    auto *pricingColumn = new QVBoxLayout(m_pricing);
    pricingColumn->setContentsMargins(0, 0, 0, 0);
    pricingColumn->setSpacing(8);
    m_noVariantsText = new QLabel(
        QStringLiteral(
            "El producto al no tener variantes debe tener un número interno (opcional) y un precio."),
        m_pricing);
    m_noVariantsText->setWordWrap(true);
    appStyle::setText(m_noVariantsText, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText);
    pricingColumn->addWidget(m_noVariantsText);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(12);
    CorvaneTextField::Options number;
    number.label = QStringLiteral("Número interno (Opcional)");
    number.hint = QStringLiteral("Ingrese un número");
    number.mode = CorvaneTextField::Mode::Digits;
    m_number = new CorvaneTextField(m_model->numberController, number, m_pricing);
    m_number->setObjectName(QStringLiteral("numberField"));
    CorvaneTextField::Options price;
    price.label = QStringLiteral("Precio");
    price.hint = QStringLiteral("Ingrese un precio...");
    price.mode = CorvaneTextField::Mode::Amount;
    m_price = new CorvaneTextField(m_model->priceController, price, m_pricing);
    m_price->setObjectName(QStringLiteral("priceField"));
    pair->addWidget(m_number, 1);
    pair->addWidget(m_price, 1);
    pricingColumn->addLayout(pair);
    column->addWidget(m_pricing);

    m_active =
        new CorvaneSwitchListTile(m_model->activeController, QStringLiteral("Activo"), kActiveHelp, this);
    m_active->setObjectName(QStringLiteral("activeSwitch"));
    column->addWidget(m_active);

    if (m_model->showsPriceHistory()) {
        m_history = new CvButtonWidget(
            QStringLiteral("Historial de Precios"), std::nullopt,
            [this]() -> QCoro::Task<> {
                CvSession &session = m_session;
                const ProductVariantsStruct variant = *m_model->params().productVariant;
                co_await ProductVariantHistoryWidget::open(session, this, variant);
            },
            outlinedLook(this), this);
        m_history->setObjectName(QStringLiteral("historyButton"));
        column->addWidget(m_history);
    }

    connect(m_model.get(), &CrudProductModel::validationChanged, this, &CrudProductWidget::showValidation);
    connect(m_model->hasVariantsController, &FormFieldNotifier::valueChanged, this,
            &CrudProductWidget::refresh);
    refresh();
}

CrudProductWidget::~CrudProductWidget()
{
    m_model->maybeDispose();
}

void CrudProductWidget::refresh()
{
    m_pricing->setVisible(!m_model->hasVariantsController->value());
}

void CrudProductWidget::showValidation()
{
    m_name->setErrorText(m_model->nameError());
    m_price->setErrorText(m_model->priceError());
}

void CrudProductWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // After the first frame: a new product without a category or subcategory is reported.
    QTimer::singleShot(0, this, [this] { startDetached(m_model->checkParentIds()); });
}

RecordDialogFrame *CrudProductWidget::dialog(CvSession &session, CrudProductModel::Params params)
{
    auto *fields = new CrudProductWidget(session, std::move(params));
    CrudProductModel *model = fields->model();
    RecordDialogFrame::Options options;
    options.title = model->isEditing() ? QStringLiteral("Editar Producto") : QStringLiteral("Crear Producto");
    options.mainButtonText =
        model->isEditing() ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear Producto");
    options.save = [model] { return model->save(); };
    if (model->isEditing()) {
        options.deleteButtonText = QStringLiteral("Eliminar producto");
        options.remove = [model] { return model->deleteRow(); };
    }
    options.isDirty = [model] { return model->hasUnsavedInput(); };
    auto *frame = new RecordDialogFrame(session, fields, options);
    frame->setObjectName(QStringLiteral("CrudProductDialog"));
    return frame;
}

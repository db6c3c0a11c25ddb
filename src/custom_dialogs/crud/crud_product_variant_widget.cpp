#include "custom_dialogs/crud/crud_product_variant_widget.h"

#include "corvane/controls/corvane_switch_list_tile.h"
#include "corvane/controls/corvane_text_field.h"
#include "corvane/cv_button_widget.h"
#include "corvane/theme/corvane_theme.h"
#include "custom_dialogs/crud/crud_product_variant_model.h"
#include "custom_dialogs/product_variant_history_widget.h"
#include "ui/shared/record_dialog_frame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// The form's width inside the dialog's card, which is at most 600 wide.
constexpr int kFormWidth = 480;

const QString kActiveHelp = QStringLiteral(
    "Si está inactivo, no se mostrará en el menú ni tampoco se podrá seleccionar en una orden.");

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

CrudProductVariantWidget::CrudProductVariantWidget(CvSession &session,
                                                   std::optional<ProductVariantsStruct> productVariant,
                                                   QString productId, QWidget *parent)
    : QWidget(parent), m_session(session), m_model(std::make_unique<CrudProductVariantModel>(
                                               session, std::move(productVariant), std::move(productId)))
{
    setObjectName(QStringLiteral("CrudProductVariantWidget"));
    m_model->init(this);
    setMinimumWidth(kFormWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    CorvaneTextField::Options name;
    name.label = QStringLiteral("Variante");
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

    auto *pair = new QHBoxLayout;
    pair->setSpacing(12);
    CorvaneTextField::Options number;
    number.label = QStringLiteral("Número interno (Opcional)");
    number.hint = QStringLiteral("Ingrese un número");
    number.mode = CorvaneTextField::Mode::Digits;
    m_number = new CorvaneTextField(m_model->numberController, number, this);
    m_number->setObjectName(QStringLiteral("numberField"));
    CorvaneTextField::Options price;
    price.label = QStringLiteral("Precio");
    price.hint = QStringLiteral("Ingrese un precio...");
    price.mode = CorvaneTextField::Mode::Amount;
    m_price = new CorvaneTextField(m_model->priceController, price, this);
    m_price->setObjectName(QStringLiteral("priceField"));
    pair->addWidget(m_number, 1);
    pair->addWidget(m_price, 1);
    column->addLayout(pair);

    m_active =
        new CorvaneSwitchListTile(m_model->activeController, QStringLiteral("Activo"), kActiveHelp, this);
    m_active->setObjectName(QStringLiteral("activeSwitch"));
    column->addWidget(m_active);

    if (m_model->isEditing()) {
        m_history = new CvButtonWidget(
            QStringLiteral("Historial de Precios"), std::nullopt,
            [this]() -> QCoro::Task<> {
                CvSession &session = m_session;
                const ProductVariantsStruct variant = *m_model->productVariant();
                co_await ProductVariantHistoryWidget::open(session, this, variant);
            },
            outlinedLook(this), this);
        m_history->setObjectName(QStringLiteral("historyButton"));
        column->addWidget(m_history);
    }

    connect(m_model.get(), &CrudProductVariantModel::validationChanged, this,
            &CrudProductVariantWidget::showValidation);
}

CrudProductVariantWidget::~CrudProductVariantWidget()
{
    m_model->maybeDispose();
}

void CrudProductVariantWidget::showValidation()
{
    m_name->setErrorText(m_model->nameError());
    m_price->setErrorText(m_model->priceError());
}

RecordDialogFrame *CrudProductVariantWidget::dialog(CvSession &session,
                                                    std::optional<ProductVariantsStruct> productVariant,
                                                    QString productId)
{
    auto *fields = new CrudProductVariantWidget(session, std::move(productVariant), std::move(productId));
    CrudProductVariantModel *model = fields->model();
    RecordDialogFrame::Options options;
    options.title = model->isEditing() ? QStringLiteral("Editar Variante") : QStringLiteral("Crear Variante");
    options.mainButtonText =
        model->isEditing() ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear Variante");
    options.save = [model] { return model->save(); };
    if (model->isEditing()) {
        options.deleteButtonText = QStringLiteral("Eliminar variante");
        options.remove = [model] { return model->deleteRow(); };
    }
    options.isDirty = [model] { return model->hasUnsavedInput(); };
    auto *frame = new RecordDialogFrame(session, fields, options);
    frame->setObjectName(QStringLiteral("CrudProductVariantDialog"));
    return frame;
}

/*
 * Builds the column of fields for a menu record and lets a save through only when their rules
 * pass. The add methods bind controls to the model's controllers, and those that use the form's
 * own column stack them in the order of the calls. save checks the fields first and then hands
 * over to the model. Parts that were not added are skipped by the checks, but without the name and
 * description there is no record and save returns false.
 */
#include "screens/menu/menu_record_form.h"

#include "kit/controls/corvane_switch_list_tile.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/corvane_theme.h"
#include "screens/menu/menu_priced_record_model.h"
#include "screens/menu/product_variant_history_widget.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/record_dialog_frame.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// The form's width inside the dialog's card, which is at most 600 wide.
constexpr int kFormWidth = 480;

const QString kActiveHelp = QStringLiteral(
    "Si está inactivo, no se mostrará en el menú ni tampoco se podrá seleccionar en una orden.");

// The theme's colours are copied when this is called, so a button made with the look keeps them
// until it is given a new one.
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

// The form and variant are taken by value because the coroutine can outlive the call that started
// it. The QPointer turns null if the form is destroyed, and the session, held by reference, must
// outlive the wait.
QCoro::Task<> openHistory(CvSession &session, QPointer<QWidget> form, ProductVariantsStruct variant)
{
    if (form)
        co_await ProductVariantHistoryWidget::openAndWait(session, form, variant);
}

} // namespace

MenuRecordForm::MenuRecordForm(const char *objectName, QWidget *parent)
    : QWidget(parent), m_column(new QVBoxLayout(this))
{
    setObjectName(QString::fromLatin1(objectName));
    setMinimumWidth(kFormWidth);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
}

MenuRecordForm::~MenuRecordForm() = default;

void MenuRecordForm::addNameAndDescription(MenuRecordModel *model, const QString &nameLabel,
                                           const FieldValidator &rule, TextBound nameBound,
                                           TextBound descriptionBound)
{
    CorvaneTextField::Options name;
    name.label = nameLabel;
    name.hint = QStringLiteral("Ingrese un nombre...");
    name.validator = rule;
    name.bound = nameBound;
    // save goes through this pointer and refuses while it is null.
    m_record = model;
    m_name = new CorvaneTextField(model->nameController, name, this);
    m_name->setObjectName(QStringLiteral("nameField"));
    m_column->addWidget(m_name);

    m_description = formKit::descriptionField(this, model->descriptionController, descriptionBound);
    m_column->addWidget(m_description);
}

// The caller chooses the layout and parent, so the pair can sit inside another container than the
// form's column; the parent should be the widget that the layout belongs to.
void MenuRecordForm::addNumberAndPrice(MenuPricedRecordModel *model, QBoxLayout *layout, QWidget *parent)
{
    auto *pair = new QHBoxLayout;
    pair->setSpacing(12);
    CorvaneTextField::Options number;
    number.label = QStringLiteral("Número interno (Opcional)");
    number.hint = QStringLiteral("Ingrese un número");
    number.mode = CorvaneTextField::Mode::Digits;
    // The number and price fields use the same static rules as the model's rulesPass, so both
    // judge a text alike.
    number.validator = MenuPricedRecordModel::numberRule;
    number.number = MenuPricedRecordModel::numberBound;
    m_number = new CorvaneTextField(model->numberController, number, parent);
    m_number->setObjectName(QStringLiteral("numberField"));
    CorvaneTextField::Options price;
    price.label = QStringLiteral("Precio");
    price.hint = QStringLiteral("Ingrese un precio...");
    price.mode = CorvaneTextField::Mode::Amount;
    price.validator = MenuPricedRecordModel::textFieldPriceTextControllerValidator;
    price.number = MenuPricedRecordModel::priceBound;
    // Kept so that fieldsPass can ask at each check whether the price counts, instead of fixing it
    // when the form is built.
    m_priced = model;
    m_price = new CorvaneTextField(model->priceController, price, parent);
    m_price->setObjectName(QStringLiteral("priceField"));
    // Equal stretch shares the width evenly: across 480 with 12 between them, each field gets 234.
    pair->addWidget(m_number, 1);
    pair->addWidget(m_price, 1);
    layout->addLayout(pair);
}

void MenuRecordForm::addActiveSwitch(MenuRecordModel *model)
{
    m_active =
        new CorvaneSwitchListTile(model->activeController, QStringLiteral("Activo"), kActiveHelp, this);
    m_active->setObjectName(QStringLiteral("activeSwitch"));
    m_column->addWidget(m_active);
}

void MenuRecordForm::addPriceHistory(CvSession &session, ProductVariantsStruct variant)
{
    // The button's action runs later, so it holds a pointer to the session, which must outlive the
    // button, and its own copy of the variant as it was when the form was built.
    CvSession *s = &session;
    m_history = new CvButtonWidget(
        QStringLiteral("Historial de Precios"), std::nullopt,
        [this, s, variant] { return openHistory(*s, this, variant); }, outlinedLook(this), this);
    m_history->setObjectName(QStringLiteral("historyButton"));
    m_column->addWidget(m_history);
}

// Checks in the order of the model's rulesPass and stops at the first failure, so later fields are
// not validated in that round.
bool MenuRecordForm::fieldsPass()
{
    if (m_name && !m_name->validate())
        return false;
    if (m_number && !m_number->validate())
        return false;
    // The price is validated only when its field exists and the model asks for it; otherwise even
    // an empty price passes.
    return !m_priced || !m_price || !m_priced->asksPrice() || m_price->validate();
}

QCoro::Task<bool> MenuRecordForm::save()
{
    // False stands both for a broken rule and for a save that the model reports as failed.
    if (!m_record || !fieldsPass())
        co_return false;
    // No member of the form is used after the wait, only the model's answer is passed on.
    co_return co_await m_record->save();
}

RecordDialogFrame::Options MenuRecordForm::options(bool editing, const Texts &texts)
{
    // The noun completes all three texts: "Producto" gives "Crear Producto" as title and button,
    // and "Editar Producto" as the editing title.
    return RecordDialogFrame::Texts{.createTitle = QStringLiteral("Crear ") + texts.noun,
                                    .editTitle = QStringLiteral("Editar ") + texts.noun,
                                    .createButton = QStringLiteral("Crear ") + texts.noun}
        .options(editing);
}

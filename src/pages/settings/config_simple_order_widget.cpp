/*
 * Lets the user pick the default cash register and payment method for simple orders, in two
 * drop-downs between an introduction and an information card. redraw() runs once at construction
 * and on every change of the app state, and replaces a box just when its options differ from those
 * it was built with. The choices go through controllers that belong to the model, so a new box is
 * given the same controller as the one it replaces. dialog() wraps the widget in a record dialog
 * whose save, dirty check and help all go to that model.
 */
#include "pages/settings/config_simple_order_widget.h"

#include "app_state.h"
#include "corvane/controls/corvane_drop_down.h"
#include "corvane/theme/app_style.h"
#include "orders/payment_view_kit.h"
#include "session/cv_session.h"
#include "ui/shared/info_card_widget.h"
#include "ui/shared/record_dialog_frame.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Every value followed by its label: equal lists offer the same.
template <typename Row, typename Value, typename Label>
QStringList optionsOf(const QList<Row> &rows, Value value, Label label)
{
    // Registers a "Caja 1" and b "Caja 2" give [a, Caja 1, b, Caja 2]. One flat list lets redraw()
    // notice a changed id, name or order with a single comparison.
    QStringList options;
    for (const Row &row : rows)
        options << (row.*value)() << (row.*label)();
    return options;
}

// The actions outlive the dialog's card while they run: each holds the model by a guard.
QCoro::Task<bool> saveIn(QPointer<ConfigSimpleOrderModel> model)
{
    // The guard is empty once the model is deleted; the save then reports false instead of calling
    // into it.
    if (!model)
        co_return false;
    co_return co_await model->save();
}

QCoro::Task<> helpOf(QPointer<ConfigSimpleOrderModel> model)
{
    if (model)
        co_await model->openHelp();
}

// Splits the flat list again: from [a, Caja 1, b, Caja 2], first 0 picks the ids a and b, and
// first 1 picks the names. Both results have the same length and order, so each id stays with its
// label.
QStringList everyOther(const QStringList &pairs, int first)
{
    QStringList picked;
    for (int i = first; i < pairs.size(); i += 2)
        picked << pairs.at(i);
    return picked;
}

} // namespace

ConfigSimpleOrderWidget::ConfigSimpleOrderWidget(CvSession &session, QWidget *parent)
    : QWidget(parent), m_model(this, nullptr, session), m_column(new QVBoxLayout(this)), m_info(nullptr)
{
    setObjectName(QStringLiteral("ConfigSimpleOrderWidget"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);

    auto *intro = new QLabel(
        QStringLiteral(
            "Para usar las órdenes simples, solo debes elegir la caja y el método de pago por defecto."),
        this);
    intro->setObjectName(QStringLiteral("introText"));
    intro->setWordWrap(true);
    appStyle::setText(intro, appStyle::Text::bodyMedium, appStyle::Tone::primaryText);
    m_column->addWidget(intro);

    // The two boxes go between the text and the information card; redraw() makes them.
    m_info = new InfoCardWidget(
        QStringLiteral(
            "Si quieres elegir entre diferentes cajas y añadir varios métodos de pago al finalizar "
            "cada orden, debes optar por las órdenes completas."),
        this);
    m_info->setObjectName(QStringLiteral("infoCard"));
    m_column->addWidget(m_info);

    connect(&session.appState(), &CvAppState::changed, this, &ConfigSimpleOrderWidget::redraw);
    redraw();
}

ConfigSimpleOrderWidget::~ConfigSimpleOrderWidget() = default;

void ConfigSimpleOrderWidget::redraw()
{
    ConfigSimpleOrderModel *model = m_model.get();
    const QStringList registers = optionsOf(model->offeredRegisters(), &CashRegistersStruct::cashRegisterId,
                                            &CashRegistersStruct::cashRegisterName);
    // The state signal also comes for changes that have nothing to do with these options; the
    // comparison then leaves the box the user may be working with alone.
    if (!m_registers || registers != m_registerOptions) {
        m_registerOptions = registers;
        CorvaneDropDown *box =
            paymentViewKit::dropDown(this, &model->cashRegisterController, everyOther(registers, 0),
                                     everyOther(registers, 1), QStringLiteral("Caja"), {});
        box->setObjectName(QStringLiteral("registerDropDown"));
        // Index 1 is right below the introduction. A box being replaced moves down to index 2 and
        // stays in the layout until it is deleted.
        m_column->insertWidget(1, box);
        // A child created under a visible parent starts hidden, so a box made by a later redraw
        // has to be shown.
        box->show();
        if (m_registers) {
            // Deletion waits for the event loop; hiding the old box now keeps the two from being
            // seen together.
            m_registers->hide();
            m_registers->deleteLater();
        }
        m_registers = box;
    }
    const QStringList methods = optionsOf(model->offeredMethods(), &PaymentMethodsStruct::paymentMethodId,
                                          &PaymentMethodsStruct::paymentMethodName);
    if (!m_methods || methods != m_methodOptions) {
        m_methodOptions = methods;
        CorvaneDropDown *box =
            paymentViewKit::dropDown(this, &model->paymentMethodController, everyOther(methods, 0),
                                     everyOther(methods, 1), QStringLiteral("Método de Pago"), {});
        box->setObjectName(QStringLiteral("methodDropDown"));
        // Right below the register box.
        m_column->insertWidget(m_column->indexOf(m_registers) + 1, box);
        box->show();
        if (m_methods) {
            m_methods->hide();
            m_methods->deleteLater();
        }
        m_methods = box;
    }
}

RecordDialogFrame *ConfigSimpleOrderWidget::dialog(CvSession &session)
{
    auto *fields = new ConfigSimpleOrderWidget(session);
    // The dialog's callbacks get a guard rather than a plain pointer, because the model goes with
    // the fields widget while a callback may still be held.
    QPointer<ConfigSimpleOrderModel> model(fields->model());
    RecordDialogFrame::Options look;
    look.title = QStringLiteral("Configurar órdenes simples");
    look.mainButtonText = QStringLiteral("Guardar cambios");
    look.save = [model] { return saveIn(model); };
    // A model that is gone counts as having no unsaved changes.
    look.isDirty = [model] { return model && model->isDirty(); };
    look.help = [model] { return helpOf(model); };
    return new RecordDialogFrame(session, fields, look);
}

QCoro::Task<> ConfigSimpleOrderWidget::openAndWait(CvSession &session, QWidget *parent)
{
    co_await RecordDialogFrame::openAndWait(parent, dialog(session));
}

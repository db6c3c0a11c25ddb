/*
 * Builds the two drop-downs of the simple-order settings and keeps their lists in step with the
 * application state. The widget holds no choice itself: each box is bound to a controller of the
 * model, and the model supplies the registers and methods on offer. Every state change passes
 * through redraw(), which replaces the lists and leaves the chosen ids alone. openAndWait() is the
 * way in, wrapping the widget in a dialog frame.
 */
#include "screens/settings/config_simple_order_widget.h"

#include "app_state.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/theme/app_style.h"
#include "session/cv_session.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/info_card_widget.h"
#include "ui/shared/record_dialog_frame.h"

#include <QLabel>
#include <QVBoxLayout>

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

    // The two boxes go between the text and the information card; redraw() gives them their
    // choices.
    m_registers =
        formKit::dropDown(this, &m_model->cashRegisterController, {}, {}, QStringLiteral("Caja"), {});
    m_registers->setObjectName(QStringLiteral("registerDropDown"));
    m_column->addWidget(m_registers);
    m_methods = formKit::dropDown(this, &m_model->paymentMethodController, {}, {},
                                  QStringLiteral("Método de Pago"), {});
    m_methods->setObjectName(QStringLiteral("methodDropDown"));
    m_column->addWidget(m_methods);
    m_info = new InfoCardWidget(
        QStringLiteral(
            "Si quieres elegir entre diferentes cajas y añadir varios métodos de pago al finalizar "
            "cada orden, debes optar por las órdenes completas."),
        this);
    m_info->setObjectName(QStringLiteral("infoCard"));
    m_column->addWidget(m_info);

    // The widget is the receiver, so Qt drops the connection when it is destroyed and no late
    // change reaches a dead view. The signal reports later changes alone, hence the direct call
    // after it, which must come once both boxes exist.
    connect(&session.appState(), &CvAppState::changed, this, &ConfigSimpleOrderWidget::redraw);
    redraw();
}

ConfigSimpleOrderWidget::~ConfigSimpleOrderWidget() = default;

// The id of each record becomes the value a box writes to its controller, and the name is what the
// user reads. Since the controllers are not touched here, a choice made but not yet saved survives
// a sync of the state.
void ConfigSimpleOrderWidget::redraw()
{
    ConfigSimpleOrderModel *model = m_model.get();
    m_registers->setChoices(choicesOf(model->offeredRegisters(), &CashRegistersStruct::cashRegisterId,
                                      &CashRegistersStruct::cashRegisterName));
    m_methods->setChoices(choicesOf(model->offeredMethods(), &PaymentMethodsStruct::paymentMethodId,
                                    &PaymentMethodsStruct::paymentMethodName));
}

QCoro::Task<> ConfigSimpleOrderWidget::openAndWait(CvSession &session, QWidget *parent)
{
    const RecordDialogFrame::Options look{.title = QStringLiteral("Configurar órdenes simples"),
                                          .mainButtonText = QStringLiteral("Guardar cambios")};
    co_await RecordDialogFrame::openView<ConfigSimpleOrderWidget>(session, parent, look);
}

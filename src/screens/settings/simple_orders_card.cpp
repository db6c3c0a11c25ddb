/*
 * Shows which cash register and payment method simple orders use by default, with a button that
 * opens their settings. The preferences hold only ids, so each drawing looks the names up in the
 * cached lists through nameIn(). The constructor makes both lines empty and refresh() fills them,
 * at the end of the building and at each later redraw.
 */
#include "screens/settings/simple_orders_card.h"

#include "app_state.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "screens/settings/config_simple_order_request.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/control_kit.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kUnset = QStringLiteral("Sin configurar");

QCoro::Task<> openSimpleOrderSettings(CvSession &session)
{
    ConfigSimpleOrderRequest request;
    co_await session.requests().open(request);
}

// Walks the rows in order and returns the name of the first whose id matches. The member pointers
// say which getters to call, so one search serves both registers and payment methods.
template <typename Row, typename Id, typename Name>
QString nameIn(const QList<Row> &rows, const QString &id, Id idOf, Name nameOf)
{
    // Without this, a row with an empty id would pass for the default.
    if (id.isEmpty())
        return kUnset;
    for (const Row &row : rows)
        if ((row.*idOf)() == id)
            return (row.*nameOf)();
    // An id whose row is not in the cache reads the same as no choice.
    return kUnset;
}

} // namespace

SimpleOrdersCard::SimpleOrdersCard(const SettingsCardContext &context, QWidget *parent)
    : SettingsCard(QStringLiteral("simpleOrdersCard"), Frame::common, parent), m_session(context.session)
{
    // The title and its explanation stand closer together than the card's parts.
    auto *heading = new QVBoxLayout;
    heading->setSpacing(6);
    QLabel *title = addTitle(QStringLiteral("Configuración de órdenes simples"));
    QLabel *intro = addText(QStringLiteral("Para una operación rápida con órdenes simples, es necesario "
                                           "configurar una caja y un método de pago por defecto."),
                            Qt::AlignHCenter);
    // Both labels leave the card's column before they join the heading's; removeWidget() keeps
    // their parent, so the card still owns them.
    column()->removeWidget(title);
    column()->removeWidget(intro);
    heading->addWidget(title);
    heading->addWidget(intro);
    column()->addLayout(heading);
    auto *divider = controlKit::divider(this);
    divider->setFixedHeight(2);
    column()->addWidget(divider);
    m_register = addText(QString());
    m_register->setObjectName(QStringLiteral("registerLine"));
    m_method = addText(QString());
    m_method->setObjectName(QStringLiteral("methodLine"));

    CvSession *session = &m_session;
    auto *configure =
        controlKit::outlinedButton(this, QStringLiteral("Configurar"),
                                   opensDialog([session] { return openSimpleOrderSettings(*session); }));
    configure->setObjectName(QStringLiteral("configureSimpleOrdersButton"));
    column()->addWidget(configure);
    // Needs both labels made, since refresh() writes to each.
    refresh();
}

QString SimpleOrdersCard::registerName(const CvAppState &state)
{
    // With the default id "b" and rows a/Patio and b/Barra, this gives "Barra".
    return nameIn(state.cacheManager().cashRegisters(), state.userPreferences().defaultCashRegisterId(),
                  &CashRegistersStruct::cashRegisterId, &CashRegistersStruct::cashRegisterName);
}

QString SimpleOrdersCard::methodName(const CvAppState &state)
{
    return nameIn(state.cacheManager().paymentMethods(), state.userPreferences().defaultPaymentMethodId(),
                  &PaymentMethodsStruct::paymentMethodId, &PaymentMethodsStruct::paymentMethodName);
}

void SimpleOrdersCard::refresh()
{
    const CvAppState &state = m_session.appState();
    m_register->setText(QStringLiteral("•\tCaja: ") + registerName(state));
    m_method->setText(QStringLiteral("•\tMétodo de Pago: ") + methodName(state));
}

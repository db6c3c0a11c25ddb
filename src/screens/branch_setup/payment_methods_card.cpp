/*
 * Fills a settings card with one row per payment method, a placeholder for an empty list and a
 * create button. refresh() takes the methods from the app state and hands them to the keyed row
 * list, which makes or updates rows through showMethod(). The pencils and the create button both
 * end in openMethod(), which sends a request through the session and waits for it.
 */
#include "screens/branch_setup/payment_methods_card.h"

#include "app_state.h"
#include "kit/cv_button_widget.h"
#include "screens/branch_setup/branch_setup_cards_model.h"
#include "screens/branch_setup/crud_payment_method_request.h"
#include "screens/branch_setup/setup_row_list.h"
#include "screens/branch_setup/setup_row_widget.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/empty_list_widget.h"

#include <QVBoxLayout>

namespace {

// Without a method the request opens the dialog for creating one. The request lives in this
// coroutine's frame until the await is over.
QCoro::Task<> openMethod(CvSession &session, std::optional<PaymentMethodsStruct> method)
{
    CrudPaymentMethodRequest request{.paymentMethod = std::move(method)};
    co_await session.requests().open(request);
}

void showMethod(SetupRowWidget *row, const PaymentMethodsStruct &method)
{
    row->setTitle(method.paymentMethodName());
    // An empty description adds no line, because setLines() drops empty texts; the true asks for
    // the secondary tone.
    row->setLines({method.description()}, true);
    row->setDefault(branchSetupCards::isDefaultPaymentMethod(method));
}

} // namespace

PaymentMethodsCard::PaymentMethodsCard(const SettingsCardContext &context, QWidget *parent)
    : SettingsCard(QStringLiteral("paymentMethodsCard"), Frame::common, parent), m_session(context.session),
      m_empty(new EmptyListWidget(QStringLiteral("No hay método de pago"), QString(), this))
{
    addTitle(QStringLiteral("Métodos de Pago"));
    addText(QStringLiteral(
                "Puedes usar estos métodos de pago en toda la empresa, independientemente de la sucursal "
                "seleccionada."),
            Qt::AlignHCenter);
    column()->addWidget(controlKit::divider(this));

    auto *list = new QVBoxLayout;
    list->setSpacing(6);
    list->addWidget(m_empty);
    column()->addLayout(list);
    // The rows start at position 1 because the placeholder already takes position 0 of this
    // layout. A pencil looks its method up again by id in the cache when pressed, so the dialog
    // gets the current record, not the one the row was made with.
    m_rows = setupRowList::make<PaymentMethodsStruct>(
        list, m_session, this,
        {.keyOf = [](const PaymentMethodsStruct &method) { return method.paymentMethodId(); },
         .cached = [](CvSession &session) { return session.appState().cacheManager().paymentMethods(); },
         .open = openMethod,
         .show = showMethod,
         .lockedTooltip = QStringLiteral("Los métodos de pagos predeterminados no pueden ser editados ni "
                                         "eliminados.")},
        1);

    CvSession *session = &m_session;
    m_create = controlKit::outlinedButton(this, QStringLiteral("Crear método de pago"), [this, session] {
        return setupRowList::createThenFocus(
            this, [session] { return openMethod(*session, std::nullopt); }, [this] { return rows(); });
    });
    m_create->setObjectName(QStringLiteral("createPaymentMethodButton"));
    column()->addWidget(m_create);
    // Comes last because it needs both the row list and the placeholder.
    refresh();
}

PaymentMethodsCard::~PaymentMethodsCard() = default;

void PaymentMethodsCard::refresh()
{
    const QList<PaymentMethodsStruct> methods = branchSetupCards::companyPaymentMethods(m_session.appState());
    m_rows->setRecords(methods);
    m_empty->setVisible(methods.isEmpty());
}

QList<SetupRowWidget *> PaymentMethodsCard::rows() const
{
    return m_rows->rows();
}

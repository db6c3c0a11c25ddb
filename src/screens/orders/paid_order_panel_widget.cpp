/*
 * Builds the card of a paid order from top to bottom: the closing and payment moments, the payment
 * lines, the ticket and invoice buttons, and the loyalty section. All but the payments is decided
 * once in the constructor from the order it is given, so a changed order needs a new panel. The
 * payments arrive later: the constructor connects to the model's changed(), draws the waiting
 * state and starts the read, and redrawPayments() then swaps the spinner for the lines or the
 * placeholder. Button handlers hold a guarded model pointer and copies of the order instead of the
 * panel. The accessors at the end report what is shown by reading it back from the widgets.
 */
#include "screens/orders/paid_order_panel_widget.h"

#include "kit/cv_button_widget.h"
#include "kit/cv_progress_indicator.h"
#include "kit/util/cv_money.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/fit_to_cell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A free coroutine with its own copies of the pointer and the id, so it depends on nothing in the
// panel that starts it.
QCoro::Task<> readPaymentsOf(QPointer<PaidOrderPanelModel> model, QString orderId)
{
    if (model)
        co_await model->readPayments(orderId);
}

// Labels wrap here so that long sentences grow in height instead of forcing the panel wider.
QLabel *wrapped(QWidget *parent, appStyle::Text text, appStyle::Tone tone, const QString &content)
{
    QLabel *label = controlKit::label(parent, text, tone, content);
    label->setWordWrap(true);
    return label;
}

// "La orden fue <b>CERRADA</b> el día …": the word in semibold, the rest as it comes.
QLabel *momentLine(QWidget *parent, const QString &word, const QString &moment)
{
    QLabel *label = controlKit::label(parent, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText);
    // The format is set explicitly so the span is read as markup. The word and the moment are both
    // escaped, so the span is the only markup in the line.
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setText(QStringLiteral("La orden fue <span style=\"font-weight:600\">") + word.toHtmlEscaped() +
                   QStringLiteral("</span>") + PaidOrderPanelModel::momentText(moment).toHtmlEscaped());
    return label;
}

// One payment: the method's name and the amount, and the description under them when there is one.
QFrame *paymentLine(QWidget *parent)
{
    // Builds an empty line; showPayment() fills it. The object names are the only link between the
    // two, and paymentLines() looks labels up by them as well, so a renamed label must be renamed
    // in all three places.
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("paymentLine"));
    appStyle::setSurface(line, appStyle::Surface::card);
    auto *lineColumn = new QVBoxLayout(line);
    lineColumn->setContentsMargins(12, 8, 12, 8);
    QLabel *name = controlKit::label(line, appStyle::Text::bodyLarge, appStyle::Tone::primaryText);
    name->setObjectName(QStringLiteral("paymentName"));
    QLabel *value = controlKit::label(line, appStyle::Text::titleMedium, appStyle::Tone::primaryText);
    value->setObjectName(QStringLiteral("paymentAmount"));
    lineColumn->addLayout(figureLine(name, value));
    QLabel *description = controlKit::label(line, appStyle::Text::bodySmall, appStyle::Tone::secondaryText);
    description->setObjectName(QStringLiteral("paymentDescription"));
    lineColumn->addWidget(description);
    return line;
}

// Fills a new line and refills a kept one, so it has to set each part on each call. A description
// left over from an earlier read would otherwise stay visible under a payment that has none.
void showPayment(QFrame *line, const QString &methodName, const OrderPaymentMethodsStruct &payment)
{
    // An amount that can't be turned into money gives an empty figure, not a zero, which would
    // read as a real amount.
    const std::optional<CvMoney> amount = CvMoney::fromBackendNumber(payment.orderPaymentMethodAmount());
    line->findChild<QLabel *>(QStringLiteral("paymentName"))->setText(methodName);
    QLabel *value = line->findChild<QLabel *>(QStringLiteral("paymentAmount"));
    value->setText(amount ? amount->toDisplayText() : QString());
    fitFigure(value);
    QLabel *description = line->findChild<QLabel *>(QStringLiteral("paymentDescription"));
    description->setText(payment.description());
    description->setVisible(!payment.description().isEmpty());
}

} // namespace

// The payment column and the placeholder are created inside m_payments, so m_payments has to be
// declared before them in the class: members are initialised in declaration order, whatever the
// order of this list. The order and items are moved into members here, so the body must read
// m_order and m_items and not the parameters.
PaidOrderPanelWidget::PaidOrderPanelWidget(CvSession &session, OrdersStruct order,
                                           QList<SubOrderItemsStruct> items, CvAsyncAction refreshCallback,
                                           PaidOrderPanelModel *model, QWidget *parent)
    : QFrame(parent), m_session(session), m_model(this, model, session), m_order(std::move(order)),
      m_items(std::move(items)), m_spinner(new CvProgressIndicator(50)), m_payments(new QWidget(this)),
      m_paymentColumn(new QVBoxLayout(m_payments)),
      m_noPayments(
          new EmptyListWidget(QStringLiteral("La orden no tiene métodos de pago."), QString(), m_payments)),
      m_loyaltyText(nullptr)
{
    setObjectName(QStringLiteral("PaidOrderPanelWidget"));
    appStyle::setSurface(this, appStyle::Surface::card);
    appStyle::setBorder(this, appStyle::Tone::success);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    QLabel *check = appStyle::iconLabel(QStringLiteral("check_circle"), 28, appStyle::Tone::success, this);
    header->addWidget(check);
    header->addWidget(controlKit::label(this, appStyle::Text::headlineSmall, appStyle::Tone::primaryText,
                                        QStringLiteral("¡Pagado!")),
                      1);
    column->addLayout(header);
    column->addWidget(momentLine(this, QStringLiteral("CERRADA"), m_order.closingAt()));
    column->addWidget(momentLine(this, QStringLiteral("PAGADA"), m_order.paidAt()));
    column->addWidget(controlKit::divider(this));

    column->addWidget(wrapped(this, appStyle::Text::titleMedium, appStyle::Tone::primaryText,
                              QStringLiteral("Métodos de Pagos")));
    column->addWidget(wrapped(this, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText,
                              QStringLiteral("La orden fue pagada con los siguientes métodos de pagos:")));
    auto *spinnerRow = new QHBoxLayout;
    spinnerRow->addStretch(1);
    // The spinner was created without a parent; this hands its ownership to the panel.
    m_spinner->setParent(this);
    spinnerRow->addWidget(m_spinner);
    spinnerRow->addStretch(1);
    column->addLayout(spinnerRow);
    m_paymentColumn->setContentsMargins(0, 0, 0, 0);
    m_paymentColumn->setSpacing(6);
    m_paymentColumn->addWidget(m_noPayments);
    // The payment lines follow the placeholder, each kept by its payment's id across reads.
    using PaymentLines = KeyedRowList<OrderPaymentMethodsStruct, QFrame>;
    PaymentLines::Options lines;
    // A payment without an id falls back to its position, so the third payment of a read gets the
    // key "2". Such a key names a place in the list and not a payment, so after a reordered read
    // it can stand for a different one.
    lines.keyOf = [](const OrderPaymentMethodsStruct &payment, int index) {
        return payment.orderPaymentMethodsId().isEmpty() ? QString::number(index)
                                                         : payment.orderPaymentMethodsId();
    };
    // The method name is looked up when a line is filled and not stored with it, so a name that
    // enters the cache later shows at the next update of the line.
    lines.make = [this](const OrderPaymentMethodsStruct &payment, int) {
        QFrame *line = paymentLine(m_payments);
        showPayment(line, m_model->methodName(payment.paymentMethodId()), payment);
        return line;
    };
    lines.update = [this](QFrame *line, const OrderPaymentMethodsStruct &payment, int) {
        showPayment(line, m_model->methodName(payment.paymentMethodId()), payment);
    };
    // The 1 matches the single widget already in the column, the placeholder at index 0. Putting
    // another widget ahead of the lines would mean raising it.
    m_paymentLines = std::make_unique<PaymentLines>(m_paymentColumn, lines, 1);
    column->addWidget(m_payments);
    column->addWidget(controlKit::divider(this));

    // The handlers below capture this guarded pointer and copies, never the panel. A handler that
    // starts after the model is gone does nothing, and the model's methods take their arguments by
    // value, so a print under way doesn't depend on the panel's members.
    QPointer<PaidOrderPanelModel> held(m_model.get());
    const OrdersStruct shown = m_order;
    const QList<SubOrderItemsStruct> rows = m_items;
    column->addWidget(wrapped(this, appStyle::Text::titleMedium, appStyle::Tone::primaryText,
                              QStringLiteral("Impresión de Tickets y Facturas Fiscales")));
    column->addWidget(wrapped(
        this, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText,
        QStringLiteral(
            "Es posible imprimir de nuevo el Ticket de Control y si ya emitiste la factura fiscal, también "
            "puedes volver a imprimirla. Si aún no la generaste para esta orden, tienes la opción de "
            "hacerlo.")));
    column->addWidget(controlKit::outlinedButton(this, QStringLiteral("Imprimir Ticket de Control"),
                                                 [held, shown, rows]() -> QCoro::Task<> {
                                                     if (held)
                                                         co_await held->printControlTicket(shown, rows);
                                                 }));
    // Both tests are needed because the field can be present and yet empty. The choice is made
    // once: redrawPayments() doesn't touch the buttons, so after an invoice is issued it is up to
    // the refresh callback to bring a panel that offers to view it.
    if (m_order.hasOrderInvoiceId() && !m_order.orderInvoiceId().isEmpty()) {
        column->addWidget(controlKit::outlinedButton(this, QStringLiteral("Ver Factura Fiscal"),
                                                     [held, shown, rows]() -> QCoro::Task<> {
                                                         if (held)
                                                             co_await held->viewInvoice(shown, rows);
                                                     }));
    } else {
        column->addWidget(controlKit::filledButton(this, QStringLiteral("Generar Factura Fiscal"),
                                                   [held, shown, refreshCallback]() -> QCoro::Task<> {
                                                       if (held)
                                                           co_await held->generateInvoice(shown,
                                                                                          refreshCallback);
                                                   }));
    }
    column->addWidget(controlKit::divider(this));

    column->addWidget(wrapped(this, appStyle::Text::titleMedium, appStyle::Tone::primaryText,
                              QStringLiteral("Fidelización")));
    // The order of the tests matters. An inactive programme wins over everything else, even for an
    // order that has a client. Next come orders without a client, split by whether the redeem
    // address is set, and what remains is an order with a client, which counts as redeemed.
    if (!m_model->loyaltyActive()) {
        m_loyaltyText = wrapped(
            this, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText,
            QStringLiteral("Activa la fidelización para poder brindar beneficios a tus clientes desde "
                           "la sección de configuración"));
        column->addWidget(m_loyaltyText);
        column->addWidget(
            controlKit::outlinedButton(this, QStringLiteral("Ir a configuración"), [held]() -> QCoro::Task<> {
                if (held)
                    held->goToSettings();
                // The handler must return a task but awaits nothing; this statement is what makes
                // the lambda a coroutine. The same holds for the redeem button below.
                co_return;
            }));
    } else if (m_order.clientId().isEmpty() && !m_model->redeemPageSet()) {
        // The QR code would lead to the product's redeem page; without its address it leads nowhere.
        m_loyaltyText = wrapped(this, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText,
                                QStringLiteral("El recibo de fidelización con QR no está disponible: falta "
                                               "configurar la dirección de la página de canje."));
        m_loyaltyText->setObjectName(QStringLiteral("noRedeemPageNote"));
        column->addWidget(m_loyaltyText);
    } else if (m_order.clientId().isEmpty()) {
        // Reached only with an active programme, no client on the order and a redeem address that
        // is set, so both buttons have a page to lead to.
        m_loyaltyText = wrapped(
            this, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText,
            QStringLiteral(
                "Imprime el recibo de fidelización y entrégalo a los clientes para que puedan escanear el "
                "código QR y canjear sus beneficios, incentivando que regresen."));
        column->addWidget(m_loyaltyText);
        auto *pair = new QHBoxLayout;
        pair->setSpacing(12);
        pair->addWidget(
            controlKit::filledButton(this, QStringLiteral("Imprimir QR"), [held, shown]() -> QCoro::Task<> {
                if (held)
                    co_await held->printLoyaltyTicket(shown);
            }));
        pair->addWidget(
            controlKit::outlinedButton(this, QStringLiteral("Canjear"), [held, shown]() -> QCoro::Task<> {
                if (held)
                    held->redeem(shown);
                co_return;
            }));
        column->addLayout(pair);
    } else {
        // A client id on the order is the sign that it was redeemed. No button is offered, so the
        // same order can't be redeemed again from here.
        m_loyaltyText = wrapped(this, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText,
                                QStringLiteral("La orden ya fue canjeada."));
        column->addWidget(m_loyaltyText);
    }

    // Connected before the read starts, so its answer can't be missed. The first redraw is called
    // by hand because nothing has been emitted yet: it shows the spinner, or the payments at once
    // when the model passed in already has an answer.
    connect(m_model.get(), &PaidOrderPanelModel::changed, this, &PaidOrderPanelWidget::redrawPayments);
    redrawPayments();
    // A QCoro task starts running when it is called and goes on after its Task object is
    // destroyed, so letting this local go out of scope doesn't cancel the read. The answer comes
    // back through changed().
    auto reading = readPaymentsOf(held, m_order.orderId());
}

PaidOrderPanelWidget::~PaidOrderPanelWidget() = default;

// Runs at construction and on each changed(), including those sent after an invoice was viewed or
// generated. The answered flag is never reset by the model, so the spinner belongs to the first
// read only; during a later one the old lines stay until the new answer replaces them.
void PaidOrderPanelWidget::redrawPayments()
{
    const bool answered = m_model->hasPaymentsAnswer();
    m_spinner->setVisible(!answered);
    m_payments->setVisible(answered);
    if (!answered)
        return;
    // The model turns a failed read into an empty list, so the placeholder appears for a failure
    // as well as for an order without payments.
    m_noPayments->setVisible(m_model->payments().isEmpty());
    m_paymentLines->setRecords(m_model->payments());
}

// Gives one "name|amount" entry per line, in the order of the rows. A method that isn't cached
// leaves the name empty, so its entry starts with the bar.
QStringList PaidOrderPanelWidget::paymentLines() const
{
    QStringList lines;
    for (QFrame *line : m_paymentLines->rows()) {
        const auto *name = line->findChild<QLabel *>(QStringLiteral("paymentName"));
        const auto *amount = line->findChild<QLabel *>(QStringLiteral("paymentAmount"));
        lines << name->text() + QLatin1Char('|') + amount->text();
    }
    return lines;
}

// Tests isHidden() and not isVisible(), because a child of a window that isn't on screen is not
// visible even though nobody hid it. The texts can therefore be read before the panel is shown.
QStringList PaidOrderPanelWidget::buttonTexts() const
{
    QStringList texts;
    for (CvButtonWidget *candidate : findChildren<CvButtonWidget *>())
        if (!candidate->isHidden())
            texts << candidate->shownText().value_or(QString());
    return texts;
}

// Compares the whole text exactly and returns the first match, or null when no button that isn't
// hidden carries it. The button stays owned by the panel.
CvButtonWidget *PaidOrderPanelWidget::button(const QString &text) const
{
    for (CvButtonWidget *candidate : findChildren<CvButtonWidget *>())
        if (!candidate->isHidden() && candidate->shownText().value_or(QString()) == text)
            return candidate;
    return nullptr;
}

// The text tells which of the four loyalty cases the constructor chose.
QString PaidOrderPanelWidget::loyaltyText() const
{
    return m_loyaltyText ? m_loyaltyText->text() : QString();
}

// isHidden() reads the placeholder's own flag and not that of the area around it. redrawPayments()
// first sets that flag when the payments are answered, so the result tells something about the
// order only from then on.
QString PaidOrderPanelWidget::emptyTitle() const
{
    return m_noPayments->isHidden() ? QString() : m_noPayments->shownTitle();
}

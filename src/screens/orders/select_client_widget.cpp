/*
 * Draws a sale's optional client and turns button presses into coroutines on SelectClientModel.
 * The buttons never change the labels themselves: the model alters its state and emits changed,
 * and redraw then rebuilds the whole view from it. The constructor connects that signal and draws
 * once before it starts any read.
 */
#include "screens/orders/select_client_widget.h"

#include "kit/corvane_icon_button.h"
#include "ui/shared/control_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using ClientAction = QCoro::Task<> (SelectClientModel::*)();

// A free coroutine with its arguments by value: they live in its frame, whereas a lambda's
// captures could go with the lambda while the task is suspended. QPointer has no ->* operator,
// hence data().
QCoro::Task<> run(QPointer<SelectClientModel> model, ClientAction action)
{
    if (model)
        co_await (model.data()->*action)();
}

QCoro::Task<> removeClient(QPointer<SelectClientModel> model, CvAsyncAction onRemoved)
{
    if (model)
        co_await model->remove(onRemoved);
}

QCoro::Task<> startWith(QPointer<SelectClientModel> model, QString clientId)
{
    if (model)
        co_await model->start(clientId);
}

} // namespace

SelectClientWidget::SelectClientWidget(CvSession &session, QString clientId, CvAsyncAction onRemoved,
                                       SelectClientModel *model, QWidget *parent)
    : QWidget(parent), m_model(this, model, session)
{
    setObjectName(QStringLiteral("SelectClientWidget"));
    appStyle::setSurface(this, appStyle::Surface::pageCard);
    appStyle::setBorder(this, appStyle::Tone::alternate);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 10, 10);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    m_name = controlKit::label(this, appStyle::Text::titleMedium);
    m_name->setObjectName(QStringLiteral("clientName"));
    m_balance = controlKit::label(this, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText);
    m_balance->setObjectName(QStringLiteral("clientBalance"));
    text->addWidget(m_name);
    text->addWidget(m_balance);
    row->addLayout(text, 1);

    // The button actions hold this guarded pointer instead of the widget, so a press after the
    // model's end does nothing.
    QPointer<SelectClientModel> held(m_model.get());
    m_search = controlKit::iconButton(this, QStringLiteral("person_search"),
                                      [held] { return run(held, &SelectClientModel::search); });
    m_search->setObjectName(QStringLiteral("searchClientButton"));
    m_info = controlKit::iconButton(this, QStringLiteral("history"),
                                    [held] { return run(held, &SelectClientModel::showInfo); });
    m_remove = controlKit::iconButton(this, QStringLiteral("close"),
                                      [held, onRemoved] { return removeClient(held, onRemoved); });
    m_remove->setObjectName(QStringLiteral("removeClientButton"));
    m_info->setObjectName(QStringLiteral("clientInfoButton"));
    row->addWidget(m_search);
    row->addWidget(m_info);
    row->addWidget(m_remove);

    connect(m_model.get(), &SelectClientModel::changed, this, &SelectClientWidget::redraw);
    redraw();
    // A client already in the owner's model wins over clientId. The task runs at once up to its
    // first suspension, so the placeholder is drawn before the constructor returns; dropping the
    // task object does not cancel the read.
    if (!clientId.isEmpty() && !m_model->client())
        auto starting = startWith(held, clientId);
}

SelectClientWidget::~SelectClientWidget() = default;

QString SelectClientWidget::shownName() const
{
    return m_name->text();
}

QString SelectClientWidget::shownBalance() const
{
    // isHidden reflects the explicit hide in redraw, so the text is also right while the parent is
    // not yet on screen.
    return m_balance->isHidden() ? QString() : m_balance->text();
}

void SelectClientWidget::redraw()
{
    const std::optional<ClientsStruct> &client = m_model->client();
    if (!client) {
        m_name->setText(QStringLiteral("Seleccione un cliente (Opcional)"));
        m_balance->hide();
    } else {
        // Until the client has been read its name shows as "Obteniendo ...".
        const QString name =
            client->clientName().isEmpty() ? QStringLiteral("Obteniendo") : client->clientName();
        // Each half falls back by itself: a client with only an id reads "Cliente: Obteniendo
        // ...", and one named Ana without a surname reads "Cliente: Ana ...".
        const QString surname =
            client->clientSurname().isEmpty() ? QStringLiteral("...") : client->clientSurname();
        m_name->setText(QStringLiteral("Cliente: ") + name + QLatin1Char(' ') + surname);
        const std::optional<CvMoney> &balance = m_model->balance();
        // The test is on the optional, not the amount: a balance of zero is shown as money, and
        // only an unread one as "Obteniendo...".
        m_balance->setText(QStringLiteral("Saldo disponible: ") +
                           (balance ? balance->toDisplayText() : QStringLiteral("Obteniendo...")));
        m_balance->show();
    }
    // Search and the other two buttons exclude each other, so here a client is changed by removing
    // it first.
    m_search->setVisible(!client);
    m_info->setVisible(client.has_value());
    m_remove->setVisible(client.has_value());
}

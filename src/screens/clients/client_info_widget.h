#pragma once

#include "backend/schema/structs/balance_history_struct.h"
#include "backend/schema/structs/clients_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/clients/client_info_model.h"

#include <QCoroTask>
#include <QFrame>

class CorvaneIconButton;
class CvProgressIndicator;
class CvSession;
class PagedListView;
class QLabel;

// "Información del Cliente": a client's identity and contact data with copy, call, chat and
// mail actions, the available balance in the current company and the balance history, newest
// first, read page by page as it is scrolled; a movement opens its own dialog. It changes
// nothing. The balance is read again whenever the application state changes.
class ClientInfoWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientInfoWidget)

public:
    ClientInfoWidget(CvSession &session, ClientsStruct client, QWidget *parent = nullptr);
    ~ClientInfoWidget() override;

    // Shows the dialog centred over `parent`'s window (a press outside closes it) and completes
    // when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, ClientsStruct client);

    ClientInfoModel *model() const { return m_model.get(); }
    // The texts shown: name line, identity number, birth date, phone, e-mail, balance line.
    QStringList shownTexts() const;
    bool showsBalanceSpinner() const;
    PagedListView *historyList() const { return m_history; }
    CorvaneIconButton *button(const QString &objectName) const;
    // Puts `text` on the clipboard and says "¡Copiado!".
    QCoro::Task<> copy(QString text);

private:
    void redraw();
    QCoro::Task<> showMovement(BalanceHistoryStruct movement);

    CvSession &m_session;
    ModelHolder<ClientInfoModel> m_model;
    QLabel *m_name;
    QLabel *m_document;
    QLabel *m_birthDate;
    QLabel *m_phone;
    QLabel *m_email;
    QLabel *m_balance;
    CvProgressIndicator *m_balanceSpinner;
    PagedListView *m_history;
};

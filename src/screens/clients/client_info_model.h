#pragma once

#include "backend/schema/structs/clients_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/util/cv_money.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;
class PagedListModel;

// One client of the current company: the available balance, read again on every redraw (only
// the newest answer is taken, and the last one stays until it arrives), and the balance
// history, newest first, read page by page as the list is scrolled and kept for the dialog's
// life. Neither read shows an error: an answer that is not a list reads as no rows.
//
// The contact actions open addresses built from the client's data, encoded, so that nothing
// stored with the client can add to them: a telephone address holds only what can be dialled,
// an e-mail address its text as one encoded recipient, the chat address the phone's digits as
// one query value. A client without the data gets a notice instead of an address that leads
// nowhere ("tel:N/A").
class ClientInfoModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientInfoModel)

public:
    ClientInfoModel(CvSession &session, ClientsStruct client, QObject *parent = nullptr);
    ~ClientInfoModel() override;

    const ClientsStruct &client() const { return m_client; }
    // A field as shown: "N/A" for the empty text.
    static QString shown(const QString &text);

    QCoro::Task<> readBalance();
    // None until the first answer; 0 when the client has no movement in the company.
    const std::optional<CvMoney> &balance() const { return m_balance; }
    // How many balance reads were sent.
    int balanceReads() const { return m_balanceReads; }

    // The history's pages (the view asks for them as it scrolls).
    PagedListModel *history() const { return m_history; }

    // The addresses of the three contact actions; none when the client lacks the data (or the
    // chat service's address is not configured).
    static std::optional<QString> callAddress(const QString &phoneNumber);
    static std::optional<QString> mailAddress(const QString &email);
    static std::optional<QString> chatAddress(const QString &chatBaseUrl, const QString &phoneNumber);

    QCoro::Task<> call();
    QCoro::Task<> mail();
    QCoro::Task<> chat();

signals:
    void changed();

private:
    QCoro::Task<> open(std::optional<QString> address, QString missing);

    CvSession &m_session;
    ClientsStruct m_client;
    std::optional<CvMoney> m_balance;
    quint64 m_balanceGeneration = 0;
    int m_balanceReads = 0;
    PagedListModel *m_history;
};

#pragma once

#include "backend/schema/structs/balance_history_struct.h"
#include "backend/schema/structs/clients_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QTimer>

class CvSession;

// The clients page: how many clients the company has and the clients in which the search text
// occurs, each row with the client's newest balance movement. Both are read again on every
// redraw of the page (`refresh`); typing restarts a pause of 100 ms after which the search is
// sent, clearing sends it at once. Only the answer of the newest read of each kind is taken, and
// the last answer stays until it arrives. Neither read shows an error: a failed count reads "0",
// a failed search shows no rows.
//
// A company may hold tens of thousands of clients and the empty search lists them all, so the
// answer is kept as it came and each row is read into its records only when it is drawn.
class ClientsModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientsModel)

public:
    static constexpr int debounceMs = 100;

    explicit ClientsModel(CvSession &session, QObject *parent = nullptr);
    ~ClientsModel() override;

    // The search field's text, as typed; every change restarts the pause.
    FormFieldController<QString> textController;
    const QString &text() const { return textController.value(); }
    // The clear icon: the empty text, searched at once.
    void clearText();

    // Reads the count and the list again.
    QCoro::Task<> refresh();
    QCoro::Task<> readCount();
    QCoro::Task<> search();

    // None until the first count answer; "0" for an answer without a count.
    const std::optional<QString> &countText() const { return m_count; }

    // Whether a search answer arrived, and whether it was a list.
    bool hasAnswer() const { return m_answered; }
    bool answerIsList() const { return m_answerIsList; }
    int rowCount() const { return int(m_objects.size()); }
    ClientsStruct clientAt(int row) const;
    BalanceHistoryStruct balanceAt(int row) const;

signals:
    void changed();
    // The newest search's answer was taken: the rows changed.
    void searchAnswered();

private:
    CvSession &m_session;
    QTimer m_debounce;
    quint64 m_countGeneration = 0;
    quint64 m_searchGeneration = 0;
    std::optional<QString> m_count;
    bool m_answered = false;
    bool m_answerIsList = false;
    QJsonArray m_answer;
    QList<int> m_objects; // the answer's elements that are objects, by position
};

#pragma once

#include "backend/schema/structs/clients_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QTimer>

class CvSession;

// The client search sheet's search: the company's clients in which the text occurs, read with
// the text exactly as typed. Typing restarts a pause of 100 ms after which the search is sent,
// so fast typing sends one search per pause; only the answer of the latest search is taken, and
// the previous results stay until it arrives. A failed read shows no dialog: it reads as no rows.
class SearchClientsModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchClientsModel)

public:
    static constexpr int debounceMs = 100;

    explicit SearchClientsModel(CvSession &session, QObject *parent = nullptr);
    ~SearchClientsModel() override;

    // The search field's text; every change restarts the pause.
    FormFieldController<QString> textFieldSearchClientTextController;
    const QString &text() const { return textFieldSearchClientTextController.value(); }
    // A keystroke: the new text, searched once the pause has run out.
    void setText(const QString &text);
    // The clear icon: the empty text, searched at once.
    void clearText();

    // Sends the search with the current text; completes when it was answered (or overtaken).
    QCoro::Task<> search();
    bool hasAnswer() const { return m_answered; }
    const QList<ClientsStruct> &results() const { return m_results; }

signals:
    void changed();

private:
    CvSession &m_session;
    QTimer m_debounce;
    quint64 m_generation = 0;
    bool m_answered = false;
    QList<ClientsStruct> m_results;
};

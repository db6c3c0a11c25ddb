#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/clients_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/util/busy_action.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class CvSession;

// Creating an order in a sector of the current branch: at the table it was opened for, at a
// table chosen here, or at the counter (no table), optionally for a client, with a cutlery count
// and a comment. The call is chosen by whether there is a table and a client. A creation refused
// because another person took the table meanwhile runs `reloadOpener` (the map it was opened
// from) while the refusal shows.
class CreateOrderModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateOrderModel)

public:
    CreateOrderModel(CvSession &session, QString sectorId, QString tableId, CvAsyncAction reloadOpener = {},
                     QObject *parent = nullptr);
    ~CreateOrderModel() override;

    const QString &sectorId() const { return m_sectorId; }
    // The table the dialog was opened for; empty for none.
    const QString &givenTableId() const { return m_givenTableId; }

    std::optional<ClientsStruct> selectedClient;
    // The table the order goes to; empty for none (a counter order).
    QString tableId;
    FormFieldController<std::optional<QString>> tableChooserController;
    static constexpr int initialCutlery = 1;
    int cutlery = initialCutlery;
    FormFieldController<QString> commentController;

    // "Creado por: " and the signed-in user's name and surname.
    QString creatorLine() const;
    // "Sector: " and the sector's name.
    QString sectorLine() const;
    // "Mesa: " and the given table's number; empty when the dialog was opened without a table.
    QString tableLine() const;
    // Whether the table chooser shows: no table given, and a sector that is neither a delivery
    // nor a counter sector.
    bool showsTableChooser() const;
    // The chooser's options: the sector's cached tables in the cache's order, each labelled
    // with its number and valued by its id.
    QList<QPair<QString, QString>> tableOptions() const;
    void chooseTable(const QString &tableId);
    // "Cliente: " and the selected client's name and surname, or the words that invite one.
    QString clientLine() const;

    // The client search sheet; what it gives becomes the selected client (none when dismissed).
    QCoro::Task<> searchClient();
    void clearClient();

    // Whether anything was entered since the dialog opened: a comment, a client, a table chosen,
    // a cutlery count other than the one it starts at. Closing the dialog asks before it goes.
    bool hasInput() const;

    // Sends the creation; the new order's id, or none after the error check.
    QCoro::Task<std::optional<QString>> create();
    // The id of the order the last creation made; none before one succeeded.
    const std::optional<QString> &lastCreatedOrderId() const { return m_createdOrderId; }
    // Whether the last creation was refused because another person changed the same data
    // meanwhile (the table took an order): the opener has been reloaded.
    bool refusedAsChanged() const { return m_refusedAsChanged; }

    // Which of the four calls a creation sends.
    enum class CreationCall { counterWithoutClient, counterWithClient, tableWithoutClient, tableWithClient };
    CreationCall creationCall() const;

signals:
    void changed();

private:
    CvSession &m_session;
    QString m_sectorId;
    QString m_givenTableId;
    CvAsyncAction m_reloadOpener;
    std::optional<QString> m_createdOrderId;
    bool m_refusedAsChanged = false;
};

#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/clients_struct.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/util/order_state.h"
#include "kit/model/corvane_model.h"
#include "kit/util/busy_action.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;
class EditProductVariantModel;
class OrderListModel;

// The order detail sheet's state and sequences: the order row read by its id (the newest read
// wins: an answer to an older read never replaces a newer one), the linked client's name and
// balance, linking and unlinking a client, the client's information, the editor, and the
// closing question about unsent products. Dialogs go through the session's prompts and order
// screens. A sequence whose sheet closes while it waits goes on with the backend and then writes
// nothing to the gone model.
class OrderDetailModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrderDetailModel)

public:
    OrderDetailModel(CvSession &session, QString orderId, QObject *parent = nullptr);
    ~OrderDetailModel() override;

    const QString &orderId() const { return m_orderId; }

    // Reads the order again; completes when this read has been answered (true when it gave a
    // row and was still the newest read).
    QCoro::Task<bool> reload();
    // Whether a read has been answered; until then the sheet shows only a progress indicator.
    bool hasAnswer() const { return m_answered; }
    // The last read's order (the first element of the answer that reads as an order), kept
    // while a newer read runs; none when the read failed or found no row.
    const std::optional<OrdersStruct> &order() const { return m_order; }
    OrderState state() const;
    bool isLoading() const { return m_loading; }

    // The client of the order as last read: whether the read of the order's current client has
    // been answered, the client (none when the read gave no row) and the balance of its newest
    // balance row (0 without one).
    QCoro::Task<> readClient();
    bool clientRead() const { return m_clientReadFor == m_order.value_or(OrdersStruct()).clientId(); }
    const std::optional<ClientsStruct> &client() const { return m_client; }
    double clientBalance() const { return m_clientBalance; }
    // "Ana López", each part "N/A" when empty or unknown.
    QString clientName() const;

    // The client search sheet, then the link of the picked client and a reload.
    QCoro::Task<> linkClient();
    // The unlink question, then the unlink and a reload.
    QCoro::Task<> unlinkClient();
    // Reads the client and shows the client's information.
    QCoro::Task<> showClientInfo();
    // The comment and cutlery editor, then a reload whatever it did.
    QCoro::Task<> edit();
    // The new sub-order panel in a sheet of its own (narrow windows).
    QCoro::Task<> openNewSubOrderSheet();
    QCoro::Task<> openHelp();
    // A close button: awaits `onChanged`, then asks about unsent products when the panel holds
    // some. True when the sheet may close.
    QCoro::Task<bool> closeDialog(CvAsyncAction onChanged);

    const std::optional<ClientsStruct> &pickedClient() const { return m_pickedClient; }
    const std::optional<bool> &unlinkAnswer() const { return m_unlinkAnswer; }

    OrderListModel *orderListModel() const { return m_orderListModel; }
    EditProductVariantModel *editProductVariantModel() const { return m_editProductVariantModel; }

    // What the sheet shows for an order in a state, with or without a client, in a window of
    // a width.
    struct Visibility {
        bool titleRowClose = false;
        bool cornerClose = false;
        bool cancelledMark = false;
        bool editButton = false;
        bool clientArea = false;
        bool unlinkButton = false;
        bool sidePanel = false;
        bool plusButton = false;
        bool operator==(const Visibility &) const = default;
    };
    static Visibility visibility(OrderState state, bool hasClient, int windowWidth);
    // The narrowest window that embeds the new sub-order panel.
    static constexpr int sidePanelMinWidth = 767;

    // A callback that reloads this model's order while it lives, as the tabs and the panel get it.
    CvAsyncAction reloadCallback();

    static const QString helpPath;

signals:
    // The order, the client or a stored answer changed: the sheet redraws.
    void changed();

private:
    CvSession &m_session;
    QString m_orderId;
    quint64 m_loadGeneration = 0;
    quint64 m_clientGeneration = 0;
    bool m_answered = false;
    bool m_loading = false;
    std::optional<OrdersStruct> m_order;
    QString m_clientReadFor = QStringLiteral("\x01"); // no read yet
    std::optional<ClientsStruct> m_client;
    double m_clientBalance = 0;
    std::optional<ClientsStruct> m_pickedClient;
    std::optional<bool> m_unlinkAnswer;
    OrderListModel *m_orderListModel;
    EditProductVariantModel *m_editProductVariantModel;
};

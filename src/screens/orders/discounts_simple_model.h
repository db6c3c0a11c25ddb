#pragma once

#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/util/cv_money.h"
#include "screens/orders/select_client_model.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class CvSession;

// The loyalty redemption of a simple order: a client (picked in the embedded client picker) and
// the part of the client's balance to redeem against the order's amount. It writes nothing to
// the backend: an accepted redemption, or the removal of the client, is handed to the simple
// order through `onRedemptionChanged`.
class DiscountsSimpleModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiscountsSimpleModel)

public:
    using RedemptionChanged = std::function<QCoro::Task<>(std::optional<CvMoney>, std::optional<QString>)>;

    DiscountsSimpleModel(CvSession &session, CvMoney subtotal, std::optional<CvMoney> redemption,
                         RedemptionChanged onRedemptionChanged, QObject *parent = nullptr);
    ~DiscountsSimpleModel() override;

    CvMoney subtotal() const { return m_subtotal; }
    SelectClientModel *selectClientModel() const { return m_selectClientModel; }
    FormFieldController<QString> redemptionController; // "Saldo a canjear"

    // The typed redemption; 0 when it does not read as an amount.
    CvMoney typedRedemption() const;
    // The balance left after the typed redemption, kept between 0 and the balance; none while
    // the balance is unknown.
    std::optional<CvMoney> after() const;
    bool hasClient() const { return m_selectClientModel->client().has_value(); }

    // "Aplicar descuentos": true when the redemption was handed over (the dialog closes).
    QCoro::Task<bool> apply();
    // The dialog closes without asking: what it would lose is a redemption not yet handed to the
    // order, which keeps the one it had.
    bool isDirty() const { return false; }
    // What the picker runs after removing the client: the simple order loses its redemption.
    QCoro::Task<> clientRemoved();

signals:
    void changed();

private:
    CvSession &m_session;
    CvMoney m_subtotal;
    RedemptionChanged m_onRedemptionChanged;
    SelectClientModel *m_selectClientModel;
};

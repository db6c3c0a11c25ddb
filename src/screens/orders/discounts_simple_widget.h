#pragma once

#include "kit/model/corvane_model.h"
#include "screens/orders/discounts_simple_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class CorvaneTextField;
class CvButtonWidget;
class CvSession;
class QLabel;
class SelectClientWidget;

// The fields of the redemption dialog "Descuentos" of a simple order: the subtotal, the client
// picker and, while a client is picked, the part of the balance to redeem with the balance
// before and after it. The frame's "Aplicar descuentos" works only while a client is picked.
class DiscountsSimpleWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiscountsSimpleWidget)

public:
    DiscountsSimpleWidget(CvSession &session, CvMoney subtotal, std::optional<CvMoney> redemption,
                          QString clientId, DiscountsSimpleModel::RedemptionChanged onRedemptionChanged,
                          QWidget *parent = nullptr);
    ~DiscountsSimpleWidget() override;

    // Opens the dialog over `parent`'s window; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, CvMoney subtotal,
                                     std::optional<CvMoney> redemption, QString clientId,
                                     DiscountsSimpleModel::RedemptionChanged onRedemptionChanged);

    DiscountsSimpleModel *model() const { return m_model.get(); }
    SelectClientWidget *clientPicker() const { return m_picker; }
    CorvaneTextField *redemptionField() const { return m_redemption; }
    QString availableText() const;
    QString afterText() const;
    void setApplyButton(CvButtonWidget *button);
    // "Aplicar descuentos": the model's redemption.
    QCoro::Task<bool> save();

private:
    void redraw();

    ModelHolder<DiscountsSimpleModel> m_model;
    SelectClientWidget *m_picker;
    QWidget *m_section;
    CorvaneTextField *m_redemption;
    QLabel *m_available;
    QLabel *m_after;
    QPointer<CvButtonWidget> m_apply;
};

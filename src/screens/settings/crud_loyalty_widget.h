#pragma once

#include "kit/controls/fitted_scroll_area.h"
#include "kit/model/corvane_model.h"
#include "screens/settings/crud_loyalty_model.h"

#include <QCoroTask>

class CorvaneCountController;
class CorvaneSwitchListTile;
class CorvaneTextField;
class CvSession;
class QLabel;
class QSlider;

// The fields of "Fidelización", the loyalty programme dialog: the first-purchase gift with its
// amount, the cashback with its percentage, and while either is on, the minutes to redeem and
// the daily limit. It stands in the record-dialog frame, whose "Guardar" saves and whose close
// control asks first when something changed.
class CrudLoyaltyWidget final : public FittedScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudLoyaltyWidget)

public:
    explicit CrudLoyaltyWidget(CvSession &session, QWidget *parent = nullptr);
    ~CrudLoyaltyWidget() override;

    // Opens the dialog, these fields in their frame, over `parent`'s window and completes when it
    // has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent);

    CrudLoyaltyModel *model() const { return m_model.get(); }
    // "Guardar": the amount checked while it shows, then the model's save.
    QCoro::Task<bool> save();
    CorvaneSwitchListTile *giftSwitch() const { return m_gift; }
    CorvaneSwitchListTile *cashbackSwitch() const { return m_cashback; }
    CorvaneTextField *amountField() const { return m_amount; }
    QSlider *slider() const { return m_slider; }
    QLabel *percentageLabel() const { return m_percentage; }
    CorvaneCountController *minutesCounter() const { return m_minutes; }
    CorvaneCountController *limitCounter() const { return m_limit; }
    bool showsAmount() const;
    bool showsCashback() const;
    bool showsGeneral() const;

private:
    void redraw();

    ModelHolder<CrudLoyaltyModel> m_model;
    CorvaneSwitchListTile *m_gift;
    QWidget *m_giftBlock;
    CorvaneTextField *m_amount;
    CorvaneSwitchListTile *m_cashback;
    QWidget *m_cashbackBlock;
    QSlider *m_slider;
    QLabel *m_percentage;
    QWidget *m_generalBlock;
    CorvaneCountController *m_minutes;
    CorvaneCountController *m_limit;
};

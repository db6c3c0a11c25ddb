#pragma once

#include "backend/schema/structs/companies_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/model/number_bound.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The loyalty programme of the current company, as the dialog "Fidelización" edits it: the gift
// for a client's first purchase and its amount, the cashback per order and its percentage, and
// (while either is on) the minutes a client has to redeem and the rewards a day. The controls
// start from the company record of the application state; saving writes all six values at once
// and brings the cached company up to date.
//
// What the user did is never lost or changed behind their back: closing asks first whenever any
// of the six values differs from the stored one, a stored percentage the slider cannot show
// (outside 0.5 to 10 %) is sent back unchanged unless the slider was moved, and a hidden, empty
// gift amount sends the stored amount.
class CrudLoyaltyModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudLoyaltyModel)

public:
    static constexpr int minutesStep = 15;
    static constexpr int minutesMaximum = 120;
    static constexpr int limitMaximum = 15;
    // The slider's ends and step, in per cent.
    static constexpr double percentageMinimum = 0.5;
    static constexpr double percentageMaximum = 10.0;

    explicit CrudLoyaltyModel(CvSession &session, QObject *parent = nullptr);
    ~CrudLoyaltyModel() override;

    FormFieldController<bool> firstTimeBonusController;
    FormFieldController<QString> amountController; // digits only
    FormFieldController<bool> cashbackController;

    // The slider's value in per cent, a multiple of 0.5 between the ends.
    double cashbackPercentage() const { return m_percentage; }
    void setCashbackPercentage(double percentage);
    // "2.5 %", "5.0 %", "10.0 %".
    QString cashbackText() const;
    int minutesToRedeem() const { return m_minutes; }
    void setMinutesToRedeem(int minutes);
    int dailyLimit() const { return m_limit; }
    void setDailyLimit(int limit);

    bool showsAmount() const { return firstTimeBonusController.value(); }
    bool showsCashback() const { return cashbackController.value(); }
    bool showsGeneral() const { return showsAmount() || showsCashback(); }

    // "Campo requerido" while the gift is on and its amount is empty.
    std::optional<QString> amountError() const;
    // The gift amount field's rule: required, whole pesos within the gift's bound.
    static std::optional<QString> amountRule(const QString &text);
    static const NumberBound amountBound;
    bool isDirty() const;
    // "Guardar": true once the company took the six values (the cache is then up to date).
    QCoro::Task<bool> save();
    QCoro::Task<> openHelp();

signals:
    void changed();

private:
    // What the company holds, as the controls show it.
    static QString amountText(double amount);
    static double sliderValue(double fraction);
    std::optional<double> percentageToSend() const;

    CvSession &m_session;
    CompaniesStruct m_stored;
    double m_percentage;
    bool m_sliderMoved = false;
    int m_minutes;
    int m_limit;
};

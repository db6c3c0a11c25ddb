/*
 * Edits the loyalty settings of one company: the first-purchase bonus and the cashback with its
 * percentage, redemption time and daily limit. The constructor copies the company record, and that
 * copy serves as the baseline for isDirty(), as the target of save() and as the source of values
 * the user did not touch. Percentages are kept in per cent while editing but stored as fractions,
 * so they are converted on the way in and out. Changes made through the controllers or the setters
 * are announced by changed().
 */
#include "screens/settings/crud_loyalty_model.h"

#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/model/validators.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/help/help_requests.h"

#include <QtMath>

#include <cmath>

namespace {

// Stand in for columns the company has no value for. The constructor and isDirty() must use the
// same ones, or an untouched form would count as edited. The percentage is in per cent, so 2.5 is
// sent as 0.025.
constexpr double kDefaultPercentage = 2.5;
constexpr int kDefaultMinutes = 60;
constexpr int kDefaultLimit = 3;
constexpr double kDefaultAmount = 500;

} // namespace

CrudLoyaltyModel::CrudLoyaltyModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), firstTimeBonusController(false), amountController(QString()),
      cashbackController(false), m_session(session), m_stored(session.appState().currentCompany().company()),
      m_percentage(kDefaultPercentage), m_minutes(kDefaultMinutes), m_limit(kDefaultLimit)
{
    firstTimeBonusController.setValue(m_stored.firstTimeBonus());
    amountController.setValue(
        amountText(m_stored.hasFirstTimeBonusAmount() ? m_stored.firstTimeBonusAmount() : kDefaultAmount));
    cashbackController.setValue(m_stored.cashbackPerOrder());
    // The stored fraction is rounded to one decimal, not to the half steps of
    // setCashbackPercentage(), so 3.3 can be shown until the slider moves.
    if (m_stored.hasCashbackPercentage())
        m_percentage = sliderValue(m_stored.cashbackPercentage());
    if (m_stored.hasTimeToRedeem())
        m_minutes = int(m_stored.timeToRedeem());
    if (m_stored.hasRedemptionLimitPerDay())
        m_limit = int(m_stored.redemptionLimitPerDay());
    // Connected after the initial values are set, so filling the form does not emit changed().
    for (FormFieldNotifier *control : std::initializer_list<FormFieldNotifier *>{
             &firstTimeBonusController, &amountController, &cashbackController})
        connect(control, &FormFieldNotifier::valueChanged, this, &CrudLoyaltyModel::changed);
}

CrudLoyaltyModel::~CrudLoyaltyModel() = default;

// Rounds to a whole number, halves away from zero: 1250.5 becomes "1251". isDirty() puts the
// stored amount through the same rounding, so that difference is not taken for an edit.
QString CrudLoyaltyModel::amountText(double amount)
{
    return QString::number(qint64(std::llround(amount)));
}

// For example, 0.0333 gives 33.3, rounded to 33, hence 3.3 per cent.
double CrudLoyaltyModel::sliderValue(double fraction)
{
    // The fraction in per cent, to one decimal, within the slider's ends.
    const double percent = std::round(fraction * 1000.0) / 10.0;
    return qBound(percentageMinimum, percent, percentageMaximum);
}

// Limits the value to the slider's ends and snaps it to half points: within them, 2.7 doubles to
// 5.4, rounds to 5 and gives 2.5, while 2.8 gives 3.0.
void CrudLoyaltyModel::setCashbackPercentage(double percentage)
{
    const double stepped = std::round(qBound(percentageMinimum, percentage, percentageMaximum) * 2.0) / 2.0;
    const double rounded = std::round(stepped * 100.0) / 100.0;
    // Set before the comparison on purpose of percentageToSend(): even a move that ends on the
    // shown value makes that value the one sent, in place of the stored fraction.
    m_sliderMoved = true;
    if (rounded == m_percentage)
        return;
    m_percentage = rounded;
    emit changed();
}

QString CrudLoyaltyModel::cashbackText() const
{
    return QString::number(m_percentage, 'f', 1) + QStringLiteral(" %");
}

// Values out of range are ignored, not clamped. An unchanged value emits nothing, so a view that
// sets it again in answer to changed() does not loop.
void CrudLoyaltyModel::setMinutesToRedeem(int minutes)
{
    if (minutes < 1 || minutes > minutesMaximum || minutes == m_minutes)
        return;
    m_minutes = minutes;
    emit changed();
}

void CrudLoyaltyModel::setDailyLimit(int limit)
{
    if (limit < 1 || limit > limitMaximum || limit == m_limit)
        return;
    m_limit = limit;
    emit changed();
}

const NumberBound CrudLoyaltyModel::amountBound = numberBounds::of("COMPANIES", "first_time_bonus_amount");

std::optional<QString> CrudLoyaltyModel::amountRule(const QString &text)
{
    if (const std::optional<QString> missing = requiredTextRule(text.trimmed()))
        return missing;
    return wholeNumberBoundRule(text.trimmed(), amountBound);
}

// A hidden amount is not checked, so whatever its field holds cannot block a save.
std::optional<QString> CrudLoyaltyModel::amountError() const
{
    if (showsAmount())
        return amountRule(amountController.value());
    return std::nullopt;
}

// Avoids rewriting a stored fraction by mere rounding: 0.0333 is shown as 3.3, but goes back as
// 0.0333 and not 0.033 while the slider is untouched.
std::optional<double> CrudLoyaltyModel::percentageToSend() const
{
    if (!m_sliderMoved && m_stored.hasCashbackPercentage())
        return m_stored.cashbackPercentage();
    return m_percentage / 100.0;
}

// Each stored value passes through the same conversion and default as in the constructor, so both
// sides are compared as the form shows them.
bool CrudLoyaltyModel::isDirty() const
{
    if (firstTimeBonusController.value() != m_stored.firstTimeBonus())
        return true;
    const QString storedAmount =
        amountText(m_stored.hasFirstTimeBonusAmount() ? m_stored.firstTimeBonusAmount() : kDefaultAmount);
    if (amountController.value() != storedAmount)
        return true;
    if (cashbackController.value() != m_stored.cashbackPerOrder())
        return true;
    const double storedPercentage =
        m_stored.hasCashbackPercentage() ? sliderValue(m_stored.cashbackPercentage()) : kDefaultPercentage;
    if (m_percentage != storedPercentage)
        return true;
    const int storedMinutes = m_stored.hasTimeToRedeem() ? int(m_stored.timeToRedeem()) : kDefaultMinutes;
    const int storedLimit =
        m_stored.hasRedemptionLimitPerDay() ? int(m_stored.redemptionLimitPerDay()) : kDefaultLimit;
    return m_minutes != storedMinutes || m_limit != storedLimit;
}

QCoro::Task<bool> CrudLoyaltyModel::save()
{
    if (amountError())
        co_return false;
    PatchCompanyLoyaltyCall::Args args;
    // The id comes from the copy made at construction, so the write goes to the company the form
    // was filled from even if the current company has changed since.
    args.companyId = m_stored.companyId();
    args.firstTimeBonus = firstTimeBonusController.value();
    const QString amount = amountController.value().trimmed();
    // An empty amount gets this far only while its field is hidden, because amountError() refuses
    // it otherwise. The stored amount is then sent again, or 0 when there is none.
    if (!amount.isEmpty())
        args.firstTimeBonusAmount = amount.toDouble();
    else
        args.firstTimeBonusAmount =
            m_stored.hasFirstTimeBonusAmount() ? m_stored.firstTimeBonusAmount() : 0.0;
    args.cashbackPerOrder = cashbackController.value();
    args.cashbackPercentage = percentageToSend();
    args.redemptionLimitPerDay = m_limit;
    args.timeToRedeem = m_minutes;
    const WriteAnswer saved = co_await runWrite(m_session, CompanySettingsGroup::patchCompanyLoyaltyCall,
                                                args, AfterWrite::SyncCache);
    co_return saved.has_value();
}

QCoro::Task<> CrudLoyaltyModel::openHelp()
{
    HelpPageRequest request{.path = QStringLiteral("/configuracion/fidelizacion-de-clientes")};
    co_await m_session.requests().open(request);
}

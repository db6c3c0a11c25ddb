/*
 * Holds the default cash register and payment method chosen for simple orders, and works out which
 * ones can be offered. The choices start from the stored preferences, edits are passed on through
 * changed(), and save() writes both back together. An absent choice is nullopt in the controllers
 * and an empty string in the preferences; choiceOf() and the two selected-id getters convert
 * between these forms.
 */
#include "screens/settings/config_simple_order_model.h"

#include "app_state.h"
#include "backend/schema/util/cash_lookups.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/help/help_requests.h"

namespace {

// A stored id as a choice: none when it is empty.
std::optional<QString> choiceOf(const QString &storedId)
{
    if (storedId.isEmpty())
        return std::nullopt;
    return storedId;
}

} // namespace

ConfigSimpleOrderModel::ConfigSimpleOrderModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent),
      cashRegisterController(choiceOf(session.appState().userPreferences().defaultCashRegisterId())),
      paymentMethodController(choiceOf(session.appState().userPreferences().defaultPaymentMethodId())),
      m_session(session)
{
    // Both controllers feed the one signal, so a listener need not know which of the two choices
    // was edited.
    connect(&cashRegisterController, &FormFieldNotifier::valueChanged, this,
            &ConfigSimpleOrderModel::changed);
    connect(&paymentMethodController, &FormFieldNotifier::valueChanged, this,
            &ConfigSimpleOrderModel::changed);
}

ConfigSimpleOrderModel::~ConfigSimpleOrderModel() = default;

QList<CashRegistersStruct> ConfigSimpleOrderModel::offeredRegistersIn(const CvAppState &state)
{
    const QString branchId = state.currentCompany().userRole().branchId();
    const CacheManagerStruct &cache = state.cacheManager();
    // Only the first simple sector of the branch counts. If the branch has sectors A (not simple),
    // B and C (both simple) in that order, the registers of B are offered and those of C are not.
    std::optional<QString> simpleSector;
    for (const SectorsStruct &sector : cache.sectors()) {
        if (sector.branchId() == branchId && sector.isSimple()) {
            simpleSector = sector.sectorId();
            break;
        }
    }
    QList<CashRegistersStruct> registers;
    // A branch without a simple sector offers no registers at all, rather than all of its
    // registers.
    if (!simpleSector)
        return registers;
    for (const CashRegistersStruct &cashRegister : cache.cashRegisters())
        if (cashRegister.branchId() == branchId && cashRegister.sectorId() == *simpleSector)
            registers.append(cashRegister);
    return registers;
}

QList<PaymentMethodsStruct> ConfigSimpleOrderModel::offeredMethodsIn(const CvAppState &state)
{
    // Payment methods are looked up by company, while the registers above are narrowed to the
    // user's branch.
    return companyPaymentMethods(state.cacheManager(), state.currentCompany().company().companyId());
}

QList<CashRegistersStruct> ConfigSimpleOrderModel::offeredRegisters() const
{
    return offeredRegistersIn(m_session.appState());
}

QList<PaymentMethodsStruct> ConfigSimpleOrderModel::offeredMethods() const
{
    return offeredMethodsIn(m_session.appState());
}

QString ConfigSimpleOrderModel::selectedCashRegisterId() const
{
    return cashRegisterController.value().value_or(QString());
}

QString ConfigSimpleOrderModel::selectedPaymentMethodId() const
{
    return paymentMethodController.value().value_or(QString());
}

bool ConfigSimpleOrderModel::isDirty() const
{
    const UserPreferencesStruct &stored = m_session.appState().userPreferences();
    // Both sides are plain ids with empty meaning none, so an unset preference and an absent
    // choice compare as equal. A difference in either id is enough.
    return stored.defaultCashRegisterId() != selectedCashRegisterId() ||
           stored.defaultPaymentMethodId() != selectedPaymentMethodId();
}

QCoro::Task<bool> ConfigSimpleOrderModel::save()
{
    const QString cashRegisterId = selectedCashRegisterId();
    const QString paymentMethodId = selectedPaymentMethodId();
    // Both ids go into a single update, so the pair is stored together.
    m_session.appState().updateUserPreferencesStruct([&](UserPreferencesStruct &preferences) {
        preferences.setDefaultCashRegisterId(cashRegisterId);
        preferences.setDefaultPaymentMethodId(paymentMethodId);
    });
    // Saving alters the stored record but neither controller, so no signal would come from them.
    // Emitting after the update lets a listener that asks isDirty() compare against the new
    // record.
    emit changed();
    co_return true;
}

QCoro::Task<> ConfigSimpleOrderModel::openHelp()
{
    HelpPageRequest helpRequest{.path = QString::fromLatin1(helpPath)};
    // The request is a local of this coroutine and so remains valid while the help page is
    // awaited.
    co_await m_session.requests().open(helpRequest);
}

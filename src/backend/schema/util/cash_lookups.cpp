/*
 * Resolves cash register and payment method identifiers to names, and lists a company's selectable
 * methods, by scanning the cached lists from the start.
 */
#include "backend/schema/util/cash_lookups.h"

#include "backend/schema/structs/cache_manager_struct.h"

QString cashRegisterName(const CacheManagerStruct &cache, const QString &cashRegisterId)
{
    for (const CashRegistersStruct &cashRegister : cache.cashRegisters())
        if (cashRegister.cashRegisterId() == cashRegisterId)
            return cashRegister.cashRegisterName();
    return {};
}

QString paymentMethodName(const CacheManagerStruct &cache, const QString &paymentMethodId)
{
    for (const PaymentMethodsStruct &method : cache.paymentMethods())
        if (method.paymentMethodId() == paymentMethodId)
            return method.paymentMethodName();
    return {};
}

// Returns an empty list when nothing matches. Only this function leaves out change methods;
// paymentMethodName still finds them, so an existing change line can be named.
QList<PaymentMethodsStruct> companyPaymentMethods(const CacheManagerStruct &cache, const QString &companyId)
{
    QList<PaymentMethodsStruct> methods;
    for (const PaymentMethodsStruct &method : cache.paymentMethods())
        if (method.companyId() == companyId && !method.isChange())
            methods.append(method);
    return methods;
}

#pragma once

#include "backend/schema/structs/payment_methods_struct.h"

#include <QList>
#include <QString>

class CacheManagerStruct;

// Names the cash screens show for identifiers, from the cached lists: the first cached entry with
// that identifier, the empty text when none is cached (or its name is absent).
QString cashRegisterName(const CacheManagerStruct &cache, const QString &cashRegisterId);
QString paymentMethodName(const CacheManagerStruct &cache, const QString &paymentMethodId);

// The company's cached payment methods a user may pick (for a payment, a movement, a closing or
// the simple orders' default): those of `companyId` in the cache's order, without the change
// methods, which only the change handed back is written with.
QList<PaymentMethodsStruct> companyPaymentMethods(const CacheManagerStruct &cache, const QString &companyId);

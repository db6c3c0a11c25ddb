#pragma once

#include <QString>

class CacheManagerStruct;

// Names the cash screens show for identifiers, from the cached lists: the first cached entry with
// that identifier, the empty text when none is cached (or its name is absent).
QString cashRegisterName(const CacheManagerStruct &cache, const QString &cashRegisterId);
QString paymentMethodName(const CacheManagerStruct &cache, const QString &paymentMethodId);

#pragma once

#include "app_state.h"
#include "support/signed_in_session.h"
#include "support/test_session.h"

#include <QStringList>

// A session whose cache is written in a short notation, one text a row:
//   sectors   "id@branch" and "id@branch*" for a simple-sale sector;
//   registers "id@branch/sector", named "Caja id";
//   methods   "id@company", "id@company!" for the change method, "id@company?" without the
//             change flag at all; named "Método id".
// The current user role works in `branch`; the current company is `company`.
namespace simple_settings_test {

inline CacheManagerStruct cacheOf(const QStringList &sectors, const QStringList &registers,
                                  const QStringList &methods)
{
    QList<SectorsStruct> sectorRows;
    for (QString text : sectors) {
        const bool simple = text.endsWith(u'*');
        if (simple)
            text.chop(1);
        SectorsStruct row;
        row.setSectorId(text.section(u'@', 0, 0));
        row.setBranchId(text.section(u'@', 1));
        row.setIsSimple(simple);
        sectorRows << row;
    }
    QList<CashRegistersStruct> registerRows;
    for (const QString &text : registers) {
        CashRegistersStruct row;
        row.setCashRegisterId(text.section(u'@', 0, 0));
        row.setCashRegisterName(QStringLiteral("Caja ") + row.cashRegisterId());
        row.setBranchId(text.section(u'@', 1).section(u'/', 0, 0));
        row.setSectorId(text.section(u'/', 1));
        registerRows << row;
    }
    QList<PaymentMethodsStruct> methodRows;
    for (QString text : methods) {
        const QChar flag = text.back();
        if (flag == u'!' || flag == u'?')
            text.chop(1);
        PaymentMethodsStruct row;
        row.setPaymentMethodId(text.section(u'@', 0, 0));
        row.setPaymentMethodName(QStringLiteral("Método ") + row.paymentMethodId());
        row.setCompanyId(text.section(u'@', 1));
        if (flag != u'?')
            row.setIsChange(flag == u'!');
        methodRows << row;
    }
    CacheManagerStruct cache;
    cache.setSectors(sectorRows);
    cache.setCashRegisters(registerRows);
    cache.setPaymentMethods(methodRows);
    return cache;
}

// The current user role "ur-1" works in `branch` of `company`.
inline void workIn(CvAppState &state, const QString &branch, const QString &company)
{
    velmora::test::workAs(state, {QStringLiteral("ur-1"), branch, company});
}

// The demo-like company "c1" working in branch "b1": a simple sector with two registers, a hall
// with its own, and the methods cash, card, the change method and another company's one.
inline void standardCache(CvAppState &state)
{
    state.setCacheManager(cacheOf(
        {QStringLiteral("hall@b1"), QStringLiteral("quick@b1*")},
        {QStringLiteral("front@b1/quick"), QStringLiteral("hall@b1/hall"), QStringLiteral("back@b1/quick")},
        {QStringLiteral("cash@c1"), QStringLiteral("change@c1!"), QStringLiteral("card@c1"),
         QStringLiteral("foreign@c2")}));
    workIn(state, QStringLiteral("b1"), QStringLiteral("c1"));
}

} // namespace simple_settings_test

#pragma once

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/app_settings.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/signed_in_session.h"
#include "support/test_session.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

// A signed-in session of the company "c1", branch "b1" and user role "r1", whose cache holds
// the payment methods card, cash and the change method, and two cash registers of the sector
// "hall" (one in another branch), with the backend on a loopback server.
namespace payment_test {

inline PaymentMethodsStruct method(const QString &id, const QString &name, bool change = false,
                                   const QString &company = QStringLiteral("c1"))
{
    PaymentMethodsStruct row;
    row.setPaymentMethodId(id);
    row.setPaymentMethodName(name);
    row.setCompanyId(company);
    row.setIsChange(change);
    return row;
}

inline CashRegistersStruct cashRegister(const QString &id, const QString &name, const QString &branch,
                                        const QString &sector)
{
    CashRegistersStruct row;
    row.setCashRegisterId(id);
    row.setCashRegisterName(name);
    row.setBranchId(branch);
    row.setSectorId(sector);
    return row;
}

class Fixture : public velmora::test::LoopbackBackend
{
public:
    Fixture()
    {
        // The product's redeem page, where a loyalty ticket's QR code leads.
        AppSettings settings;
        settings.setValue(QStringLiteral("productWebsiteUrl"), QStringLiteral("https://velmora.example"));
        session->setSettings(settings);
        velmora::test::signInOn(session, server, QStringLiteral("token-1"));
        CacheManagerStruct cache;
        cache.setPaymentMethods(QList<PaymentMethodsStruct>{
            method(QStringLiteral("card"), QStringLiteral("Tarjeta")),
            method(QStringLiteral("change"), QStringLiteral("Vuelto"), true),
            method(QStringLiteral("cash"), QStringLiteral("Efectivo")),
            method(QStringLiteral("foreign"), QStringLiteral("Ajeno"), false, QStringLiteral("c2"))});
        cache.setCashRegisters(
            QList<CashRegistersStruct>{cashRegister(QStringLiteral("reg-1"), QStringLiteral("Caja salón"),
                                                    QStringLiteral("b1"), QStringLiteral("hall")),
                                       cashRegister(QStringLiteral("reg-2"), QStringLiteral("Caja norte"),
                                                    QStringLiteral("b2"), QStringLiteral("hall")),
                                       cashRegister(QStringLiteral("reg-3"), QStringLiteral("Caja barra"),
                                                    QStringLiteral("b1"), QStringLiteral("bar"))});
        session->appState().setCacheManager(cache);
        velmora::test::workAs(session->appState(),
                              {QStringLiteral("r1"), QStringLiteral("b1"), QStringLiteral("c1")});
    }

    velmora::test::TestSession session;
};

using velmora::test::reply;

inline const QByteArray kRefusal =
    R"({"code":"P0001","details":null,"hint":null,"message":"No tienes permiso para cobrar órdenes."})";
// The refusal of a payment another person made first.
inline const QByteArray kPaidMeanwhile =
    R"({"code":"P0001","details":null,"hint":null,"message":"La orden ya fue pagada."})";

} // namespace payment_test

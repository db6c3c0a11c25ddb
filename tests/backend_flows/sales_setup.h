#pragma once

#include "flow_backend.h"

#include "kit/util/ordered_json.h"

class ApiManager;

// What the sales flows need of a registered company: a branch with the sample data that
// "populate" gives (a dining sector with tables, a second register, a small menu), the
// company's default payment methods, and a few helpers that go through the call classes.
namespace flows {

struct Place {
    QString branchId;
    QString userRoleId;    // the owner's role in this branch
    QString hallSector;    // "Salón", with four tables
    QString simpleSector;  // "Venta simple"
    QString counterSector; // "Mostrador"
    QString tableId;       // the first table of the hall
    QString hallRegister;  // "Caja salón"
    QString mainRegister;  // "Caja principal", in the simple-sales sector
    QString smallSoda;     // variant "Gaseosa 500 ml", 1800
    QString bigSoda;       // variant "Gaseosa 1,5 l", 3500
    QString milanesa;      // variant "Milanesa con papas", 9500
    QString error;
};

struct Methods {
    QString cash;   // "Efectivo"
    QString change; // "Vuelto"
    QString debit;  // "Tarjeta de débito"
};

// A new branch filled with the sample data, numbered `number`.
Place populatedBranch(const Company &c, const QString &name, qint64 number);
// The places of the company's first branch (no tables or menu there).
Place firstBranch(const Company &c);
Methods paymentMethods(const QString &token, const QString &companyId);

OrderedJson item(const QString &variantId, qint64 quantity);

// A table order of two small sodas and a milanesa (13,100) at `tableId` of the hall, made through
// the application's calls on `api` with the owner's role of `p`, closed when asked; its id, or
// empty (with a warning that says why) on failure.
QString tableOrder(ApiManager &api, const Place &p, const QString &tableId, bool close);
OrderedJson payment(const QString &methodId, double amount);

// Opens a count on the register and answers its identifier (empty on failure).
QString openCashCount(const QString &token, const QString &userRoleId, const QString &registerId,
                      const QString &initialAmount);
QJsonObject cashCount(const QString &token, const QString &cashCountId);
QJsonObject order(const QString &token, const QString &orderId);

} // namespace flows

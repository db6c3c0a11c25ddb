/*
 * Sets up in the backend a company whose dish price, client balance, cash payments, register
 * movements and welcome bonus sit at kBound, and returns it with the ids and names a test needs.
 * It writes in two ways: SQL through Database for values set directly, and API calls with the
 * owner's token for orders, payments and cash counts. The order matters: the price and balance
 * come before the orders that use them, and the bonus comes last. Steps and the lambdas share the
 * error of the Company being built, so the caller has to read that error before using the rest,
 * which is only partly filled after a failure.
 */
#include "bound_company.h"

#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "database.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

namespace boundFigures {

namespace {

using namespace flows;

// The first failure of a setup, said once.
struct Steps {
    // Refers to the caller's own string, so a failure noted here is already in the result being
    // returned; a Steps must not outlive that string.
    QString &error;
    bool ok(bool done, const QString &what)
    {
        if (!done && error.isEmpty())
            error = what;
        // False once anything has failed, even if this step went well, so a caller that stops on
        // false also stops for a failure noted earlier inside a lambda.
        return done && error.isEmpty();
    }
    bool ok(const ApiCallResponse &answer, const QString &what)
    {
        return ok(answer.succeeded(), what + QStringLiteral(": ") + describe(answer));
    }
};

// Runs one statement with its bound parameters and gives back the value it returns, or an empty
// string when that value is not a string. The statements end in "returning" so that a write also
// has a value to read.
QString owned(const QString &sql, const QStringList &params, QString &error)
{
    Database &db = Database::instance();
    if (!db.isOpen()) {
        error = db.error();
        return {};
    }
    const QJsonValue value = db.value(sql, params);
    // Success leaves the error as it was, so several calls can share one string and be checked
    // once at the end; if two fail, the later message is the one that stays.
    if (!db.error().isEmpty())
        error = db.error();
    return value.isString() ? value.toString() : QString();
}

QString firstOf(const ApiCallResponse &answer, const char *column)
{
    // An answer with no rows gives an empty string rather than a crash, because at(0) past the end
    // of a QJsonArray is an undefined value; callers test for the empty id.
    return rows(answer).at(0).toObject().value(QLatin1String(column)).toString();
}

} // namespace

Company registerCompany()
{
    Company made;
    Steps steps{made.error};
    // The qualifier is needed: without it the name would resolve to this very function, which
    // takes no argument.
    made.company = flows::registerCompany(QStringLiteral("cifras"));
    if (!steps.ok(made.company.error.isEmpty(), made.company.error))
        return made;
    made.branchName = QStringLiteral("Salón de cifras");
    made.place = populatedBranch(made.company, made.branchName, 2);
    if (!steps.ok(made.place.error.isEmpty(), made.place.error))
        return made;
    const QString token = made.company.owner.token;
    const Place &p = made.place;
    made.roleName = readRows(token, "/ROLES?role_id=eq." + made.company.ownerRoleId)
                        .at(0)
                        .toObject()
                        .value(QStringLiteral("role_name"))
                        .toString();
    const Methods methods = paymentMethods(token, made.company.companyId);
    QStringList tables;
    for (const QJsonValue &table :
         readRows(token, "/TABLES?sector_id=eq." + p.hallSector + "&order=table_number&select=table_id"))
        tables << table.toObject().value(QStringLiteral("table_id")).toString();
    // Tables 0 to 3 are indexed below, so fewer than four would read past the end of the list.
    if (!steps.ok(tables.size() >= 4 && !methods.cash.isEmpty(), QStringLiteral("the hall's tables or cash")))
        return made;

    // A company's name and an owner's e-mail as people write them (those registered are long and
    // made to be unique, and the header would give them the room a greeting needs).
    QString error;
    made.companyName = QStringLiteral("Cifras del Puerto");
    owned(QStringLiteral(
              "update \"COMPANIES\" set company_name = $2 where company_id = $1 returning company_id"),
          {made.company.companyId, made.companyName}, error);
    // Seven random digits keep runs against the same database from asking for the same e-mail.
    const QString email =
        QStringLiteral("paula%1@cifras.test").arg(QRandomGenerator::global()->bounded(1000000, 9999999));
    // The e-mail is held both by the auth user and by the USERS row, so both are changed to keep
    // them in agreement.
    owned(QStringLiteral("update auth.users set email = $2 where id = $1 returning email"),
          {made.company.owner.userId, email}, error);
    owned(QStringLiteral("update \"USERS\" set email = $2 where user_id = $1 returning email"),
          {made.company.owner.userId, email}, error);
    made.company.owner.email = email;
    // The dish at the bound, and a client whose balance is at the bound.
    made.dish = p.milanesa;
    // Format 'f' with two decimals writes the amount out in full; the default format keeps six
    // significant digits, and would turn 1234567.5 into 1.23457e+06.
    owned(QStringLiteral("update \"PRODUCT_VARIANTS\" set price = $2 where product_variant_id = $1 "
                         "returning product_variant_id"),
          {made.dish, QString::number(kBound, 'f', 2)}, error);
    made.client =
        owned(QStringLiteral(
                  "insert into \"CLIENTS\" (company_id, client_name, client_surname, email, phone_number, "
                  "national_identity_number) values ($1, 'Bruno', 'Cifuentes', "
                  "'bruno.cifuentes@correo.test', '+54 9 11 5555-0199', '30999888') returning client_id"),
              {made.company.companyId}, error);
    // The same parameter fills amount and balance: starting from nothing, one entry of kBound
    // leaves a balance of kBound.
    owned(QStringLiteral(
              "insert into \"BALANCE_HISTORY\" (client_id, company_id, amount, balance, concept, detail) "
              "values ($1, $2, $3, $3, 'Ajuste', 'Saldo inicial') returning balance_history_id"),
          {made.client, made.company.companyId, QString::number(kBound, 'f', 2)}, error);
    // One check covers the six writes above, since they share the error string.
    if (!steps.ok(error.isEmpty() && !made.client.isEmpty(),
                  QStringLiteral("written as the owner: ") + error))
        return made;

    // A table order of one dish, with the client where asked; its id.
    const auto order = [&](const QString &table, bool withClient) -> QString {
        ApiCallResponse opened;
        if (withClient) {
            const PostOrderTableWithClientCall::Args args{.supabaseAccessToken = token,
                                                          .cutlery = 2,
                                                          .sectorId = p.hallSector,
                                                          .tableId = table,
                                                          .clientId = made.client,
                                                          .branchId = p.branchId,
                                                          .userRoleId = p.userRoleId};
            opened = run(OrdersGroup::postOrderTableWithClientCall, args);
        } else {
            const PostOrderTableWithoutClientCall::Args args{.supabaseAccessToken = token,
                                                             .cutlery = 2,
                                                             .sectorId = p.hallSector,
                                                             .tableId = table,
                                                             .branchId = p.branchId,
                                                             .userRoleId = p.userRoleId};
            opened = run(OrdersGroup::postOrderTableWithoutClientCall, args);
        }
        // A refused call and an answer without rows both end as an empty id, so the id is what
        // gets tested and the answer is described in the message.
        const QString id = firstOf(opened, "order_id");
        if (!steps.ok(!id.isEmpty(), QStringLiteral("an order: ") + describe(opened)))
            return {};
        const CreateSubOrderAndSubOrderItemsCall::Args items{.supabaseAccessToken = token,
                                                             .pOrderId = id,
                                                             .pSubOrderItemsJson =
                                                                 QList<OrderedJson>{item(made.dish, 1)},
                                                             .userRoleId = p.userRoleId};
        // The id is handed out only once the dish is on the order, so an order that is returned
        // has a total of one dish at kBound, the sum that the payment below settles.
        return steps.ok(run(OrdersGroup::createSubOrderAndSubOrderItemsCall, items),
                        QStringLiteral("its dish"))
                   ? id
                   : QString();
    };
    // Closed, paid in cash into a count of its own of the hall's register, and the count closed
    // with `counted` in cash.
    const auto paid = [&](const QString &id, double counted) {
        const PatchCloseOrderCall::Args closing{
            .supabaseAccessToken = token,
            .orderId = id,
            .closingAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
            .userRoleId = p.userRoleId};
        if (!steps.ok(run(OrdersGroup::patchCloseOrderCall, closing), QStringLiteral("closing an order")))
            return;
        // The count is opened before paying because the payment names only the register, not the
        // count it belongs to.
        const QString count = openCashCount(token, p.userRoleId, p.hallRegister, QStringLiteral("0"));
        if (!steps.ok(!count.isEmpty(), QStringLiteral("a count of the hall's register")))
            return;
        const PayOrderCall::Args pay{.supabaseAccessToken = token,
                                     .pOrderPaymentMethodsJson =
                                         QList<OrderedJson>{payment(methods.cash, kBound)},
                                     .pCashRegisterId = p.hallRegister,
                                     .pOrderId = id,
                                     .userRoleId = p.userRoleId};
        if (!steps.ok(run(OrdersGroup::payOrderCall, pay), QStringLiteral("paying an order")))
            return;
        // Closing this count lets the next paid order open a fresh one on the same register.
        const PostCloseCashCountCall::Args close{
            .supabaseAccessToken = token,
            .pCashCountPaymentMethodsJson =
                QList<OrderedJson>{OrderedJson::object({{"cash_count_id", count},
                                                        {"payment_method_id", methods.cash},
                                                        {"payment_method_amount", counted}})},
            .pFinalCommnet = QStringLiteral("Cierre"),
            .pCashCountId = count,
            // What the count's system side holds: opened with nothing, then the payment.
            .pTotalSystem = kBound,
            .userRoleId = p.userRoleId};
        steps.ok(run(CashRegistersGroup::postCloseCashCountCall, close), QStringLiteral("closing a count"));
    };
    const auto cancel = [&](const QString &id) {
        const PatchCancelOrderCall::Args args{
            .supabaseAccessToken = token, .orderId = id, .userRoleId = p.userRoleId};
        steps.ok(run(OrdersGroup::patchCancelOrderCall, args), QStringLiteral("cancelling an order"));
    };

    // Four tables serve six orders: 0 and 1 keep theirs running, while 2 and 3 each have one
    // cancelled before another is opened there and paid. The cancellations must therefore stay
    // ahead of the paid orders.
    made.runningOrder = order(tables.at(0), true);
    order(tables.at(1), false);
    cancel(order(tables.at(2), false));
    cancel(order(tables.at(3), false));
    made.paidOrder = order(tables.at(2), true);
    paid(made.paidOrder, kBound);
    // Counting 0 against a system total of kBound closes this count short by the whole bound,
    // where the one before it matched exactly.
    paid(order(tables.at(3), true), 0);
    // The lambdas note their failures without stopping the sequence, so this one check stands for
    // all the orders, payments and cancellations above.
    if (!made.error.isEmpty())
        return made;

    // The main register's count, open, with an income and an expense at the bound.
    made.openCount = openCashCount(token, p.userRoleId, p.mainRegister, QStringLiteral("0"));
    if (!steps.ok(!made.openCount.isEmpty(), QStringLiteral("a count of the main register")))
        return made;
    // The sign makes the movement an income or an expense. With the income first, the cash goes
    // from 0 to kBound and back to 0, never below zero.
    for (const double amount : {kBound, -kBound}) {
        const PostCashRegisterMovementCall::Args move{.supabaseAccessToken = token,
                                                      .cashRegisterId = p.mainRegister,
                                                      .cashRegisterMovementAmount = amount,
                                                      .paymentMethodId = methods.cash,
                                                      .cashRegisterMovementComment = QStringLiteral("Fondo"),
                                                      .branchId = p.branchId,
                                                      .userRoleId = p.userRoleId};
        if (!steps.ok(run(CashRegistersGroup::postCashRegisterMovementCall, move),
                      QStringLiteral("a movement")))
            return made;
    }

    // The welcome bonus at the bound, once no order is left to pay: it would go past the bound of
    // the client's balance.
    owned(QStringLiteral("update \"COMPANIES\" set first_time_bonus = true, first_time_bonus_amount = $2 "
                         "where company_id = $1 returning company_id"),
          {made.company.companyId, QString::number(kBound, 'f', 2)}, error);
    // The error string is known to be empty before the bonus is written, because the earlier check
    // would have returned, so text in it here can only come from that last statement.
    steps.ok(error.isEmpty(), QStringLiteral("the welcome bonus: ") + error);
    return made;
}

} // namespace boundFigures

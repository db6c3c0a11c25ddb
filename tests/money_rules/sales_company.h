#pragma once

#include "database.h"
#include "fire_at_once.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTest>

// A company registered for one test, with a branch made with the sample data (a hall with four
// tables and its register, the simple-sales register, a small menu) and the default payment
// methods; the requests its owner makes through the gateway, as the client makes them.
class SalesCompany final
{
public:
    // Signs up a new owner and sets the company up; error() says what failed.
    explicit SalesCompany(const QString &prefix);

    QString error() const { return m_error; }

    QString companyId;
    QString firstBranchId;   // "Casa central", number 1, made with the company
    QString firstUserRoleId; // the owner's role there
    QString branchId;
    qint64 branchNumber = 2;
    QString userRoleId; // the owner's role in the branch
    QString counterSector;
    QString simpleSector;
    QString hallRegister;
    QString mainRegister;
    QString smallSoda; // 1800
    QString milanesa;  // 9500
    QString cash;
    QString change;
    QString debit;

    // The owner's headers: token and acting role (by default the role in the sample branch).
    velmora::test::HeaderPairs acting(const QString &roleId = QString()) const;
    // rows: the changed rows in the answer; roleId: another acting role of the owner.
    velmora::test::BackendReply send(const QByteArray &method, const QString &path,
                                     const QJsonObject &body = {}, bool rows = false,
                                     const QString &roleId = QString()) const;
    // The same request, to be fired with others at once.
    RawRequest raw(const QByteArray &method, const QString &path, const QJsonObject &body = {}) const;
    QJsonArray read(const QString &pathAndQuery) const;

    // A counter order with the given variants (one of each), closed when asked, for a client
    // when one is given; its id, or empty.
    QString counterOrder(const QStringList &variants, bool close, const QString &clientId = QString()) const;
    RawRequest payment(const QString &orderId, double amount, const QString &registerId = QString()) const;
    // The body of the order's payment with these lines (paymentLine) at a register, the hall's when
    // none is given.
    QJsonObject paymentOf(const QString &orderId, const QJsonArray &lines,
                          const QString &registerId = QString()) const;
    // The body of a simple sale of `total` with these lines at a register (the main one when none
    // is given), for a client when one is given, with the discount given.
    QJsonObject simpleSaleOf(const QJsonArray &lines, double total, const QString &registerId = QString(),
                             const QString &clientId = QString(),
                             const QJsonValue &discount = QJsonValue()) const;
    // Milanesa and soda, 11,300, paid with debit 6,000, cash 5,800 and 500 of change: once the
    // debit card counts as cash, the change comes out of its line, the larger one.
    QJsonArray debitCashAndChange() const;
    // Opens a count on the register; its id, or empty.
    QString openCount(const QString &registerId, double initialAmount) const;
    // The body of the count's closing with these counted rows, as the client sends it: with the
    // count's system total as it is now, which the closing is refused without (by the owner's
    // role in the sample branch unless another closes it).
    QJsonObject closingOf(const QString &countId, const QJsonArray &counted,
                          const QString &comment = QString(), const QString &closedBy = QString()) const;
    // A client of the company, written as its owner (the client has no way to make one), with
    // a starting loyalty balance when it is above 0.
    QString newClient(double balance) const;
    bool setLoyalty(bool bonus, double bonusAmount, qint64 redemptionsPerDay) const;

private:
    QString first(const QString &pathAndQuery, const char *column) const;

    QByteArray m_bearer;
    QString m_error;
};

// A line of a payment: the method and its amount (the change's below zero).
QJsonObject paymentLine(const QString &method, double amount);

// Whether the answer is a success (2xx).
bool succeeded(const velmora::test::BackendReply &reply);

// Whether a write ended as expected: stored (answered 2xx, and `rows`, the rows holding what it
// wrote, is 1) or refused by a rule (400 P0001 in words, and no row holds it). Empty when so,
// otherwise what the answer and the rows were.
QString storedOrRefused(const velmora::test::BackendReply &reply, qint64 rows, bool stored);

// How many running orders (not paid, not cancelled) the table has, read as the database's owner.
int runningOn(const QString &table);

// `code` and `message` of an error answer.
QString errorCode(const velmora::test::BackendReply &reply);
QString errorMessage(const velmora::test::BackendReply &reply);
QString describe(const velmora::test::BackendReply &reply);

// The first check of every test class here: the fixture's stand-in answers and its database is
// open as its owner.
#define VERIFY_STAND_IN()                                                                                    \
    do {                                                                                                     \
        QVERIFY2(velmora::test::TestBackend::instance().isValid(),                                           \
                 "the local_backend fixture is not running");                                                \
        QVERIFY2(Database::instance().isOpen(), qPrintable(Database::instance().error()));                   \
    } while (false)

// The company was set up; otherwise the test stops with what failed.
#define VERIFY_COMPANY(company) QVERIFY2((company).error().isEmpty(), qPrintable((company).error()))

/*
 * Checks how records read backend rows, write and restore their persisted text, compare, hash and
 * print. The table-driven tests name a record as text; withRecord finds the type of that name and
 * runs generic code on it, and the outcome, a value or an error message, is compared as text. A
 * backend row holds plain JSON values, while the persisted form holds scalars as texts and nested
 * records as JSON text inside a text. The other tests use the record types directly, mostly for
 * the difference between an unset field and one set to its default.
 */
#include "all_records.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// JSON written with single quotes, so the tables stay readable: every ' becomes ".
QByteArray json(const char *text)
{
    // The replacement is blind, so a value cannot hold an apostrophe. An escaped \' becomes \",
    // which is how the tables write a quote inside a JSON text.
    return QByteArray(text).replace('\'', '"');
}

// Stops the whole test program on a bad literal. readRow and restoreForm parse without this check:
// there a malformed row becomes an empty object and shows only as a wrong result.
QJsonObject object(const char *text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json(text), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("bad test JSON: %s", text);
    return document.object();
}

// Runs fn.template operator()<R>() for the record named `name`.
template <class Fn> void withRecord(const QString &name, Fn &&fn)
{
    // The callable is compiled for every record type, though it runs only for the one named. That
    // is why the callers guard the readers they use with if constexpr. A name without a match runs
    // nothing and leaves the caller's starting value.
    forEachRecord([&]<class R>() {
        if (name == QLatin1String(R::typeName))
            fn.template operator()<R>();
    });
}

// The compact map form of a backend row read by `record`, or "error: <message>".
QByteArray readRow(const QString &name, const QByteArray &row)
{
    // This text also stays when the record exists but has no fromMap, since the guarded body is
    // then empty.
    QByteArray result = "no such record";
    withRecord(name, [&]<class R>() {
        if constexpr (requires(const QJsonObject &o) { R::fromMap(o); }) {
            QString error;
            // An empty optional means that the row was refused and the message is in error.
            // Success and failure both end as bytes, so one table column can expect either. The
            // record's own compact JSON is compared because QJsonObject sorts its keys, which
            // would hide the field order.
            const std::optional<R> read = R::fromMapWithError(QJsonDocument::fromJson(row).object(), &error);
            result = read ? read->toMap().toCompactJson() : "error: " + error.toUtf8();
        }
    });
    return result;
}

// The compact map form of a persisted form restored by `record`, or "error: <message>".
QByteArray restoreForm(const QString &name, const QByteArray &form)
{
    QByteArray result = "no such record";
    withRecord(name, [&]<class R>() {
        if constexpr (requires(const QJsonObject &o) { R::fromSerializableMap(o); }) {
            QString error;
            // Only the outer object is decoded here. Nested records and lists reach the reader
            // still as texts, or as objects and arrays where the form holds them that way.
            const std::optional<R> read =
                R::fromSerializableMapWithError(QJsonDocument::fromJson(form).object(), &error);
            result = read ? read->toMap().toCompactJson() : "error: " + error.toUtf8();
        }
    });
    return result;
}

} // namespace

class TestRecordFamily final : public QObject
{
    Q_OBJECT

private slots:
    void newRecordIsEmpty()
    {
        // Getters of unset fields give default values, while the map, persisted and text forms
        // leave those fields out altogether.
        const OrdersStruct order;
        QCOMPARE(order.toMap().toCompactJson(), QByteArray("{}"));
        QCOMPARE(order.toSerializableMap().toCompactJson(), QByteArray("{}"));
        QCOMPARE(order.serialize(), QStringLiteral("{}"));
        QCOMPARE(order.toString(), QStringLiteral("OrdersStruct({})"));
        QCOMPARE(order.orderId(), QString());
        QCOMPARE(order.orderNumber(), 0);
        QCOMPARE(order.total(), 0.0);
        QCOMPARE(order.orderIsCanceled(), false);
        QVERIFY(!order.hasOrderId());

        // Setting a field to its default still marks it as set: hasOrderId() is true and the map
        // form writes all four keys. Equality and hash look at the values only, so they cannot
        // tell this record from an empty one.
        const OrdersStruct defaults(
            {.orderId = "", .orderNumber = 0, .total = 0.0, .orderIsCanceled = false});
        QVERIFY(defaults.hasOrderId());
        QVERIFY(order == defaults);
        QCOMPARE(order.hash(), defaults.hash());
        QCOMPARE(defaults.toMap().toCompactJson(),
                 json("{'order_id':'','order_number':0,'total':0.0,'order_is_canceled':false}"));
    }

    void backendRow_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QByteArray>("mapForm");

        // A JSON number is accepted for an integer field when it has no fraction: 3.0 is read as
        // 3, while 3.5 below is refused.
        QTest::newRow("whole real read as integer")
            << "OrdersStruct" << json("{'order_number':3.0}") << json("{'order_number':3}");
        QTest::newRow("integer read as real")
            << "OrdersStruct" << json("{'total':5}") << json("{'total':5.0}");
        // A null is dropped like a missing key, so order_id does not come back in the map form,
        // not even as null.
        QTest::newRow("null and missing keys stay unset")
            << "OrdersStruct" << json("{'order_id':null,'total':1500}") << json("{'total':1500.0}");
        // The output follows the order of the record's fields, not that of the row: order_id was
        // last in the row and is written first.
        QTest::newRow("unknown keys ignored, field order kept")
            << "OrdersStruct" << json("{'zzz':[1],'order_is_canceled':true,'total':2.5,'order_id':'a1'}")
            << json("{'order_id':'a1','total':2.5,'order_is_canceled':true}");
        // One bad scalar refuses the whole row instead of leaving that field unset. The message
        // starts with the key of the field.
        QTest::newRow("fraction for an integer fails")
            << "OrdersStruct" << json("{'order_number':3.5}")
            << QByteArray("error: order_number: expected an integer");
        QTest::newRow("text for an integer fails") << "OrdersStruct" << json("{'order_number':'3'}")
                                                   << QByteArray("error: order_number: expected an integer");
        QTest::newRow("number for a text fails")
            << "OrdersStruct" << json("{'order_id':12}") << QByteArray("error: order_id: expected text");
        QTest::newRow("text for a real fails")
            << "OrdersStruct" << json("{'total':'1500'}") << QByteArray("error: total: expected a number");
        QTest::newRow("number for a boolean fails")
            << "OrdersStruct" << json("{'order_is_canceled':1}")
            << QByteArray("error: order_is_canceled: expected a boolean");
        // 9007199254740993 is 2^53 + 1, which a double cannot hold. Passing it through one on the
        // way in or out would give 9007199254740992.
        QTest::newRow("64-bit integers stay exact")
            << "ArgInvoicesStruct"
            << json("{'cae':74123456789012,'cuit':20123456789,'numero_documento_comprador':9007199254740993}")
            << json(
                   "{'cuit':20123456789,'numero_documento_comprador':9007199254740993,'cae':74123456789012}");
        QTest::newRow("negative amount kept")
            << "CashRegisterMovementsStruct" << json("{'cash_register_movement_amount':-250}")
            << json("{'cash_register_movement_amount':-250.0}");
        QTest::newRow("numeric text column given a number fails")
            << "CompaniesStruct" << json("{'tax_percentage':21}")
            << QByteArray("error: tax_percentage: expected text");
        // aud is not a field of the nested record and disappears. expires_at is an integer field,
        // so 1700000000.0 loses its point, and user moves behind it by field order.
        QTest::newRow("nested record read, its unknown keys ignored")
            << "LoginStruct"
            << json("{'access_token':'t','user':{'id':'u1','aud':'x'},'expires_at':1700000000.0}")
            << json("{'access_token':'t','expires_at':1700000000,'user':{'id':'u1'}}");
        // A nested field is more lenient than a scalar one: an array in place of the object leaves
        // the field unset, and the rest of the row is still read.
        QTest::newRow("nested value not an object stays unset")
            << "LoginStruct" << json("{'user':[{'id':'u1'}],'refresh_token':'r'}")
            << json("{'refresh_token':'r'}");
        // Once the value is an object its own fields are checked strictly, and a failure inside
        // refuses the outer row too. The message names the inner key, id, without the path through
        // user.
        QTest::newRow("nested value of a wrong kind fails the row")
            << "LoginStruct" << json("{'user':{'id':5}}") << QByteArray("error: id: expected text");
        QTest::newRow("list not an array stays unset")
            << "UserRolesByBranchesStruct" << json("{'branch_id':'b1','user_roles':{'user_role_id':'r1'}}")
            << json("{'branch_id':'b1'}");
        // Of the six elements only the two objects stay, in their order. The number, text, null
        // and empty array are skipped without an error, unlike a wrong kind inside an element, as
        // in the next row.
        QTest::newRow("list elements that are not objects skipped")
            << "UserRolesByBranchesStruct"
            << json("{'user_roles':[{'user_role_id':'r1'},5,'x',null,[],{'user_role_id':'r2'}]}")
            << json("{'user_roles':[{'user_role_id':'r1'},{'user_role_id':'r2'}]}");
        QTest::newRow("list element of a wrong kind fails the row")
            << "UserRolesByBranchesStruct" << json("{'user_roles':[{'user_role_id':'r1'},{'role_id':true}]}")
            << QByteArray("error: role_id: expected text");
        // vw_type_of_total_sales takes a single record, so the empty array leaves it unset. In the
        // list vw_sales_by_user the 7 is skipped and the object beside it is kept.
        QTest::newRow("metrics: lists and single members")
            << "MetricsStruct"
            << json("{'vw_type_of_total_sales':[],'vw_recurrence_rate':{'active_clients':3},"
                    "'vw_sales_by_user':[{'orders':2,'total':10},7]}")
            << json("{'vw_sales_by_user':[{'orders':2,'total':10.0}],'vw_recurrence_rate':{'active_clients':"
                    "3}}");
    }
    void backendRow()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, row);
        QFETCH(QByteArray, mapForm);
        QCOMPARE(readRow(record, row), mapForm);
    }

    void maybeFromMapNeedsAnObject_data()
    {
        // The values are refused by their JSON kind, with no attempt to look inside: a list
        // holding one object fails, and so does the text {}, which would parse as an object.
        // Undefined is what QJsonObject gives for a missing key.
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("list") << QJsonValue(QJsonArray{QJsonObject{}});
        QTest::newRow("text") << QJsonValue(QStringLiteral("{}"));
        QTest::newRow("number") << QJsonValue(7);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("no value") << QJsonValue(QJsonValue::Undefined);
    }
    void maybeFromMapNeedsAnObject()
    {
        QFETCH(QJsonValue, value);
        QVERIFY(!OrdersStruct::maybeFromMap(value));
        // The accepted object keeps a reader that refuses everything from passing this test.
        QVERIFY(OrdersStruct::maybeFromMap(QJsonObject{{"order_id", "a1"}}));
    }

    // The one-argument readers are record builders for the value encoding.
    void readersServeAsBuilders()
    {
        // std::function takes these addresses only while each name stands for a single function
        // callable with one argument. An overload or an extra defaulted parameter would stop this
        // compiling, so the readers that report an error need names of their own.
        const std::function<std::optional<RolesStruct>(const QJsonObject &)> backend = &RolesStruct::fromMap;
        const std::function<std::optional<RolesStruct>(const QJsonObject &)> persisted =
            &RolesStruct::fromSerializableMap;
        QCOMPARE(backend(object("{'role_id':'r1'}"))->roleId(), QStringLiteral("r1"));
        QVERIFY(!backend(object("{'role_id':1}")));
        // The two readers are not interchangeable: the persisted one wants the text 'true' and
        // refuses a real boolean, which is how a backend row carries a flag.
        QCOMPARE(persisted(object("{'is_owner':'true'}"))->isOwner(), true);
        QVERIFY(!persisted(object("{'is_owner':true}")));
    }

    void persistedText_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("text");

        // The row lists its keys in another order to show that the field order decides. The real
        // keeps its point inside the text, so 1500 is stored as '1500.0'.
        QTest::newRow("scalars as texts, in field order")
            << "OrdersStruct"
            << json("{'total':1500,'order_is_canceled':false,'order_number':7,'order_id':'a1'}")
            << QString::fromUtf8(
                   json("{'order_id':'a1','order_number':'7','total':'1500.0','order_is_canceled':'false'}"));
        // A whole real gets .0, as in -2.0, but one written with an exponent does not: 1e21
        // becomes 1e+21.
        QTest::newRow("reals in their shortest text")
            << "OrdersStruct"
            << json("{'order_subtotal':0.1,'total':1e21,'discount_balance':-2,'discount_amount':1.5e-7}")
            << QString::fromUtf8(json("{'order_subtotal':'0.1','total':'1e+21','discount_balance':'-2.0',"
                                      "'discount_amount':'1.5e-7'}"));
        QTest::newRow("integers beyond 2^53")
            << "ArgInvoicesStruct"
            << json("{'cae':74123456789012,'numero_documento_comprador':9007199254740993}")
            << QString::fromUtf8(
                   json("{'numero_documento_comprador':'9007199254740993','cae':'74123456789012'}"));
        QTest::newRow("texts escaped once") << "UsersStruct" << json("{'user_name':'Ñandú \\'x\\''}")
                                            << QString::fromUtf8(json("{'user_name':'Ñandú \\'x\\''}"));
        // The nested record is first written as a JSON text of its own and then stored as a
        // string, so its quotes are escaped once. Inside it the field order holds as well: id
        // comes before email.
        QTest::newRow("nested record as its own persisted text")
            << "LoginStruct" << json("{'user':{'email':'a@b.c','id':'u1'},'expires_at':5}")
            << QString::fromUtf8(
                   json("{'expires_at':'5','user':'{\\'id\\':\\'u1\\',\\'email\\':\\'a@b.c\\'}'}"));
        // A nested record that is set but empty is kept as the text {}, so it can still be told
        // from an unset one.
        QTest::newRow("empty nested record")
            << "LoginStruct" << json("{'user':{}}") << QString::fromUtf8(json("{'user':'{}'}"));
        // There are three levels here: each element is a text, the array of those texts is a text,
        // and that text sits in the outer object. A quote inside an element is therefore escaped
        // twice and ends with three backslashes before it. The single record vw_recurrence_rate
        // needs only one.
        QTest::newRow("list as the text of an array of element texts")
            << "MetricsStruct"
            << json("{'vw_recurrence_rate':{'active_clients':3},"
                    "'vw_sales_by_user':[{'total':10.5,'created_by':'r1'},{'orders':1}]}")
            << QString::fromUtf8(json("{'vw_sales_by_user':'[\\'{\\\\\\'created_by\\\\\\':\\\\\\'r1\\\\\\',"
                                      "\\\\\\'total\\\\\\':\\\\\\'10.5\\\\\\'}\\',\\'{\\\\\\'orders\\\\\\':"
                                      "\\\\\\'1\\\\\\'}\\']',"
                                      "'vw_recurrence_rate':'{\\'active_clients\\':\\'3\\'}'}"));
        QTest::newRow("empty list") << "MetricsStruct" << json("{'vw_sales_by_user':[]}")
                                    << QString::fromUtf8(json("{'vw_sales_by_user':'[]'}"));
    }
    void persistedText()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, row);
        QFETCH(QString, text);
        QString written;
        withRecord(record, [&]<class R>() {
            if constexpr (requires(const QJsonObject &o) { R::fromMap(o); }) {
                // By default a failing QVERIFY returns from the lambda only. The comparison after
                // withRecord still runs, then against an empty text.
                const std::optional<R> read = R::fromMap(QJsonDocument::fromJson(row).object());
                QVERIFY(read);
                written = read->serialize();
            }
        });
        QCOMPARE(written, text);
    }

    void restore_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<QByteArray>("mapForm");

        // Blanks around the number are ignored and the sign is kept, so ' -12 ' gives -12.
        QTest::newRow("integer text with blanks")
            << "CompaniesStruct" << json("{'time_to_redeem':' -12 '}") << json("{'time_to_redeem':-12}");
        // Text that does not parse leaves only its own field unset, and company_name is still
        // read. This differs from a backend row, where 12.5 for an integer refuses everything.
        QTest::newRow("integer text that is not one stays unset")
            << "CompaniesStruct" << json("{'time_to_redeem':'12.5','company_name':'A'}")
            << json("{'company_name':'A'}");
        QTest::newRow("real texts") << "CompaniesStruct"
                                    << json(
                                           "{'first_time_bonus_amount':' 5 ','cashback_percentage':'-1.5e3'}")
                                    << json("{'first_time_bonus_amount':5.0,'cashback_percentage':-1500.0}");
        QTest::newRow("real text that is not a number stays unset")
            << "CompaniesStruct" << json("{'tip_percentage':'abc'}") << json("{}");
        // The comparison is exact, including case. 'TRUE' gives a field that is set to false, not
        // an unset one, so it is written in the map form.
        QTest::newRow("only the text true is true")
            << "CompaniesStruct" << json("{'first_time_bonus':'TRUE','cashback_per_order':'true'}")
            << json("{'first_time_bonus':false,'cashback_per_order':true}");
        QTest::newRow("null counts as absent")
            << "CompaniesStruct" << json("{'company_name':null}") << json("{}");
        // The persisted form accepts only texts for scalars. The number 12 would be right in a
        // backend row, but here it fails the whole restore.
        QTest::newRow("stored number fails")
            << "CompaniesStruct" << json("{'time_to_redeem':12}")
            << QByteArray("error: time_to_redeem: a stored value must be text");
        QTest::newRow("stored boolean fails")
            << "CompaniesStruct" << json("{'first_time_bonus':true}")
            << QByteArray("error: first_time_bonus: a stored value must be text");

        QTest::newRow("nested text") << "CurrentCompanyStruct"
                                     << json("{'branch':'{\\'branch_id\\':\\'b1\\'}'}")
                                     << json("{'branch':{'branch_id':'b1'}}");
        // A nested record may also arrive already decoded. The values inside it must still be
        // texts, as for any persisted record.
        QTest::newRow("nested as a decoded object")
            << "CurrentCompanyStruct" << json("{'branch':{'branch_id':'b1'}}")
            << json("{'branch':{'branch_id':'b1'}}");
        // The text null gives a record that is set but empty, unlike a JSON null for a scalar,
        // which counts as absent.
        QTest::newRow("nested null text is an empty record")
            << "CurrentCompanyStruct" << json("{'metrics':'null'}") << json("{'metrics':{}}");
        // '[1]' parses but is no object, and '{' does not parse at all. Both leave the field unset
        // without an error.
        QTest::newRow("nested text that is not an object stays unset")
            << "CurrentCompanyStruct" << json("{'branch':'[1]','role':'{'}") << json("{}");
        QTest::newRow("nested number fails")
            << "CurrentCompanyStruct" << json("{'branch':5}")
            << QByteArray("error: branch: a stored record must be text or an object");
        // As with backend rows, a failure inside refuses the holder, and the message names the
        // inner key instead of branch.
        QTest::newRow("nested failure reaches the holder")
            << "CurrentCompanyStruct" << json("{'branch':'{\\'branch_number\\':5}'}")
            << QByteArray("error: branch_number: a stored value must be text");

        QTest::newRow("list text") << "CacheManagerStruct"
                                   << json("{'ROLES':'[\\'{\\\\\\'role_id\\\\\\':\\\\\\'r1\\\\\\'}\\']'}")
                                   << json("{'ROLES':[{'role_id':'r1'}]}");
        // An array that is already decoded may mix both forms of element: the first is a text to
        // parse, the second an object.
        QTest::newRow("list as a decoded array of texts and objects")
            << "CacheManagerStruct" << json("{'ROLES':['{\\'role_id\\':\\'r1\\'}',{'role_id':'r2'}]}")
            << json("{'ROLES':[{'role_id':'r1'},{'role_id':'r2'}]}");
        QTest::newRow("empty list") << "CacheManagerStruct" << json("{'ROLES':'[]'}") << json("{'ROLES':[]}");
        // Three ways to hold no array: text that does not parse, text of an object, and a bare
        // number. Each leaves its list unset, whereas a bare number for a single nested record
        // fails the restore.
        QTest::newRow("list value that holds no array stays unset")
            << "CacheManagerStruct" << json("{'ROLES':'not json','SHIFTS':'{}','TABLES':5}") << json("{}");
        // Elements are checked more strictly here than in backend rows, where a 5 would be
        // skipped. The message names the list's key.
        QTest::newRow("list element that is a number fails")
            << "CacheManagerStruct" << json("{'ROLES':'[5]'}")
            << QByteArray("error: ROLES: a stored record must be text or an object");
        // This element has the right kind, a text, but the text parses to an array. It therefore
        // gets a different message from the number in the row before.
        QTest::newRow("list element that is no record fails")
            << "CacheManagerStruct" << json("{'ROLES':'[\\'[]\\']'}")
            << QByteArray("error: ROLES: a stored list element is not a record");
    }
    void restore()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, form);
        QFETCH(QByteArray, mapForm);
        QCOMPARE(restoreForm(record, form), mapForm);
    }

    void unsetEqualsDefault()
    {
        // Texts, numbers and flags.
        QVERIFY(OrdersStruct() == OrdersStruct({.orderId = ""}));
        QCOMPARE(OrdersStruct().hash(), OrdersStruct({.orderId = ""}).hash());
        QVERIFY(!(OrdersStruct() == OrdersStruct({.orderId = "a1"})));
        QVERIFY(OrdersStruct({.total = 0.0}) == OrdersStruct({.total = -0.0}));
        // Equal records must hash alike. 0.0 and -0.0 compare equal although their bits differ, so
        // a hash made from the raw bits would break this.
        QCOMPARE(OrdersStruct({.total = 0.0}).hash(), OrdersStruct({.total = -0.0}).hash());
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // NaN is not equal to itself, and the record keeps that rule: one holding NaN is unequal
        // even to a record built the same way.
        QVERIFY(!(OrdersStruct({.total = nan}) == OrdersStruct({.total = nan})));

        // The two help flags read true while unset.
        const AppValuesStruct appValues;
        QCOMPARE(appValues.additionHelp(), true);
        QCOMPARE(appValues.isFirstTimeOpeningApp(), true);
        // Equality uses the value that the getter gives, so an unset help flag equals an explicit
        // true. An explicit false differs from it, as checked below.
        QVERIFY(appValues == AppValuesStruct({.additionHelp = true, .isFirstTimeOpeningApp = true}));
        QCOMPARE(appValues.hash(),
                 AppValuesStruct({.additionHelp = true, .isFirstTimeOpeningApp = true}).hash());
        QVERIFY(!(appValues == AppValuesStruct({.additionHelp = false})));
        QVERIFY(!(appValues == AppValuesStruct({.isFirstTimeOpeningApp = false})));

        // Nested records and lists.
        QVERIFY(CurrentCompanyStruct() == CurrentCompanyStruct({.branch = BranchesStruct()}));
        QCOMPARE(CurrentCompanyStruct().hash(), CurrentCompanyStruct({.branch = BranchesStruct()}).hash());
        QVERIFY(CacheManagerStruct() == CacheManagerStruct({.roles = QList<RolesStruct>()}));
        QCOMPARE(CacheManagerStruct().hash(), CacheManagerStruct({.roles = QList<RolesStruct>()}).hash());
    }

    void listsCompareInOrder()
    {
        const RolesStruct a({.roleId = "a"});
        const RolesStruct b({.roleId = "b"});
        // Equal lists need the same elements in the same order and the same number of them: {a, b}
        // differs from {b, a} and from {a}.
        QVERIFY(CacheManagerStruct({.roles = {{a, b}}}) == CacheManagerStruct({.roles = {{a, b}}}));
        QVERIFY(!(CacheManagerStruct({.roles = {{a, b}}}) == CacheManagerStruct({.roles = {{b, a}}})));
        QVERIFY(!(CacheManagerStruct({.roles = {{a, b}}}) == CacheManagerStruct({.roles = {{a}}})));
        // The same rows under another list are another cache.
        QVERIFY(!(CacheManagerStruct({.myUserRoles = {{UserRolesStruct({.userRoleId = "r"})}}}) ==
                  CacheManagerStruct({.allUserRoles = {{UserRolesStruct({.userRoleId = "r"})}}})));
    }

    void unsetGettersGiveFreshValues()
    {
        CurrentCompanyStruct current;
        // branch() hands out a separate value. Changing it neither sets the field nor shows in the
        // next call; to keep a change, it must be given back through a setter.
        BranchesStruct branch = current.branch();
        branch.setBranchId("b1");
        QVERIFY(!current.hasBranch());
        QCOMPARE(current.branch().branchId(), QString());
        QCOMPARE(current.metrics().vwSalesByUser().size(), 0);

        CacheManagerStruct cache;
        QVERIFY(cache.categories().isEmpty());
        cache.setCategories(QList<CategoriesStruct>{CategoriesStruct({.categoryId = "c1"})});
        QCOMPARE(cache.categories().size(), 1);
        // A new cache still reads as empty, so filling one record's list does not leak into the
        // default that others see.
        QVERIFY(CacheManagerStruct().categories().isEmpty());
        // Setting nullopt makes the field unset again, which is different from setting an empty
        // list: hasCategories() turns false.
        cache.setCategories(std::nullopt);
        QVERIFY(!cache.hasCategories());
    }

    // This form is for reading and not for parsing back: keys and texts have no quotes. Only set
    // fields appear, in field order, and reals keep their point.
    void textForm_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("scalars") << "OrdersStruct" << json("{'total':1500,'order_id':'a1'}")
                                 << "OrdersStruct({order_id: a1, total: 1500.0})";
        QTest::newRow("flags and integers")
            << "SectorsStruct" << json("{'is_simple':true,'rows':3,'is_counter':false}")
            << "SectorsStruct({is_counter: false, is_simple: true, rows: 3})";
        QTest::newRow("nested") << "LoginStruct" << json("{'user':{'id':'u1'},'access_token':'t'}")
                                << "LoginStruct({access_token: t, user: {id: u1}})";
        QTest::newRow("list")
            << "MetricsStruct" << json("{'vw_sales_by_user':[{'orders':2,'total':10.5},{'user_name':'Ana'}]}")
            << "MetricsStruct({vw_sales_by_user: [{orders: 2, total: 10.5}, {user_name: Ana}]})";
    }
    void textForm()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, row);
        QFETCH(QString, text);
        QString written;
        withRecord(record, [&]<class R>() {
            if constexpr (requires(const QJsonObject &o) { R::fromMap(o); }) {
                const std::optional<R> read = R::fromMap(QJsonDocument::fromJson(row).object());
                QVERIFY(read);
                written = read->toString();
            }
        });
        QCOMPARE(written, text);
    }

    // Rows built on screen are sent by their map form: set fields only, reals with their point.
    void wireForms()
    {
        QCOMPARE(SubOrderItemsStruct({.productVariantId = "v1", .quantity = 1}).toMap().toCompactJson(),
                 json("{'product_variant_id':'v1','quantity':1}"));
        QCOMPARE(OrderPaymentMethodsStruct(
                     {.orderId = "o1", .paymentMethodId = "pm", .orderPaymentMethodAmount = -200.0})
                     .toMap()
                     .toCompactJson(),
                 json("{'order_id':'o1','payment_method_id':'pm','order_payment_method_amount':-200.0}"));
        // The amount is set before the method id but written after it, because the order of the
        // setter calls does not matter to the map form.
        CashCountPaymentMethodsStruct closingRow({.cashCountId = "c1"});
        QCOMPARE(closingRow.toMap().toCompactJson(), json("{'cash_count_id':'c1'}"));
        closingRow.setPaymentMethodAmount(1500.0);
        closingRow.setPaymentMethodId(QStringLiteral("pm"));
        QCOMPARE(closingRow.toMap().toCompactJson(),
                 json("{'cash_count_id':'c1','payment_method_id':'pm','payment_method_amount':1500.0}"));
    }

    // One view row read as two records, each taking the keys it knows.
    void oneRowTwoRecords()
    {
        // client_id and created_at belong to both records and land in both. Each reader ignores
        // the other's keys: the client drops the balance and the amount, the history entry drops
        // the client's name.
        const QJsonObject row = object("{'client_id':'c1','client_name':'Ana','balance':150.0,'amount':-50.0,"
                                       "'created_at':'2024-01-01T00:00:00Z','balance_history_number':4}");
        const std::optional<ClientsStruct> client = ClientsStruct::maybeFromMap(row);
        const std::optional<BalanceHistoryStruct> entry = BalanceHistoryStruct::maybeFromMap(row);
        QVERIFY(client && entry);
        QCOMPARE(client->toMap().toCompactJson(),
                 json("{'client_id':'c1','client_name':'Ana','created_at':'2024-01-01T00:00:00Z'}"));
        QCOMPARE(entry->toMap().toCompactJson(),
                 json("{'client_id':'c1','amount':-50.0,'balance':150.0,"
                      "'created_at':'2024-01-01T00:00:00Z','balance_history_number':4}"));
    }

    void stateBundles()
    {
        // Keys of their own, including one that starts with an upper-case word.
        const UserPreferencesStruct preferences(
            {.metricPeriod = "24h", .ordersDropdownSector = "s1", .ticketWidth = 80});
        // The stored keys are not always the member names: ordersDropdownSector is kept under
        // ORDERSdropdownSector. Restoring looks values up by key, so a changed key would no longer
        // find texts saved before.
        QCOMPARE(preferences.serialize(),
                 QString::fromUtf8(
                     json("{'metricPeriod':'24h','ORDERSdropdownSector':'s1','ticket_width':'80'}")));
        const std::optional<UserPreferencesStruct> noWidth =
            UserPreferencesStruct::fromSerializableMap(object("{'metricPeriod':'24h'}"));
        QVERIFY(noWidth);
        // A missing ticket_width does not fail the restore, and the getter gives 0. A caller that
        // needs a usable width has to handle that.
        QCOMPARE(noWidth->ticketWidth(), 0);

        // An empty store restores the help flags as true.
        const std::optional<AppValuesStruct> appValues = AppValuesStruct::fromSerializableMap(QJsonObject());
        QVERIFY(appValues);
        QVERIFY(appValues->additionHelp() && appValues->isFirstTimeOpeningApp());
        // false has to be written out, because a missing flag is read back as true.
        QCOMPARE(AppValuesStruct({.additionHelp = false}).serialize(),
                 QString::fromUtf8(json("{'additionHelp':'false'}")));

        // A cache with one list persists that list only and restores the others absent.
        const CacheManagerStruct cache({.categories = {{CategoriesStruct({.categoryId = "c1"})}}});
        QCOMPARE(
            cache.serialize(),
            QString::fromUtf8(json("{'CATEGORIES':'[\\'{\\\\\\'category_id\\\\\\':\\\\\\'c1\\\\\\'}\\']'}")));
        // The full way round: written to text, parsed and restored. Equality alone would not be
        // enough, since an absent list equals an empty one, so the has checks after it show which
        // lists were really set.
        const std::optional<CacheManagerStruct> restored = CacheManagerStruct::fromSerializableMap(
            QJsonDocument::fromJson(cache.serialize().toUtf8()).object());
        QVERIFY(restored);
        QVERIFY(*restored == cache);
        QVERIFY(restored->hasCategories());
        QVERIFY(!restored->hasProducts());

        // An empty current selection persists as {} and restores with fresh nested records.
        QCOMPARE(CurrentCompanyStruct().serialize(), QStringLiteral("{}"));
        const std::optional<CurrentCompanyStruct> current =
            CurrentCompanyStruct::fromSerializableMap(QJsonObject());
        QVERIFY(current);
        // The restored field stays unset, and yet userRole() can be read without asking first: it
        // gives an empty record.
        QVERIFY(!current->hasUserRole());
        QCOMPARE(current->userRole().userRoleId(), QString());
    }
};

// The .moc include has to come after the class, because moc's output for a Q_OBJECT class defined
// in a .cpp needs the full definition above it.
VELMORA_TEST(TestRecordFamily)
#include "tst_record_family.moc"

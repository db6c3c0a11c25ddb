// The rules on what a company sets up: the names of its set-up records follow the profile texts'
// rules (length, control and direction characters); the loyalty money settings fit the ledger
// they feed; a logo's or a menu picture's address names one of the file store's own objects; and
// invitations are kept under the address as accounts keep it. A refusal is the backend's own
// (P0001, in Spanish), and nothing is stored.
#include "database.h"
#include "sales_company.h"
#include "side_session.h"
#include "support/patience.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

namespace {

// Appends a random number below 1000000, so "Caja" becomes something like "Caja 48213". The tests
// find their row by counting exact names, and a name left by an earlier row or run would spoil
// that count.
QString unique(const QString &name)
{
    return name + QStringLiteral(" %1").arg(QRandomGenerator::global()->bounded(1000000));
}

} // namespace

// Qt Test runs initTestCase() once and then each test slot for the rows of its _data partner, in
// the order declared. The rows share one company and one set of uploaded pictures, and many
// accepted rows leave their record or setting behind. A test therefore uses a fresh name, notes
// the value beforehand or resets it, instead of counting on an untouched company.
class TestSetupRules final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        m_company = std::make_unique<SalesCompany>(QStringLiteral("ajustes"));
        VERIFY_COMPANY(*m_company);
        // Pictures in the store: the company's logo, a menu picture of each of its branches, and
        // the demo company's logo and menu picture.
        const SalesCompany &c = *m_company;
        // Goes into the file names of this run's uploads, so that a second run against the same
        // store does not post to a path that is already taken.
        const QString stamp = QString::number(QRandomGenerator::global()->bounded(1000000000));
        const auto &backend = velmora::test::TestBackend::instance();
        // The demo company's pictures are uploaded under its own owner's account, which makes them
        // real objects of another company. Without them the foreign rows would be refused merely
        // because the object does not exist.
        const QByteArray demoOwner =
            "Bearer " +
            backend.signIn(QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024")).toUtf8();
        const QString demo = QStringLiteral("c0000000-0000-4000-8000-000000000001");
        const QString demoBranch = QStringLiteral("b0000000-0000-4000-8000-000000000001");
        // Each entry has the placeholder the picture rows write, the object's path inside the
        // bucket and the headers of the account that uploads it. A logo lies directly in its
        // company's folder, a menu picture in company/branch/menu.
        const struct {
            const char *name;
            QString path;
            velmora::test::HeaderPairs headers;
        } pictures[] = {
            {"<logo>", c.companyId + "/logo-" + stamp + ".png", c.acting()},
            {"<menu>", c.companyId + "/" + c.branchId + "/menu/plato-" + stamp + ".png", c.acting()},
            {"<first menu>", c.companyId + "/" + c.firstBranchId + "/menu/plato-" + stamp + ".png",
             c.acting()},
            {"<foreign logo>", demo + "/logo-" + stamp + ".png", {{"Authorization", demoOwner}}},
            {"<foreign menu>",
             demo + "/" + demoBranch + "/menu/plato-" + stamp + ".png",
             {{"Authorization", demoOwner}}},
        };
        // The body is the eight-byte PNG signature followed by plain text: enough to be sent as
        // image/png, though it is no picture that could be drawn.
        for (const auto &picture : pictures) {
            const auto reply =
                backend.send("POST", "/storage/v1/object/AppData/" + picture.path,
                             QByteArray("\x89PNG\r\n\x1a\n", 8) + "imagen",
                             picture.headers + velmora::test::HeaderPairs{{"Content-Type", "image/png"}});
            // A failed check in initTestCase() makes Qt Test skip the test slots, so a store that
            // takes no uploads shows up here and not as a row of puzzling refusals.
            QVERIFY2(reply.status == 200, reply.body.constData());
            // The key keeps its angle brackets, so a test can replace it in an address as it
            // stands.
            m_pictures.insert(QString::fromLatin1(picture.name), picture.path);
        }
    }

    void setUpNames_data()
    {
        QTest::addColumn<QString>("target"); // sector, shift, payment method, register, role, category
        QTest::addColumn<QString>("name");
        // An empty description is left out of the request for the plain tables, while the role
        // function is sent it as empty text.
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("stored");

        // Each target needs its own branch in setUpNames(). One that is added here alone would
        // fall into the last branch there and be tested as a category.
        const QString targets[] = {QStringLiteral("sector"),         QStringLiteral("shift"),
                                   QStringLiteral("payment method"), QStringLiteral("register"),
                                   QStringLiteral("role"),           QStringLiteral("category")};
        for (const QString &t : targets) {
            // The row's name, alive until the end of the statement that hands it to newRow().
            const auto row = [&t](const char *what) {
                // Puts the target before the case, as in "shift, a name with a bell", so that the
                // six targets do not share row names and a failure tells which table let the name
                // through.
                return (t + QStringLiteral(", ") + QLatin1String(what)).toUtf8();
            };
            // This name and the next need no random part: both are to be refused, so the expected
            // count under them is zero in each run.
            QTest::newRow(row("a name of a million characters").constData())
                << t << QString(1000000, u'n') << QString() << false;
            // One character over the limit. Together with the accepted name of exactly 100 it pins
            // the limit from both sides.
            QTest::newRow(row("a name of 101 characters").constData())
                << t << QString(101, u'n') << QString() << false;
            // unique() gives at most eight characters here, "N " and up to six digits, and the
            // padding fills them up to exactly 100. The name is thus at the limit and still
            // differs between runs.
            QTest::newRow(row("a name of 100 characters").constData())
                << t << unique(QStringLiteral("N")).leftJustified(100, u'n') << QString() << true;
            // unique() adds its number after the bell, so the control character stands inside the
            // name and trimming the ends would not remove it.
            QTest::newRow(row("a name with a bell").constData())
                << t << unique(QStringLiteral("Turno\u0007")) << QString() << false;
            // A line break is refused in a name but accepted in a description, as the row with
            // several lines shows. The two fields cannot share one check for control characters.
            QTest::newRow(row("a name with a line break").constData())
                << t << unique(QStringLiteral("Caja\nuno")) << QString() << false;
            // U+202E makes the text after it display from right to left, so the name would read
            // differently from what is stored.
            QTest::newRow(row("a name that overrides the direction").constData())
                << t << unique(QStringLiteral("Caja \u202Eanu")) << QString() << false;
            // The isolate is opened by U+2067 and properly closed by U+2069. Even a balanced pair
            // is refused, so a check for unclosed marks would not be enough.
            QTest::newRow(row("a name in a direction isolate").constData())
                << t << unique(QStringLiteral("\u2067Salón\u2069")) << QString() << false;
            // Guards against a rule that is too strict: accents, the tilde, a number sign and
            // brackets belong in ordinary names.
            QTest::newRow(row("a name with accents and signs").constData())
                << t << unique(QStringLiteral("Salón Ñandú #2 (terraza)")) << QString() << true;
            QTest::newRow(row("a description of several lines").constData())
                << t << unique(QStringLiteral("Con descripción"))
                << QStringLiteral("Primera línea.\nSegunda.") << true;
            // The name is a valid one, so a refusal can come from nothing but the description.
            QTest::newRow(row("a description of a million characters").constData())
                << t << unique(QStringLiteral("Descripción larga")) << QString(1000000, u'd') << false;
        }
    }

    // Picks the table and its name column for the target, sends the name the way that record is
    // created, and then counts the rows holding exactly that name. The reply and the count are
    // judged together: a refusal that still stored the row fails, and so does a success that
    // stored nothing.
    void setUpNames()
    {
        QFETCH(QString, target);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(bool, stored);
        const SalesCompany &c = *m_company;
        Database &db = Database::instance();

        QString table;
        QString column;
        velmora::test::BackendReply reply;
        if (target == QStringLiteral("role")) {
            table = QStringLiteral("ROLES");
            column = QStringLiteral("role_name");
            // A role is created through a database function together with its permissions, not by
            // an insert into its table. The role id is sent as the text "null", not as a JSON
            // null, and the accepted rows expect a new role from that.
            reply =
                c.send("POST", QStringLiteral("/rest/v1/rpc/fn_create_or_update_role_and_role_permissions"),
                       {{QStringLiteral("p_company_id"), c.companyId},
                        {QStringLiteral("p_role_name"), name},
                        {QStringLiteral("p_description"), description},
                        {QStringLiteral("p_role_id"), QStringLiteral("null")}});
        } else {
            // Starts with the row's parent, a branch or the company; the name and the description
            // are added below, the same way for the five tables.
            QJsonObject body;
            if (target == QStringLiteral("sector")) {
                table = QStringLiteral("SECTORS");
                column = QStringLiteral("sector_name");
                body = {{QStringLiteral("branch_id"), c.branchId}};
            } else if (target == QStringLiteral("shift")) {
                table = QStringLiteral("SHIFTS");
                column = QStringLiteral("shift_name");
                body = {{QStringLiteral("branch_id"), c.branchId}};
            } else if (target == QStringLiteral("payment method")) {
                table = QStringLiteral("PAYMENT_METHODS");
                column = QStringLiteral("payment_method_name");
                body = {{QStringLiteral("company_id"), c.companyId}};
            } else if (target == QStringLiteral("register")) {
                table = QStringLiteral("CASH_REGISTERS");
                column = QStringLiteral("cash_register_name");
                // A register is given both its branch and a sector, here the counter's.
                body = {{QStringLiteral("branch_id"), c.branchId},
                        {QStringLiteral("sector_id"), c.counterSector}};
            } else {
                table = QStringLiteral("CATEGORIES");
                column = QStringLiteral("category_name");
                body = {{QStringLiteral("branch_id"), c.branchId}};
            }
            // The same column is used for the insert and for the count further down, so the two
            // cannot drift apart.
            body.insert(column, name);
            // Leaving the key out lets the name rows test the name alone, with no description in
            // the request at all.
            if (!description.isEmpty())
                body.insert(QStringLiteral("description"), description);
            reply = c.send("POST", QStringLiteral("/rest/v1/") + table, body);
        }
        // Table and column are fixed words from the branches above and are put into the text. The
        // name goes as a bound parameter, so a line break or a million characters reach the
        // comparison unchanged.
        const qint64 rows =
            db.value(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE %2 = $1").arg(table, column), {name})
                .toInteger();
        // The helper returns an empty text when the reply and the count agree with what the row
        // expects, and otherwise the words for the failure report.
        const QString outcome = storedOrRefused(reply, rows, stored);
        QVERIFY2(outcome.isEmpty(), qPrintable(outcome));
    }

    // The welcome bonus and the cashback of the largest order an order can total go into the
    // client's ledger on the first payment: together they must fit its balance (999.999.999.999,99).
    void loyaltyFitsTheLedger_data()
    {
        // Amounts travel as text and are pasted into the JSON, so the backend receives exactly
        // these digits, with no conversion to a double on the way.
        QTest::addColumn<QString>("bonus");    // JSON number
        QTest::addColumn<QString>("cashback"); // JSON number, a fraction
        QTest::addColumn<bool>("stored");

        QTest::newRow("the ledger's largest bonus with a 5 % cashback") << "999999999999.99"
                                                                        << "0.05" << false;
        // This bonus leaves 50000000000.00 below the ledger's limit of 999999999999.99. Five per
        // cent of an order of that same size is 49999999999.9995, which just fits.
        QTest::newRow("the bonus that leaves room for a 5 % cashback") << "949999999999.99"
                                                                       << "0.05" << true;
        // With one cent more, 49999999999.99 is left, less than the 49999999999.9995 the cashback
        // could come to. This row and the one before it fix the limit to the cent.
        QTest::newRow("a cent more") << "950000000000.00"
                                     << "0.05" << false;
        // Without cashback the bonus may fill the ledger by itself. The same amount is refused in
        // the first row because of its 5 % alone.
        QTest::newRow("the ledger's largest bonus without cashback") << "999999999999.99"
                                                                     << "0" << true;
        // The percentage is a fraction, so 1 means the whole order is given back. The largest
        // order then fills the ledger by itself, and even a bonus of one cent is too much.
        QTest::newRow("any bonus with a 100 % cashback") << "0.01"
                                                         << "1" << false;
        QTest::newRow("a usual bonus and cashback") << "500"
                                                    << "0.025" << true;
    }

    // Saves both settings in one request. For a refused row it checks the reply and that the old
    // values stand; for an accepted one it goes on to a real first payment, which shows that the
    // ledger takes the amounts the settings allow.
    void loyaltyFitsTheLedger()
    {
        QFETCH(QString, bonus);
        QFETCH(QString, cashback);
        QFETCH(bool, stored);
        const SalesCompany &c = *m_company;
        Database &db = Database::instance();
        // Clears what the row before may have stored. The refused rows depend on it, since they
        // expect to read "0.00/0" afterwards.
        QVERIFY(c.setLoyalty(false, 0, 3));
        // Bonus and cashback go in a single PATCH because the rule is about their sum. Sent one
        // after the other, the first would be judged against the old value of the second.
        const QByteArray body = QStringLiteral("{\"first_time_bonus\":true,\"first_time_bonus_amount\":%1,"
                                               "\"cashback_per_order\":true,\"cashback_percentage\":%2}")
                                    .arg(bonus, cashback)
                                    .toUtf8();
        const auto reply = velmora::test::TestBackend::instance().send(
            "PATCH", "/rest/v1/COMPANIES?company_id=eq." + c.companyId, body, c.acting());
        // Joins the two values into one text, such as "500.00/0.025", so that one query shows
        // both. The cast to float8 drops trailing zeros, which lets a cleared percentage read as
        // plain 0.
        const QString now =
            db.value(
                  QStringLiteral("SELECT first_time_bonus_amount::text || '/' || cashback_percentage::float8 "
                                 "FROM \"COMPANIES\" WHERE company_id = $1"),
                  {c.companyId})
                .toString();
        if (!stored) {
            QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001"),
                     qPrintable(describe(reply)));
            // Other rules raise the same P0001, so the opening words of the message show that it
            // was this rule that refused.
            QVERIFY(errorMessage(reply).startsWith(QStringLiteral("El regalo por primera compra")));
            QCOMPARE(now, QStringLiteral("0.00/0"));
            return;
        }
        QVERIFY2(reply.status == 204, qPrintable(describe(reply)));
        // Takes the part before the slash and compares it as a number, because the column's text
        // has two decimals: "500" is read back as "500.00".
        QCOMPARE(now.section(u'/', 0, 0).toDouble(), bonus.toDouble());
        // What the settings allow, a new client's first paid order can take.
        const QString client = c.newClient(0);
        // The client has just been made and has no earlier orders, so this payment is the first
        // one and has to bring the welcome bonus.
        const QString order = c.counterOrder({c.milanesa}, true, client);
        QVERIFY(!order.isEmpty());
        // The payment comes as a prepared raw request, and the test sends it itself so that it can
        // look at the status. Both 200 and 204 count as paid.
        const RawRequest pay = c.payment(order, 9500);
        const auto paid = velmora::test::TestBackend::instance().send(
            pay.method, QString::fromUtf8(pay.target), pay.body, pay.headers);
        QVERIFY2(paid.status == 200 || paid.status == 204, qPrintable(describe(paid)));
        // Exactly one entry is expected: none would mean that the bonus was not credited, two that
        // it was credited twice.
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM \"BALANCE_HISTORY\" WHERE client_id = $1 "
                                         "AND concept = 'Bono de bienvenida'"),
                          {client})
                     .toInteger(),
                 1);
    }

    // A menu picture's preview is as long as a logo's: at most 200 characters.
    void menuPicturePreviewBounded_data()
    {
        // The text is built from a plain ASCII letter, so its length is the same in characters,
        // bytes and UTF-16 units, and the rows test one limit only.
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("stored");
        QTest::newRow("200 characters") << 200 << true;
        QTest::newRow("201 characters") << 201 << false;
        QTest::newRow("a million characters") << 1000000 << false;
    }

    void menuPicturePreviewBounded()
    {
        QFETCH(int, length);
        QFETCH(bool, stored);
        const SalesCompany &c = *m_company;
        // The name is valid and new, so the length of the preview decides the outcome and the
        // count below finds this row alone.
        const QString name = unique(QStringLiteral("Vista previa"));
        const auto reply = c.send("POST", QStringLiteral("/rest/v1/CATEGORIES"),
                                  {{QStringLiteral("branch_id"), c.branchId},
                                   {QStringLiteral("category_name"), name},
                                   {QStringLiteral("photo_blur_hash"), QString(length, u'L')}});
        const qint64 rows =
            Database::instance()
                .value(QStringLiteral("SELECT count(*) FROM \"CATEGORIES\" WHERE category_name = $1"), {name})
                .toInteger();
        const QString outcome = storedOrRefused(reply, rows, stored);
        QVERIFY2(outcome.isEmpty(), qPrintable(outcome));
        if (!stored)
            QCOMPARE(errorMessage(reply),
                     QStringLiteral("La vista previa de la foto no puede tener más de 200 caracteres."));
    }

    // A company's logo or a menu picture is loaded by every client that shows it: it must be an
    // object of the file store, at the address the store serves it from, that is in the store
    // and belongs to the row's company (a menu entry: its company's folder or its own branch's
    // menu), never an outside address. (A person's photo follows the same rule; no request
    // writes it.)
    void picturesAreStoredFiles_data()
    {
        QTest::addColumn<QString>("target");  // company (the logo), category (a menu picture)
        QTest::addColumn<QString>("address"); // "<store>" stands for the store's public folder
        QTest::addColumn<bool>("stored");

        // The same addresses are tried on both targets. The expected result differs in one row
        // only, the menu picture of another branch, which the company may use and the category may
        // not.
        for (const QString &t : {QStringLiteral("company"), QStringLiteral("category")}) {
            const bool company = t == QStringLiteral("company");
            // The row's name, alive until the end of the statement that hands it to newRow().
            const auto row = [&t](const char *what) {
                return (t + QStringLiteral(", ") + QLatin1String(what)).toUtf8();
            };
            QTest::newRow(row("an outside address").constData())
                << t << "https://example.com/logo.png" << false;
            // The path is that of a real object and only the host is wrong, so a check that merely
            // looked for the store's path inside the address would let it through.
            QTest::newRow(row("an outside address that names the store's path").constData())
                << t << "https://example.com/storage/v1/object/public/AppData/<logo>" << false;
            // Scheme, port and path are the store's own and just the host differs.
            QTest::newRow(row("the store's address over another host").constData())
                << t << "<other>/storage/v1/object/public/AppData/<logo>" << false;
            // The address begins with the store's public folder, and a comparison of the beginning
            // alone would accept it. The dot segments then climb out of the bucket.
            QTest::newRow(row("out of the bucket").constData())
                << t << "<store>/../../../rest/v1/COMPANIES" << false;
            // The object exists, but the address has something after its path. It must name the
            // object exactly.
            QTest::newRow(row("a store object with a query").constData())
                << t << "<store>/<logo>?u=1" << false;
            QTest::newRow(row("a data address").constData())
                << t << "data:image/png;base64,iVBORw0KGgo=" << false;
            QTest::newRow(row("a script address").constData()) << t << "javascript:alert(1)" << false;
            // The folder is the company's own and the address is well formed, but initTestCase()
            // uploaded nothing under this name, so the store has to be asked whether the object is
            // there.
            QTest::newRow(row("an object that is not in the store").constData())
                << t << "<store>/<company>/1700000000000000.png" << false;
            // This object and the next do exist in the store, so what is refused is whose they
            // are.
            QTest::newRow(row("another company's logo").constData())
                << t << "<store>/<foreign logo>" << false;
            QTest::newRow(row("another company's menu picture").constData())
                << t << "<store>/<foreign menu>" << false;
            // Both targets accept the logo: a menu entry may also use what lies in its company's
            // folder.
            QTest::newRow(row("the company's logo").constData()) << t << "<store>/<logo>" << true;
            QTest::newRow(row("a menu picture of the branch").constData()) << t << "<store>/<menu>" << true;
            // The category is the second branch's: the first branch's menu is not its own.
            QTest::newRow(row("a menu picture of another branch").constData())
                << t << "<store>/<first menu>" << company;
            QTest::newRow(row("none").constData()) << t << "" << true;
        }
    }

    // Fills in the placeholders, writes the address to the company or to one category of its
    // branch, and reads the column back. An accepted address must be stored unchanged, and a
    // refused one must leave the earlier value.
    void picturesAreStoredFiles()
    {
        QFETCH(QString, target);
        QFETCH(QString, address);
        QFETCH(bool, stored);
        const SalesCompany &c = *m_company;
        Database &db = Database::instance();
        const QString api = velmora::test::TestBackend::instance().apiUrl;
        // QFETCH made a local copy, so replacing the placeholders here leaves the row's own data
        // alone.
        address.replace(QStringLiteral("<store>"), api + QStringLiteral("/storage/v1/object/public/AppData"));
        // Gives a different host only while the backend's address contains 127.0.0.1. With another
        // address the text would stay the store's own and the row would wrongly expect a refusal.
        address.replace(QStringLiteral("<other>"),
                        QString(api).replace(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")));
        address.replace(QStringLiteral("<company>"), c.companyId);
        // The order of the keys does not matter: "<foreign logo>" does not contain "<logo>",
        // because the opening bracket is part of each key.
        for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it)
            address.replace(it.key(), it.value());
        const bool company = target == QStringLiteral("company");
        const QString table = company ? QStringLiteral("COMPANIES") : QStringLiteral("CATEGORIES");
        const QString key = company ? QStringLiteral("company_id") : QStringLiteral("category_id");
        const QString id =
            company ? c.companyId
                    : db.value(QStringLiteral(
                                   "SELECT category_id FROM \"CATEGORIES\" WHERE branch_id = $1 LIMIT 1"),
                               {c.branchId})
                          .toString();
        // Without a category in the branch the PATCH below would have no row to change, so a
        // missing one stops the test here.
        QVERIFY(!id.isEmpty());
        const auto picture = [&] {
            return db
                .value(QStringLiteral("SELECT coalesce(photo_url, '<none>') FROM \"%1\" WHERE %2 = $1")
                           .arg(table, key),
                       {id})
                .toString();
        };
        // Earlier accepted rows leave their picture in place, so a refusal is compared with the
        // value found now and not with a fixed one.
        const QString before = picture();
        const auto reply = c.send("PATCH", QStringLiteral("/rest/v1/%1?%2=eq.%3").arg(table, key, id),
                                  {{QStringLiteral("photo_url"), address}});
        if (stored) {
            QVERIFY2(reply.status >= 200 && reply.status < 300, qPrintable(describe(reply)));
            QCOMPARE(picture(), address);
            return;
        }
        QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001"),
                 qPrintable(describe(reply)));
        QVERIFY(!errorMessage(reply).isEmpty());
        QCOMPARE(picture(), before);
    }

    // The store's address is the backend's own, not the one the request names in its Host
    // header, which the client writes: an outside address is refused whatever host the request
    // names, and the store's own object is taken whatever host it names.
    void picturesFollowTheStoreNotTheHost_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QString>("base"); // "<api>": the backend's address
        QTest::addColumn<bool>("stored");
        // The Host header and the address agree with each other, so a check that built the store's
        // address from the request's own header would accept this one.
        QTest::newRow("an outside address, named as the host")
            << QByteArray("evil.example") << "http://evil.example" << false;
        QTest::newRow("an outside address over https, named as the host")
            << QByteArray("evil.example") << "https://evil.example" << false;
        // The reverse case: the address is the store's own while the header names another host, so
        // a check that relied on the header would refuse it.
        QTest::newRow("the store's address, another host named")
            << QByteArray("evil.example") << "<api>" << true;
    }
    // Writes the HTTP request by hand on a socket, so that the connection goes to the real backend
    // while the Host header holds whatever the row names.
    void picturesFollowTheStoreNotTheHost()
    {
        QFETCH(QByteArray, host);
        QFETCH(QString, base);
        QFETCH(bool, stored);
        const SalesCompany &c = *m_company;
        const auto &backend = velmora::test::TestBackend::instance();
        base.replace(QStringLiteral("<api>"), backend.apiUrl);
        const QString address = base + QStringLiteral("/storage/v1/object/public/AppData/") +
                                m_pictures.value(QStringLiteral("<logo>"));
        // Cleared first, so that the write below is a change.
        QVERIFY(c.send("PATCH", "/rest/v1/COMPANIES?company_id=eq." + c.companyId,
                       {{QStringLiteral("photo_url"), QString()}})
                    .status < 300);
        // Built before the request because its size goes into the Content-Length header.
        const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("photo_url"), address}}).toJson(QJsonDocument::Compact);
        QTcpSocket socket;
        const QUrl api(backend.apiUrl);
        // The backend's address must spell out its port, since QUrl::port() returns -1 when there
        // is none.
        socket.connectToHost(api.host(), static_cast<quint16>(api.port()));
        QVERIFY(socket.waitForConnected(velmora::test::kPatience));
        // "Connection: close" asks the server to hang up after its answer, and this is what ends
        // the read loop below without waiting out the full patience.
        QByteArray request =
            "PATCH /rest/v1/COMPANIES?company_id=eq." + c.companyId.toUtf8() + " HTTP/1.1\r\nHost: " + host +
            "\r\nConnection: close\r\napikey: " + backend.anonKey.toUtf8() +
            "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\n";
        // Adds the acting account's headers line by line. The empty line that ends the header
        // section is added when the request is written.
        for (const auto &[name, value] : c.acting())
            request += name + ": " + value + "\r\n";
        socket.write(request + "\r\n" + body);
        QByteArray answer;
        // Collects the answer until the server closes the connection or nothing more arrives
        // within the patience.
        while (socket.waitForReadyRead(velmora::test::kPatience))
            answer += socket.readAll();
        // In "HTTP/1.1 204 No Content" the status starts after the nine characters of "HTTP/1.1 ".
        // An empty answer gives 0, which fails the accepted and the refused rows alike.
        const int status = answer.mid(9, 3).toInt();
        const QString now = Database::instance()
                                .value(QStringLiteral("SELECT coalesce(photo_url, '') FROM \"COMPANIES\" "
                                                      "WHERE company_id = $1"),
                                       {c.companyId})
                                .toString();
        if (stored) {
            QVERIFY2(status == 204, answer.constData());
            QCOMPARE(now, address);
            return;
        }
        QVERIFY2(status == 400, answer.constData());
        // The column was cleared before the request, so after a refusal it must still be empty.
        QCOMPARE(now, QString());
    }

    // A table stands in a cell of its sector's map (columns across from 0, rows down from 0),
    // where the table map can show it and a finger reach it, and its number is positive.
    // "cols" and "rows" stand for the hall's size.
    void tablesStayOnTheMap_data()
    {
        // Coordinates are small expressions, because the hall's size is not known until the test
        // reads it from the database.
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<bool>("stored");
        QTest::newRow("left of the map") << "-5"
                                         << "1" << false;
        QTest::newRow("above the map") << "cols-1"
                                       << "-1" << false;
        // The row number does not fit in 32 bits. It must still be refused with P0001 and a
        // message in words, not with a number overflow.
        QTest::newRow("far below the map") << "1"
                                           << "1000000000000000" << false;
        // Cells are counted from 0, so in a hall of 10 columns the last one is 9 and "cols" itself
        // is the first column outside.
        QTest::newRow("one column past the map") << "cols"
                                                 << "rows-1" << false;
        QTest::newRow("one row past the map") << "cols-1"
                                              << "rows" << false;
        QTest::newRow("the last cell") << "cols-1"
                                       << "rows-1" << true;
    }
    // Adds a table at the given cell and compares the sector's table count before and after. For a
    // refused cell it also tries to move an existing table there, so the rule is checked on update
    // as well as on insert.
    void tablesStayOnTheMap()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(bool, stored);
        const SalesCompany &c = *m_company;
        Database &db = Database::instance();
        // When the branch has no such sector, at(0) yields an empty object, and the check on the
        // sector id below stops the test.
        const QJsonObject hall =
            db.rows(QStringLiteral("SELECT sector_id, \"rows\", \"columns\" FROM \"SECTORS\" "
                                   "WHERE branch_id = $1 AND sector_name = 'Salón'"),
                    {c.branchId})
                .at(0)
                .toObject();
        const QString sector = hall.value(QStringLiteral("sector_id")).toString();
        QVERIFY(!sector.isEmpty());
        // Turns an expression into a number. With 12 columns "cols-1" becomes "12-1" and then 11,
        // while "-5" stays -5.
        const auto place = [&](QString at) {
            at.replace(QStringLiteral("cols"),
                       QString::number(hall.value(QStringLiteral("columns")).toInteger()));
            at.replace(QStringLiteral("rows"),
                       QString::number(hall.value(QStringLiteral("rows")).toInteger()));
            // The search starts at the second character, so that a leading minus counts as a sign
            // and not as a subtraction.
            const qsizetype minus = at.indexOf(u'-', 1);
            return minus > 0 ? at.left(minus).toLongLong() - at.mid(minus + 1).toLongLong() : at.toLongLong();
        };
        const auto tables = [&] {
            return db
                .value(QStringLiteral("SELECT count(*)::int FROM \"TABLES\" WHERE sector_id = $1"), {sector})
                .toInt();
        };
        const int before = tables();
        // The last argument asks for the new row in the reply, since its table_id is needed to
        // delete it again.
        const auto reply = c.send("POST", QStringLiteral("/rest/v1/TABLES"),
                                  {{QStringLiteral("sector_id"), sector},
                                   {QStringLiteral("x_axis"), place(x)},
                                   {QStringLiteral("y_axis"), place(y)}},
                                  true);
        if (stored) {
            QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
            QCOMPARE(tables(), before + 1);
            const QString made =
                reply.json().array().at(0).toObject().value(QStringLiteral("table_id")).toString();
            // Takes the new table away so that the cell is free again and the sector has as many
            // tables as before.
            QCOMPARE(c.send("DELETE", "/rest/v1/TABLES?table_id=eq." + made).status, 204);
            return;
        }
        QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001"),
                 qPrintable(describe(reply)));
        QVERIFY(!errorMessage(reply).isEmpty());
        QCOMPARE(tables(), before);
        // A table already on the map cannot be moved off it either.
        const QString table =
            db.value(QStringLiteral("SELECT table_id FROM \"TABLES\" WHERE sector_id = $1 LIMIT 1"), {sector})
                .toString();
        const auto moved =
            c.send("PATCH", "/rest/v1/TABLES?table_id=eq." + table,
                   {{QStringLiteral("x_axis"), place(x)}, {QStringLiteral("y_axis"), place(y)}});
        QVERIFY2(moved.status == 400 && errorCode(moved) == QStringLiteral("P0001"),
                 qPrintable(describe(moved)));
    }

    // A table's number is a positive whole number, as the table dialog sends it (a JSON text of
    // digits).
    void tableNumbersArePositive_data()
    {
        // Kept as text for the request, which sends it as a JSON string, and for the comparison
        // with the column read back as text.
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("stored");
        QTest::newRow("negative") << "-7" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("positive") << "97" << true;
    }
    // Gives an existing table another number. An accepted number is put back afterwards, and a
    // refused one must leave the old number in place.
    void tableNumbersArePositive()
    {
        QFETCH(QString, number);
        QFETCH(bool, stored);
        const SalesCompany &c = *m_company;
        Database &db = Database::instance();
        const QString table =
            db.value(QStringLiteral("SELECT t.table_id FROM \"TABLES\" t JOIN \"SECTORS\" s "
                                    "USING (sector_id) WHERE s.branch_id = $1 "
                                    "ORDER BY t.table_number LIMIT 1"),
                     {c.branchId})
                .toString();
        QVERIFY(!table.isEmpty());
        const auto numberNow = [&] {
            return db
                .value(QStringLiteral("SELECT table_number::text FROM \"TABLES\" WHERE table_id = $1"),
                       {table})
                .toString();
        };
        const QString before = numberNow();
        const auto reply = c.send("PATCH", "/rest/v1/TABLES?table_id=eq." + table,
                                  {{QStringLiteral("table_number"), number}});
        if (stored) {
            QVERIFY2(reply.status == 204, qPrintable(describe(reply)));
            QCOMPARE(numberNow(), number);
            // Restores the old number, so that the tests after this one find the branch's tables
            // numbered as before.
            QCOMPARE(c.send("PATCH", "/rest/v1/TABLES?table_id=eq." + table,
                            {{QStringLiteral("table_number"), before}})
                         .status,
                     204);
            return;
        }
        QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001"),
                 qPrintable(describe(reply)));
        QCOMPARE(numberNow(), before);
    }

    // An invitation is kept under the address as accounts keep it, so that the person finds it
    // and accepts it with the account of that address however either was typed.
    void invitationsFindLookAlikeAddresses_data()
    {
        QTest::addColumn<QString>("invited"); // "#" stands for a number of this run
        QTest::addColumn<QString>("typed");

        // Domain and local part both have capitals here, so folding the case of just one of them
        // would not be enough.
        QTest::newRow("capitals") << "Sofia.#@Example.com"
                                  << "sofia.#@example.com";
        // The full-width forms are characters of their own, and changing case alone does not turn
        // them into ASCII letters. They need compatibility folding as well.
        QTest::newRow("full-width letters") << "\uFF33\uFF4F\uFF46\uFF49\uFF41.#@example.com"
                                            << "sofia.#@example.com";
        // U+017F is a lower-case letter whose capital is a plain S, so the invited and the typed
        // form meet only if both are folded to the same letters.
        QTest::newRow("the long s") << "\u017Fofia.#@example.com"
                                    << "SOFIA.#@example.com";
        QTest::newRow("blanks around") << "  sofia.#@example.com "
                                       << "sofia.#@example.com";
        // At the end of the address a no-break space is dropped like any blank. Inside the address
        // it is refused, as invitationsRefuseWhatIsNoAddress() shows.
        QTest::newRow("a no-break space after it") << "sofia.#@example.com\u00A0"
                                                   << "sofia.#@example.com";
        QTest::newRow("a zero-width space inside") << "sof\u200Bia.#@example.com"
                                                   << "sofia.#@example.com";
        QTest::newRow("a soft hyphen inside") << "sofia.#@exam\u00ADple.com"
                                              << "SOFIA.#@example.com";
        // Here the invisible character is in the address typed for the look-up, so the look-up has
        // to clean its input too, not just the insert.
        QTest::newRow("typed with a word joiner") << "sofia.#@example.com"
                                                  << "sofia\u2060.#@example.com";
    }

    // Stores the invitation under one spelling and looks it up under the other. Finding it shows
    // that both ways in reduce an address to the same form.
    void invitationsFindLookAlikeAddresses()
    {
        QFETCH(QString, invited);
        QFETCH(QString, typed);
        const SalesCompany &c = *m_company;
        // Both spellings get the same number, and a new one for each row, because several rows
        // reduce to the same address and the look-up must find exactly one invitation.
        const QString run = QString::number(QRandomGenerator::global()->bounded(1000000000));
        invited.replace(u'#', run);
        typed.replace(u'#', run);
        // Invites with a role other than the owner's, so that a rule about owners has no part in
        // the result.
        const QString role =
            Database::instance()
                .value(QStringLiteral(
                           "SELECT role_id FROM \"ROLES\" WHERE company_id = $1 AND NOT is_owner LIMIT 1"),
                       {c.companyId})
                .toString();
        const auto sent = c.send("POST", QStringLiteral("/rest/v1/INVITED_USERS"),
                                 {{QStringLiteral("branch_id"), c.branchId},
                                  {QStringLiteral("role_id"), role},
                                  {QStringLiteral("company_id"), c.companyId},
                                  {QStringLiteral("invited_user_name"), QStringLiteral("Sofía")},
                                  {QStringLiteral("invited_user_email"), invited}});
        QVERIFY2(sent.status == 201, qPrintable(describe(sent)));
        // The look-up is not given the company's acting() headers, unlike the insert above: it is
        // made for the invited person and not on the company's behalf.
        const auto found = velmora::test::TestBackend::instance().send(
            "POST", QStringLiteral("/rest/v1/rpc/fn_invited_user_information"),
            QJsonDocument(QJsonObject{{QStringLiteral("p_invited_user_email"), typed}})
                .toJson(QJsonDocument::Compact));
        QVERIFY2(found.status == 200, qPrintable(describe(found)));
        const QJsonArray invitations = found.json().array();
        // None would mean that the two spellings were kept apart, and more than one that an
        // earlier invitation shares the address.
        QCOMPARE(invitations.size(), 1);
        QCOMPARE(invitations.at(0).toObject().value(QStringLiteral("invited_user_name")).toString(),
                 QStringLiteral("Sofía"));
    }

    // An address that still holds a blank, a control character or a visible format character
    // once the invisible ones and the blanks around it are gone can be nobody's account: the
    // invitation is refused in words, and nothing is kept.
    void invitationsRefuseWhatIsNoAddress_data()
    {
        QTest::addColumn<QString>("invited"); // "#" stands for a number of this run
        // These four characters cannot simply be dropped like a zero-width space. The number
        // follows directly after each, so they stand inside the address and trimming the ends does
        // not reach them.
        QTest::newRow("a no-break space inside") << "sofia\u00A0#@example.com";
        QTest::newRow("an ideographic space inside") << "sofia\u3000#@example.com";
        QTest::newRow("a line separator inside") << "sofia\u2028#@example.com";
        QTest::newRow("an Arabic number sign inside") << "sofia\u0600#@example.com";
    }
    // Sends the same request as the look-alike test, with only the address unfit, so that the
    // refusal can be put down to it.
    void invitationsRefuseWhatIsNoAddress()
    {
        QFETCH(QString, invited);
        const SalesCompany &c = *m_company;
        const QString run = QString::number(QRandomGenerator::global()->bounded(1000000000));
        invited.replace(u'#', run);
        Database &db = Database::instance();
        const QString role =
            db.value(QStringLiteral(
                         "SELECT role_id FROM \"ROLES\" WHERE company_id = $1 AND NOT is_owner LIMIT 1"),
                     {c.companyId})
                .toString();
        const auto sent = c.send("POST", QStringLiteral("/rest/v1/INVITED_USERS"),
                                 {{QStringLiteral("branch_id"), c.branchId},
                                  {QStringLiteral("role_id"), role},
                                  {QStringLiteral("company_id"), c.companyId},
                                  {QStringLiteral("invited_user_name"), QStringLiteral("Sofía")},
                                  {QStringLiteral("invited_user_email"), invited}});
        QVERIFY2(sent.status == 400 && errorCode(sent) == QStringLiteral("P0001"),
                 qPrintable(describe(sent)));
        QVERIFY(!errorMessage(sent).isEmpty());
        // Searches by this run's number and the domain instead of the whole address, so a row kept
        // in some cleaned-up form would be found too.
        QCOMPARE(db.value(QStringLiteral("SELECT count(*)::int FROM \"INVITED_USERS\" WHERE company_id = $1 "
                                         "AND invited_user_email LIKE '%' || $2 || '@example.com'"),
                          {c.companyId, run})
                     .toInt(),
                 0);
    }

    // A row renamed, given another number or moved on the map while writers point at it: each such
    // writer holds the row's key share from its insert to its commit (what a foreign key's check
    // takes), and sale after sale kept a branch's rename waiting until the statement's limit. The
    // change waits for none of them, and stays refused by the name's rule.
    void aRenameWaitsForNoWriterPointingAtTheRow_data()
    {
        // Table, key and id name the locked row, and the change is the SET part of an UPDATE on
        // it.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("change");
        // These rows need real ids, so this data function already uses the company and the
        // database. It can, because initTestCase() has run by then.
        const SalesCompany &c = *m_company;
        const QString table =
            Database::instance()
                .value(QStringLiteral("select t.table_id from \"TABLES\" t join \"SECTORS\" s "
                                      "using (sector_id) where s.branch_id = $1 "
                                      "order by t.table_number limit 1"),
                       {c.branchId})
                .toString();
        // The changes build on the column's present value, so the new value differs from the old
        // one whatever that is. An update that changed nothing would prove little.
        QTest::newRow("a branch's name")
            << "BRANCHES"
            << "branch_id" << c.branchId << "branch_name = branch_name || ' (2)'";
        QTest::newRow("a branch's number")
            << "BRANCHES"
            << "branch_id" << c.branchId << "branch_number = branch_number + 100";
        QTest::newRow("a payment method's name")
            << "PAYMENT_METHODS"
            << "payment_method_id" << c.cash << "payment_method_name = payment_method_name || ' (2)'";
        QTest::newRow("a register's name")
            << "CASH_REGISTERS"
            << "cash_register_id" << c.hallRegister << "cash_register_name = cash_register_name || ' (2)'";
        QTest::newRow("a variant's name")
            << "PRODUCT_VARIANTS"
            << "product_variant_id" << c.milanesa << "product_variant_name = product_variant_name || ' (2)'";
        QTest::newRow("a table's number") << "TABLES"
                                          << "table_id" << table << "table_number = table_number + 100";
        QTest::newRow("a table's place") << "TABLES"
                                         << "table_id" << table << "y_axis = y_axis + 1";
        QTest::newRow("a client's document")
            << "CLIENTS"
            << "client_id" << c.newClient(0) << "national_identity_number = '30111222'";
    }
    // One session takes the lock a foreign key check would take and keeps its transaction open
    // while the other updates the same row. In PostgreSQL an update that leaves the key columns
    // alone gets along with a key share lock. One that changes a column of a plain unique index
    // does not, so putting such an index on a name or number would make its row fail here.
    void aRenameWaitsForNoWriterPointingAtTheRow()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, id);
        QFETCH(QString, change);
        QVERIFY(!id.isEmpty());
        SideSession writer;
        SideSession owner;
        QVERIFY2(writer.isOpen() && owner.isOpen(), qPrintable(writer.error() + owner.error()));
        // The same condition serves both sessions, so they are sure to meet on the same row.
        const QString which = QStringLiteral("%1 = '%2'").arg(key, id);
        QVERIFY2(writer.exec(
                     QStringLiteral("begin; select 1 from \"%1\" where %2 for key share").arg(table, which)),
                 qPrintable(writer.error()));
        // The lock timeout turns a wait into an error after two seconds, where the update would
        // otherwise hang on the writer, which does not end until this call returns. "set local"
        // keeps the timeout to this transaction.
        const bool changed =
            owner.exec(QStringLiteral("begin; set local lock_timeout = '2s'; update \"%1\" set %2 where %3")
                           .arg(table, change, which));
        // Read before the rollback, so that the message reported is the update's own.
        const QString why = owner.error();
        (void)owner.exec(QStringLiteral("rollback"));
        (void)writer.exec(QStringLiteral("rollback"));
        // Checked after both rollbacks, because a failed check leaves the function at once. The
        // changes are undone in any case, and the next row finds its record as it was.
        QVERIFY2(changed, qPrintable(why));
    }

private:
    // Created in initTestCase(), not with the test object, so that nothing is set up before the
    // check that comes first there.
    std::unique_ptr<SalesCompany> m_company;
    QMap<QString, QString> m_pictures; // placeholder of the picture tests: the object's path
};

// The moc file included after this is needed because a class with Q_OBJECT is declared in a source
// file and not in a header.
VELMORA_TEST(TestSetupRules)
#include "tst_setup_rules.moc"

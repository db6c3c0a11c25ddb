// The texts of profiles (the new owner's registration, the company, a branch, an invitation):
// sensible lengths, no control characters (line breaks only where a text has several lines),
// and identity and phone numbers written with ASCII digits, so that a number typed with
// full-width or other digits is not a second copy of one already stored. A refusal is the
// backend's own (P0001, in Spanish), and nothing is stored.
#include "database.h"
#include "sales_company.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

// Builds a run of count random ASCII digits, where the first may be 0, and returns an empty string
// for a count of 0. Rows whose number is meant to be stored use it, so that a repeated run is
// unlikely to bring a number the database already holds.
QString digits(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return text;
}

} // namespace

// Each row of the table puts one value into one field of one target, sends it through the backend
// and then reads the field back straight from the database. The reply and the stored text are
// judged together, so a refusal that still wrote the text fails, and so does an acceptance that
// altered it. The company and branch rows patch the same two records one after another, so a row
// finds there whatever an earlier accepted row left.
class TestProfileTexts final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the rows and skips them all if it fails, which is why the test
    // below dereferences m_company without checking it.
    void initTestCase()
    {
        VERIFY_STAND_IN();
        m_company = std::make_unique<SalesCompany>(QStringLiteral("perfiles"));
        VERIFY_COMPANY(*m_company);
    }

    // The code column decides which half of the checks a row meets: empty means that the value
    // must be stored, anything else is the exact error code the refusal must carry. The accepted
    // rows stand beside refused ones on the same field, so that a rule made too strict fails here
    // as well as one made too loose.
    void profileTextRules_data()
    {
        QTest::addColumn<QString>("target"); // registration, company, branch, invitation
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("code"); // empty: stored

        // This and the next string both write 30111222 in other scripts. They have eight
        // characters, as many as the ASCII number the invitation row accepts, so a length check
        // could not tell them apart; the refusal has to look at the characters themselves.
        const QString fullWidth = QStringLiteral("３０１１１２２２");
        const QString arabicIndic = QStringLiteral("٣٠١١١٢٢٢");
        QTest::newRow("registration, identity number in full-width digits")
            << "registration"
            << "national_identity_number" << fullWidth << "P0001";
        QTest::newRow("registration, identity number in Arabic-Indic digits")
            << "registration"
            << "national_identity_number" << arabicIndic << "P0001";
        // With digits 0, 111 and 222 the value is 30.111.222. Dots are allowed in an identity
        // number, and the check expects them back as typed, unlike the dashes of a tax number,
        // which are dropped.
        QTest::newRow("registration, identity number with dots")
            << "registration"
            << "national_identity_number" << QStringLiteral("3%1.%2.%3").arg(digits(1), digits(3), digits(3))
            << "";
        QTest::newRow("registration, a company name of a million characters")
            << "registration"
            << "company_name" << QString(1000000, u'a') << "P0001";
        QTest::newRow("registration, a name with a bell")
            << "registration"
            << "user_name" << QStringLiteral("Ana\u0007") << "P0001";
        QTest::newRow("registration, a name with a line break")
            << "registration"
            << "surname" << QStringLiteral("Pérez\nGómez") << "P0001";
        QTest::newRow("registration, a phone number with letters")
            << "registration"
            << "phone_number" << QStringLiteral("11 4000 00OO") << "P0001";
        QTest::newRow("registration, a phone number as people write it")
            << "registration"
            << "phone_number" << QStringLiteral("+54 (11) 4000-0000") << "";
        QTest::newRow("registration, a NUL character")
            << "registration"
            << "user_name" << QStringLiteral("Ana") + QChar(0) + QStringLiteral("x") << "22P05";

        // This row and the next pin the limit from both sides: 151 characters are refused and 150
        // are stored whole, so a shift of the limit by one in either direction fails one of them.
        QTest::newRow("company, a name of 151 characters") << "company"
                                                           << "company_name" << QString(151, u'b') << "P0001";
        QTest::newRow("company, a name of 150 characters") << "company"
                                                           << "company_name" << QString(150, u'b') << "";
        // U+202E makes the text after it display from right to left, so "txe" would be shown as
        // "ext". It is a formatting character and not a control character, so a check for control
        // characters alone would let it pass.
        QTest::newRow("company, a name that overrides the direction")
            << "company"
            << "company_name" << QStringLiteral("Bodegón \u202Etxe") << "P0001";
        // The isolate is opened by U+2067 and properly closed by U+2069, and is refused all the
        // same: a balanced pair is no exception. The field is a description, so allowing several
        // lines does not allow direction marks.
        QTest::newRow("company, a description in a direction isolate")
            << "company"
            << "description" << QStringLiteral("Cocina \u2067casera\u2069") << "P0001";
        // A description may hold both a line break and a tab. The legal name further down is
        // refused for a tab, so the two kinds of field need separate rules.
        QTest::newRow("company, a description of several lines")
            << "company"
            << "description" << QStringLiteral("Cocina casera.\nAbierto de 12 a 24.\tTodos los días.") << "";
        QTest::newRow("company, a description with an escape character")
            << "company"
            << "description" << QStringLiteral("Cocina\u001b[31m casera") << "P0001";
        QTest::newRow("company, a legal name with a tab")
            << "company"
            << "legal_name" << QStringLiteral("Bodegón\tSRL") << "P0001";
        // Keeping just the ASCII digits of this value would leave 309, a different number, so it
        // has to be refused and not reduced.
        QTest::newRow("company, a tax number with full-width digits")
            << "company"
            << "tax_identification" << QStringLiteral("30-７１２３４５６７-9") << "P0001";
        // With 12345678 and 9 the value is 30-12345678-9, and the check expects 30123456789 in the
        // database.
        QTest::newRow("company, a tax number with dashes")
            << "company"
            << "tax_identification" << QStringLiteral("30-%1-%2").arg(digits(8), digits(1)) << "";

        QTest::newRow("branch, a phone number in full-width digits")
            << "branch"
            << "phone_number" << QStringLiteral("１１４０００００００") << "P0001";
        // U+0085 lies above the ASCII range, so a check that stops at the control characters below
        // U+0020 would miss it.
        QTest::newRow("branch, a name with a C1 control character")
            << "branch"
            << "branch_name" << QStringLiteral("Centro\u0085") << "P0001";

        QTest::newRow("invitation, identity number in full-width digits")
            << "invitation"
            << "invited_user_national_identity_number" << fullWidth << "P0001";
        // The 244 letters and the 12 characters of "@example.com" make 256. The address is well
        // formed apart from its length, so the length is what gets it refused.
        QTest::newRow("invitation, an e-mail of 256 characters")
            << "invitation"
            << "invited_user_email" << QString(244, u'c') + QStringLiteral("@example.com") << "P0001";
        QTest::newRow("invitation, identity number in ASCII digits")
            << "invitation"
            << "invited_user_national_identity_number" << digits(8) << "";
    }

    // Each branch sends the request for its target and leaves two things for the shared checks at
    // the end: the reply, and a function that reads the field back. A new target needs both, since
    // the checks call stored without testing that it was set.
    void profileTextRules()
    {
        QFETCH(QString, target);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, code);
        const SalesCompany &c = *m_company;
        auto &backend = velmora::test::TestBackend::instance();
        Database &db = Database::instance();

        velmora::test::BackendReply reply;
        // A function and not a string, because each target finds its row by a different table and
        // key. The lambdas copy what is local to their branch, such as userId and key, which is
        // gone by the time they are called; db and c outlive the call and are held by reference.
        std::function<QString()> stored; // the field as stored afterwards
        if (target == QStringLiteral("registration")) {
            // Every registration row signs up an account of its own, since the setup is made for a
            // new owner and the shared company already has one.
            const QJsonObject session = backend.signUp(QStringLiteral("perfil")).object();
            const QJsonObject user = session.value(QStringLiteral("user")).toObject();
            const QString userId = user.value(QStringLiteral("id")).toString();
            QJsonObject body{{QStringLiteral("email"), user.value(QStringLiteral("email"))},
                             {QStringLiteral("phone_number"), QString()},
                             {QStringLiteral("user_name"), QStringLiteral("Ana")},
                             {QStringLiteral("surname"), QStringLiteral("Pérez")},
                             {QStringLiteral("company_name"), QStringLiteral("Perfil %1").arg(digits(6))},
                             {QStringLiteral("user_id"), userId},
                             {QStringLiteral("birth_date"), QString()},
                             {QStringLiteral("national_identity_number"), QString()}};
            // insert replaces the value of a key that is already there, so the body differs from
            // an ordinary registration in the tested field alone.
            body.insert(field, value);
            reply = backend.send(
                "POST", QStringLiteral("/rest/v1/rpc/fn_initial_setup"),
                QJsonDocument(body).toJson(QJsonDocument::Compact),
                {{"Authorization",
                  "Bearer " + session.value(QStringLiteral("access_token")).toString().toUtf8()}});
            // The setup function takes surname, but the table calls that column user_surname. The
            // other fields tested on USERS have the same name in both places.
            const QString column =
                field == QStringLiteral("surname") ? QStringLiteral("user_surname") : field;
            // The company name is not in USERS, so it is reached from the new user's role through
            // the branch to the company. The other fields are read from the user's own row.
            stored = [&db, userId, column] {
                if (column == QStringLiteral("company_name"))
                    return db
                        .value(
                            QStringLiteral("SELECT c.company_name FROM \"USER_ROLES\" ur JOIN \"BRANCHES\" b "
                                           "USING (branch_id) JOIN \"COMPANIES\" c USING (company_id) "
                                           "WHERE ur.user_id = $1"),
                            {userId})
                        .toString();
                return db
                    .value(QStringLiteral("SELECT %1 FROM \"USERS\" WHERE user_id = $1").arg(column),
                           {userId})
                    .toString();
            };
        } else if (target == QStringLiteral("company")) {
            reply = c.send("PATCH", "/rest/v1/COMPANIES?company_id=eq." + c.companyId, {{field, value}});
            // A column name cannot be a bound parameter, so arg writes it into the statement at
            // %1, while $1 stays in place for the id. The name comes from the table of rows above.
            stored = [&db, &c, field] {
                return db
                    .value(QStringLiteral("SELECT %1 FROM \"COMPANIES\" WHERE company_id = $1").arg(field),
                           {c.companyId})
                    .toString();
            };
        } else if (target == QStringLiteral("branch")) {
            reply = c.send("PATCH", "/rest/v1/BRANCHES?branch_id=eq." + c.branchId, {{field, value}});
            stored = [&db, &c, field] {
                return db
                    .value(QStringLiteral("SELECT %1 FROM \"BRANCHES\" WHERE branch_id = $1").arg(field),
                           {c.branchId})
                    .toString();
            };
        } else {
            const QString role =
                db.value(QStringLiteral("SELECT role_id FROM \"ROLES\" WHERE company_id = $1"), {c.companyId})
                    .toString();
            // A fresh address for each invitation, because the address is also how the stored row
            // is found again.
            const QString email = QStringLiteral("invitado.%1@example.com").arg(digits(9));
            QJsonObject body{{QStringLiteral("branch_id"), c.branchId},
                             {QStringLiteral("role_id"), role},
                             {QStringLiteral("company_id"), c.companyId},
                             {QStringLiteral("invited_user_name"), QStringLiteral("Invitada")},
                             {QStringLiteral("invited_user_email"), email}};
            body.insert(field, value);
            reply = c.send("POST", QStringLiteral("/rest/v1/INVITED_USERS"), body);
            // When the address itself is tested, insert has replaced the random one in the body,
            // so the row must be looked up by the tested value; looking for the random address
            // would find nothing even if the long one had been stored.
            const QString key = field == QStringLiteral("invited_user_email") ? value : email;
            stored = [&db, &c, field, key] {
                return db
                    .value(QStringLiteral("SELECT %1 FROM \"INVITED_USERS\" WHERE company_id = $1 "
                                          "AND invited_user_email = lower($2)")
                               .arg(field),
                           {c.companyId, key})
                    .toString();
            };
        }

        if (code.isEmpty()) {
            QVERIFY2(reply.status >= 200 && reply.status < 300, qPrintable(describe(reply)));
            // A CUIT is kept by its digits, however it was written.
            QCOMPARE(stored(), field == QStringLiteral("tax_identification")
                                   ? QString(value).remove(QRegularExpression(QStringLiteral("[^0-9]")))
                                   : value);
            return;
        }
        // Status and code must both match, so a refusal for some other reason does not pass for
        // the expected one. The description is cut to keep the output of a failed row short.
        QVERIFY2(reply.status == 400 && errorCode(reply) == code, qPrintable(describe(reply).left(400)));
        QVERIFY(!errorMessage(reply).isEmpty());
        // The comparison is with the refused value and not with an empty text, because a company
        // or a branch keeps the value it had before the request.
        QVERIFY2(stored() != value, "the refused text was stored");
    }

private:
    std::unique_ptr<SalesCompany> m_company;
};

VELMORA_TEST(TestProfileTexts)
#include "tst_profile_texts.moc"

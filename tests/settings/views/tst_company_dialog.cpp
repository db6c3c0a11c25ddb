// The company dialog's tax identifier: its label and hint say what it takes, digits only, and
// what is typed keeps only the digits.
#include "kit/controls/corvane_text_field.h"
#include "screens/settings/crud_company_widget.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "support/widget_input.h"

#include <QLineEdit>
#include <QTest>

using velmora::test::TestSession;

class TestCompanyDialog final : public QObject
{
    Q_OBJECT

private slots:
    void theTaxIdentifierSaysItTakesDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("digits") << "20123456789"
                                << "20123456789";
        QTest::newRow("written with dashes") << "20-12345678-9"
                                             << "20123456789";
        QTest::newRow("letters of another country's identifier") << "B12345678"
                                                                 << "12345678";
    }

    void theTaxIdentifierSaysItTakesDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TestSession session;
        CrudCompanyWidget dialog(*session);
        CorvaneTextField *field = dialog.taxIdentificationField();
        QCOMPARE(field->label(), QStringLiteral("Identificador tributario (11 dígitos, sin guiones)"));
        QCOMPARE(field->lineEdit()->placeholderText(), QStringLiteral("Ingrese solo los números..."));
        velmora::test::typeIntoField(field, typed);
        QCOMPARE(field->lineEdit()->text(), kept);
    }
};

VELMORA_TEST(TestCompanyDialog)
#include "tst_company_dialog.moc"

// The company dialog's tax identifier: its label and hint say what it takes, digits only, and
// what is typed keeps only the digits; its start of activities' calendar opens on the day stored.
#include "app_state.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_date_picker.h"
#include "kit/theme/keyboard_rules.h"
#include "screens/settings/crud_company_widget.h"
#include "screens/settings/date_component_widget.h"
#include "support/opened_record_dialog.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "support/widget_input.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using velmora::test::TestSession;

class TestCompanyDialog final : public QObject
{
    Q_OBJECT

private slots:
    // Enter presses a button, as in the application.
    void initTestCase() { KeyboardRules::install(*qApp); }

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

    // The start of activities' calendar opens on the stored day (today only without one), so that
    // "Aceptar" at once, by the keyboard, keeps that day.
    void theStartDateOpensOnTheStoredDay_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("first");
        QTest::newRow("a stored day") << QStringLiteral("2019-04-01") << QDate(2019, 4, 1);
        QTest::newRow("no day yet") << QString() << QDate::currentDate();
    }
    void theStartDateOpensOnTheStoredDay()
    {
        QFETCH(QString, stored);
        QFETCH(QDate, first);
        TestSession session;
        session->appState().updateCurrentCompanyStruct([&stored](CurrentCompanyStruct &current) {
            CompaniesStruct company = current.company();
            company.setCompanyName(QStringLiteral("La Esquina"));
            company.setStartOfActivities(stored);
            current.setCompany(company);
        });
        QWidget window;
        window.resize(900, 800);
        window.show();
        velmora::test::OpenedRecordDialog<CrudCompanyWidget> dialog(
            CrudCompanyWidget::openAndWait(*session, &window), &window);
        QVERIFY(dialog.fields);
        DateComponentWidget *date = dialog.fields->startDate();
        const QString before = date->text()->text();

        QTest::mouseClick(date->calendarButton(), Qt::LeftButton);
        CvDatePicker *picker = velmora::test::shown<CvDatePicker>(&window);
        QVERIFY(picker);
        QCOMPARE(picker->selectedDate(), first);
        QCOMPARE(picker->calendar()->yearShown(), first.year());
        QCOMPARE(picker->calendar()->monthShown(), first.month());
        if (stored.isEmpty())
            return;

        // "Aceptar" at once, by the keyboard: the day it opened on.
        auto *accept = picker->findChild<CvButtonWidget *>(QStringLiteral("acceptButton"));
        QVERIFY(accept);
        accept->setFocus(Qt::TabFocusReason);
        QTest::keyClick(accept, Qt::Key_Return);
        QVERIFY(velmora::test::gone<CvDatePicker>(&window));
        // The field has taken what the picker gave.
        velmora::test::settle();
        QCOMPARE(date->text()->text(), before);
        const std::optional<QDateTime> picked = dialog.fields->model()->dateComponentModel->pickedDate;
        QVERIFY(picked);
        QCOMPARE(picked->date(), first);
    }
};

VELMORA_TEST(TestCompanyDialog)
#include "tst_company_dialog.moc"

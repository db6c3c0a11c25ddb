/*
 * Checks three UI helpers: which width band a widget's window falls in, what launching a malformed
 * address reports, and the text read from an input that may be null. The band check runs once per
 * table row; the other two are single cases.
 */
#include "kit/ui_util/corvane_ui_util.h"
#include "support/test_main.h"

#include <QLabel>
#include <QTest>

class TestUiUtil final : public QObject
{
    Q_OBJECT

private slots:
    void responsiveVisibilityReadsTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<bool>("tabletLandscape");
        QTest::addColumn<bool>("desktop");
        // The rows sit on both sides of two edges: 478 is still phone and 479 already tablet, 990
        // is still landscape tablet and 991 already desktop.
        QTest::newRow("478") << 478 << true << false << false << false;
        QTest::newRow("479") << 479 << false << true << false << false;
        QTest::newRow("990") << 990 << false << false << true << false;
        QTest::newRow("991") << 991 << false << false << false << true;
    }
    void responsiveVisibilityReadsTheWindow()
    {
        QFETCH(int, width);
        QFETCH(bool, phone);
        QFETCH(bool, tablet);
        QFETCH(bool, tabletLandscape);
        QFETCH(bool, desktop);
        QWidget window;
        window.resize(width, 600);
        // The label is given no size of its own, so the expected band can come only from the
        // window's width.
        auto *child = new QLabel(&window);
        QCOMPARE(responsiveVisibility(child, {true, false, false, false}), phone);
        QCOMPARE(responsiveVisibility(child, {false, true, false, false}), tablet);
        QCOMPARE(responsiveVisibility(child, {false, false, true, false}), tabletLandscape);
        QCOMPARE(responsiveVisibility(child, {false, false, false, true}), desktop);
    }

    void launchUrlReportsAnUnusableAddress()
    {
        // Must be set before the call: the warning is swallowed when it comes, and the test fails
        // if it does not.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not launch "));
        const auto error = launchURL(QStringLiteral("http://exa mple.com/%zz"));
        QVERIFY(error);
        QVERIFY(error->startsWith(QStringLiteral("Could not launch ")));
    }

    void textOfAbsentInputIsEmpty()
    {
        QCOMPARE(textOf(nullptr), QString());
        QLineEdit input(QStringLiteral("hola"));
        QCOMPARE(textOf(&input), QStringLiteral("hola"));
    }
};

VELMORA_TEST(TestUiUtil)
#include "tst_ui_util.moc"

#include "shell_fixture.h"
#include "support/test_main.h"

#include "corvane/theme/theme_notifier.h"
#include "pages/home/home_widget.h"
#include "pages/orders/orders_widget.h"
#include "ui/navigation/top_header_widget.h"

#include <QDir>
#include <QTest>

// Pictures of a main page in its frame, light and dark, for a person to look at. Written to
// VELMORA_SHOTS_DIR when it is set.
class TestFrameScreenshots final : public QObject
{
    Q_OBJECT

private slots:
    void mainPage_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::newRow("light-wide") << false << 1280;
        QTest::newRow("dark-wide") << true << 1280;
        QTest::newRow("light-narrow") << false << 420;
        QTest::newRow("dark-narrow") << true << 420;
    }
    void mainPage()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        ShellFixture fixture;
        fixture.signIn(ShellFixture::user(QStringLiteral("Lucía"), QStringLiteral("Pérez"),
                                          QStringLiteral("lucia@barsur.com")));
        CurrentCompanyStruct current;
        CompaniesStruct company;
        company.setCompanyName(QStringLiteral("Bar Sur"));
        BranchesStruct branch;
        branch.setBranchNumber(2);
        branch.setBranchName(QStringLiteral("Centro"));
        current.setCompany(company);
        current.setBranch(branch);
        fixture.state.setCurrentCompany(current);
        ThemeNotifier::instance().setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);

        OrdersWidget page(*fixture.session);
        page.topHeader()->setClock([] { return QTime(10, 30); });
        page.resize(width, width > 800 ? 800 : 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTest::qWait(50);
        const QImage shot = page.grab().toImage();
        QVERIFY(!shot.isNull());
        const QString folder = qEnvironmentVariable("VELMORA_SHOTS_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            shot.save(QDir(folder).filePath(
                QStringLiteral("shell-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));
        }
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
    }

    // The home page with the account menu open, opened from the keyboard so that its first row
    // shows the focus ring.
    void accountMenu_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void accountMenu()
    {
        QFETCH(bool, dark);
        ShellFixture fixture;
        fixture.signIn(ShellFixture::user(QStringLiteral("Lucía"), QStringLiteral("Pérez"),
                                          QStringLiteral("lucia@barsur.com")));
        CurrentCompanyStruct current;
        CompaniesStruct company;
        company.setCompanyName(QStringLiteral("Bar Sur"));
        BranchesStruct branch;
        branch.setBranchNumber(2);
        branch.setBranchName(QStringLiteral("Centro"));
        RolesStruct role;
        role.setRoleName(QStringLiteral("Encargado"));
        current.setCompany(company);
        current.setBranch(branch);
        current.setRole(role);
        fixture.state.setCurrentCompany(current);
        AppValuesStruct values;
        values.setIsFirstTimeOpeningApp(false);
        fixture.state.setAppValues(values);
        ThemeNotifier::instance().setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);

        HomeWidget page(*fixture.session);
        page.topHeader()->setClock([] { return QTime(10, 30); });
        page.resize(1280, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // A display without a window manager activates a window only when asked.
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QVERIFY(page.topHeader()->openAccountMenu(true));
        QTest::qWait(50);
        const QImage shot = page.grab().toImage();
        QVERIFY(!shot.isNull());
        const QString folder = qEnvironmentVariable("VELMORA_SHOTS_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            shot.save(QDir(folder).filePath(
                QStringLiteral("account-menu-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));
        }
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
    }
};

VELMORA_TEST(TestFrameScreenshots)
#include "tst_frame_screenshots.moc"

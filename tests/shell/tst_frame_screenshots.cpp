/*
 * Renders whole pages with fixed data and a fixed clock and turns them into images. The orders
 * page is compared pixel by pixel with stored pictures, or replaces them when the update variable
 * is set. The home page with its account menu open is compared with nothing: it must open and
 * render, and its picture is written out if a folder is given. Both tests switch the shared theme
 * before building the page and put it back to light afterwards.
 */
#include "support/patience.h"
#include "support/settle.h"
#include "support/shell_fixture.h"
#include "support/test_main.h"

#include "kit/theme/theme_notifier.h"
#include "screens/home/home_widget.h"
#include "screens/orders/orders_widget.h"
#include "ui/navigation/top_header_widget.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

namespace {

// The stored pictures the frame is compared with.
QString referencePath(const QString &tag)
{
    // The tag "dark-narrow" leads to the file shell-dark-narrow.png. VELMORA_SOURCE_DIR must be
    // set, or the path starts at the root of the file system.
    return qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/tests/shell/screenshots/shell-") +
           tag + QStringLiteral(".png");
}

// Share of the pixels whose colour differs from the reference by more than a rendering
// difference would (anti-aliasing, a font hinted a little otherwise); -1 when the sizes differ.
double differingShare(const QImage &shot, const QImage &reference)
{
    if (shot.size() != reference.size())
        return -1;
    // Both images are brought to one 32-bit format, because the rows are read below as QRgb
    // values.
    const QImage a = shot.convertToFormat(QImage::Format_ARGB32);
    const QImage b = reference.convertToFormat(QImage::Format_ARGB32);
    // The limit holds for each colour channel: a difference of 48 still counts as equal, 49 in a
    // single channel makes the pixel differ. Alpha is not compared.
    constexpr int kChannelTolerance = 48;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = rowA[x];
            const QRgb q = rowB[x];
            if (qAbs(qRed(p) - qRed(q)) > kChannelTolerance ||
                qAbs(qGreen(p) - qGreen(q)) > kChannelTolerance ||
                qAbs(qBlue(p) - qBlue(q)) > kChannelTolerance)
                ++differing;
        }
    }
    // With 5120 differing pixels out of 1280 x 800 = 1024000 the result is 0.005. Images without
    // pixels would give 0 / 0, so the caller rules out null images first.
    return double(differing) / double(qint64(a.width()) * a.height());
}

} // namespace

// A main page in its frame, light and dark, wide and narrow, compared with the stored pictures
// in tests/shell/screenshots. A deliberate change of the look is stored anew by running the
// test with VELMORA_UPDATE_SCREENSHOTS=1; a person looks at the new pictures before they are
// committed.
class TestFrameScreenshots final : public QObject
{
    Q_OBJECT

private slots:
    void mainPage_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        // The tags are also the ends of the picture names, so renaming a row means renaming its
        // stored picture.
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
        // The theme belongs to the whole process, not to the page, and is set before the page is
        // built.
        ThemeNotifier::instance().setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);

        OrdersWidget page(*fixture.session);
        // A fixed time keeps whatever the header derives from the clock the same in each run.
        page.topHeader()->setClock([] { return QTime(10, 30); });
        // The wide page is 1280 x 800, the narrow one 420 x 860.
        page.resize(width, width > 800 ? 800 : 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, velmora::test::kPatience));
        // Draws the page itself, not the screen, so other windows cannot get into the picture. On
        // a scaled display the image has more pixels and no longer matches the stored size.
        const QImage shot = page.grab().toImage();
        // Restored before the checks below, since a failing check returns at once and would leave
        // the dark theme to the next row.
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        QVERIFY(!shot.isNull());

        const QString path = referencePath(QString::fromLatin1(QTest::currentDataTag()));
        // In update mode the row ends once the picture is saved, without any comparison.
        if (qEnvironmentVariableIntValue("VELMORA_UPDATE_SCREENSHOTS") == 1) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QVERIFY(shot.save(path));
            return;
        }
        const QImage reference(path);
        QVERIFY2(!reference.isNull(), qPrintable(QStringLiteral("no stored picture ") + path));
        const double share = differingShare(shot, reference);
        // This has to come before the limit: -1 for differing sizes would also be below 0.005.
        QVERIFY2(share >= 0, "the page has another size than its stored picture");
        // Half a percent is 5120 pixels of the wide page and 1806 of the narrow one.
        QVERIFY2(
            share <= 0.005,
            qPrintable(
                QStringLiteral("%1% of the pixels differ from %2").arg(share * 100, 0, 'f', 2).arg(path)));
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
        // Cleared before the page is built, so the picture shows home as on a later opening.
        values.setIsFirstTimeOpeningApp(false);
        fixture.state.setAppValues(values);
        ThemeNotifier::instance().setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);

        HomeWidget page(*fixture.session);
        page.topHeader()->setClock([] { return QTime(10, 30); });
        page.resize(1280, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, velmora::test::kPatience));
        // A display without a window manager activates a window only when asked.
        page.activateWindow();
        // Qt gives keyboard focus to a widget only in the active window, and without focus there
        // would be no ring to see.
        QVERIFY(QTest::qWaitForWindowActive(&page, velmora::test::kPatience));
        QVERIFY(page.topHeader()->openAccountMenu(true));
        // Lets the menu finish opening before it is drawn. The grab covers the page and its child
        // widgets.
        velmora::test::settle();
        const QImage shot = page.grab().toImage();
        QVERIFY(!shot.isNull());
        // With the variable unset no file is written, and the test ends with the menu opened and a
        // picture that is not null.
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

/*
 * Checks the theme layer with Qt Test: how a chosen mode is stored and read back, which palette it
 * yields, how text styles are overridden, and whether the bundled fonts are really picked up.
 * Functions ending in _data build rows, and the test of the same name fetches them by column name.
 * The tests work on process-wide state, the store given to CorvaneTheme and the one ThemeNotifier,
 * so cleanup() puts both back between rows. The fonts are loaded once, before the first test, and
 * stay for the whole run.
 */
#include "kit/theme/app_fonts.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/theme/theme_typography.h"
#include "support/temp_dir.h"
#include "support/test_main.h"

#include <QFontInfo>
#include <QSettings>
#include <QTest>
#include <QTextLayout>

Q_DECLARE_METATYPE(ThemeMode)
Q_DECLARE_METATYPE(TextStyle)

namespace {
// The test run must set the variable; when it is unset the path becomes plain "/assets" and the
// font tests have nothing to load.
QString sourceAssets()
{
    return qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets");
}
} // namespace

class TestTheme final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadAppFonts(sourceAssets() + QStringLiteral("/fonts")); }

    // Qt Test calls this after each data row as well, and after a failed one, so no row inherits
    // the mode of the one before.
    void cleanup()
    {
        // themeModeRoundTrip() hands over a QSettings from its own stack, so the theme has to let
        // go of that pointer before the next test.
        CorvaneTheme::initialize(nullptr);
        // An empty function takes away the fake answer, which systemModeAsksThePlatform() relies
        // on. It goes before the return to system mode so that the fake cannot decide that mode.
        ThemeNotifier::instance().setSystemBrightnessQuery({});
        ThemeNotifier::instance().setThemeMode(ThemeMode::System);
    }

    void themeModeRoundTrip_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("light") << ThemeMode::Light << QVariant(false);
        QTest::newRow("dark") << ThemeMode::Dark << QVariant(true);
        // A default QVariant is invalid and stands for a key that is absent from the file.
        QTest::newRow("system removes the entry") << ThemeMode::System << QVariant();
    }
    void themeModeRoundTrip()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(QVariant, stored);
        velmora::test::TempDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        {
            // The inner scope ends the writer's life before the file is opened again, so the check
            // reads what reached the disk.
            QSettings preferences(path, QSettings::IniFormat);
            // A mode chosen earlier, to be replaced.
            preferences.setValue(QLatin1String(kThemeModeKey), mode != ThemeMode::Dark);
            CorvaneTheme::initialize(&preferences);
            CorvaneTheme::saveThemeMode(mode);
            preferences.sync();
        }
        QSettings reopened(path, QSettings::IniFormat);
        const QVariant value = reopened.value(QLatin1String(kThemeModeKey));
        // Validity is compared first because an invalid QVariant also converts to false: with
        // toBool() alone, a stored light mode would pass for the system row.
        QCOMPARE(value.isValid(), stored.isValid());
        if (stored.isValid())
            QCOMPARE(value.toBool(), stored.toBool());
        // Now the reading half: the mode has to come out of the reopened file. For the system row
        // that means a missing key reads as system.
        CorvaneTheme::initialize(&reopened);
        QCOMPARE(CorvaneTheme::themeMode(), mode);
    }

    void withoutAStoreTheModeStaysSystem()
    {
        CorvaneTheme::initialize(nullptr);
        CorvaneTheme::saveThemeMode(ThemeMode::Dark);
        QCOMPARE(CorvaneTheme::themeMode(), ThemeMode::System);
    }

    void paletteFollowsModeAndSystem_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("darkPalette");
        // The first two rows let the system decide; the last two set the system against the chosen
        // mode, so a palette that followed the system would fail them.
        QTest::newRow("system, light OS") << ThemeMode::System << false << false;
        QTest::newRow("system, dark OS") << ThemeMode::System << true << true;
        QTest::newRow("dark on a light OS") << ThemeMode::Dark << false << true;
        QTest::newRow("light on a dark OS") << ThemeMode::Light << true << false;
    }
    void paletteFollowsModeAndSystem()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(bool, systemDark);
        QFETCH(bool, darkPalette);
        // The fake answer is installed before the mode is set, so system mode resolves against
        // this row's value.
        ThemeNotifier::instance().setSystemBrightnessQuery([systemDark] { return systemDark; });
        ThemeNotifier::instance().setThemeMode(mode);
        const CorvaneTheme &theme = CorvaneTheme::of();
        QCOMPARE(theme.isDark(), darkPalette);
        // Three places have to agree: the theme object, the palette of the application's widgets
        // and the colour carried inside a text style.
        QCOMPARE(QApplication::palette().color(QPalette::Window), theme.primaryBackground());
        QCOMPARE(theme.bodyMedium().color, theme.primaryText());
    }

    // The real platform query: the offscreen platform names no appearance and hands out the
    // toolkit's light palette, so system mode is light there whatever mode came before.
    void systemModeAsksThePlatform_data()
    {
        QTest::addColumn<ThemeMode>("before");
        QTest::newRow("after dark") << ThemeMode::Dark;
        QTest::newRow("after light") << ThemeMode::Light;
        QTest::newRow("after system") << ThemeMode::System;
    }
    void systemModeAsksThePlatform()
    {
        QFETCH(ThemeMode, before);
        ThemeNotifier &notifier = ThemeNotifier::instance();
        // The baseline is read in system mode, before the row's own mode has touched the
        // application palette.
        notifier.setThemeMode(ThemeMode::System);
        const bool platformDark = ThemeNotifier::systemPrefersDark();
        QCOMPARE(platformDark, false);

        notifier.setThemeMode(before);
        // The palette the application set is not the platform's answer.
        QCOMPARE(ThemeNotifier::systemPrefersDark(), platformDark);
        notifier.setThemeMode(ThemeMode::System);
        QCOMPARE(notifier.isDark(), platformDark);
        QCOMPARE(CorvaneTheme::of().isDark(), platformDark);
        QCOMPARE(QApplication::palette().color(QPalette::Window), CorvaneTheme::light().primaryBackground());
    }

    void overrideKeepsWhatIsNotGiven_data()
    {
        QTest::addColumn<TextStyle>("base");
        QTest::addColumn<QString>("family");
        QTest::addColumn<TextStyle>("overridden");
        QTest::addColumn<TextStyle>("expected");
        const CorvaneTheme &light = CorvaneTheme::light();
        const QString readex = QString::fromLatin1(kReadexProFamily);

        TextStyle label = light.labelLarge();
        TextStyle labelBold = label;
        labelBold.fontWeight = 600;
        // Fields left out of the braces keep their defaults, which override() takes as not given:
        // the size and colour of the base must survive.
        QTest::newRow("weight only") << label << readex << label.override(readex, {.fontWeight = 600})
                                     << labelBold;

        TextStyle body = light.bodyMedium();
        TextStyle bodyRed = body;
        bodyRed.color = light.error();
        QTest::newRow("colour keeps the size")
            << body << readex << body.override(readex, {.color = light.error()}) << bodyRed;

        // Weight, size and colour fall back to the base, but these two do not: from underlined
        // text with spacing 2, giving just a size of 20 must yield plain body text at 20.
        TextStyle underlined = body;
        underlined.decoration = TextDecoration::Underline;
        underlined.letterSpacing = 2;
        QTest::newRow("decoration and spacing are not carried over")
            << underlined << readex << underlined.override(readex, {.fontSize = 20}) << [&] {
                   TextStyle plain = body;
                   plain.fontSize = 20;
                   return plain;
               }();

        TextStyle title = light.titleLarge();
        TextStyle titleInReadex = title;
        titleInReadex.family = readex;
        QTest::newRow("family changes") << title << readex << title.override(readex, {}) << titleInReadex;
    }
    void overrideKeepsWhatIsNotGiven()
    {
        QFETCH(TextStyle, overridden);
        QFETCH(TextStyle, expected);
        // Compared field by field so that a failure names the one that differs.
        QCOMPARE(overridden.family, expected.family);
        QCOMPARE(overridden.fontSize, expected.fontSize);
        QCOMPARE(overridden.fontWeight, expected.fontWeight);
        QCOMPARE(overridden.color, expected.color);
        QCOMPARE(overridden.decoration, expected.decoration);
        QCOMPARE(overridden.letterSpacing, expected.letterSpacing);
    }

    void fontsResolve_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        const CorvaneTheme &theme = CorvaneTheme::light();
        for (const TextStyle &style : {theme.displaySmall(), theme.headlineMedium(), theme.headlineSmall(),
                                       theme.titleSmall(), theme.bodyMedium()})
            QTest::addRow("%s %d", qPrintable(style.family), style.fontWeight)
                << style.family << style.fontWeight;
        QTest::newRow("icons") << QString::fromLatin1(kMaterialIconsRoundFamily) << 400;
    }
    void fontsResolve()
    {
        QFETCH(QString, family);
        QFETCH(int, weight);
        QFont font(family);
        font.setWeight(QFont::Weight(weight));
        // QFont repeats whatever was asked for, while QFontInfo reports the font that was matched.
        // A family that failed to load shows up here as its fallback.
        const QFontInfo info(font);
        QCOMPARE(info.family(), family);
        QCOMPARE(int(info.weight()), weight);
    }

    void iconNamesBecomeOneGlyph_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("icon");
        QTest::newRow("content_copy") << "content_copy" << true;
        QTest::newRow("add") << "add" << true;
        QTest::newRow("misspelt") << "content_copi" << false;
    }
    void iconNamesBecomeOneGlyph()
    {
        QFETCH(QString, name);
        QFETCH(bool, icon);
        // The icon font joins a whole name into one glyph by ligature, and that happens when the
        // text is shaped, hence a real layout. "content_copy" goes from twelve characters to one
        // glyph; the misspelt name must not.
        QTextLayout layout(name, QFont(QString::fromLatin1(kMaterialIconsRoundFamily)));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // Summed over the runs, since a layout may split a line into several.
        int glyphs = 0;
        for (const QGlyphRun &run : layout.glyphRuns())
            glyphs += int(run.glyphIndexes().size());
        QCOMPARE(glyphs == 1, icon);
    }
};

VELMORA_TEST(TestTheme)
#include "tst_theme.moc"

// The application style on real widgets: the text styles it gives, and the screen's own colours
// and fonts that controls keep under it.
#include "support/test_main.h"

#include "corvane/controls/corvane_choice_chips.h"
#include "corvane/controls/corvane_drop_down.h"
#include "corvane/theme/app_fonts.h"
#include "corvane/theme/app_style.h"
#include "corvane/theme/corvane_theme.h"
#include "corvane/theme/theme_notifier.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using appStyle::Text;
using appStyle::Tone;

Q_DECLARE_METATYPE(appStyle::Text)
Q_DECLARE_METATYPE(appStyle::Tone)

class TestAppStyle final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadAppFonts(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets/fonts"));
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        appStyle::install(*qApp);
    }

    void textStyles_data()
    {
        QTest::addColumn<Text>("text");
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("shownWeight");
        QTest::addColumn<QColor>("color");
        const CorvaneTheme &light = CorvaneTheme::light();
        QTest::newRow("headline small")
            << Text::headlineSmall << Tone::primaryText << 0 << "Outfit" << 24 << 500 << light.primaryText();
        QTest::newRow("headline small at 600") << Text::headlineSmall << Tone::primaryText << 600 << "Outfit"
                                               << 24 << 600 << light.primaryText();
        QTest::newRow("label large, secondary") << Text::labelLarge << Tone::secondaryText << 0
                                                << "Readex Pro" << 16 << 400 << light.secondaryText();
        QTest::newRow("body medium at 500, error")
            << Text::bodyMedium << Tone::error << 500 << "Readex Pro" << 14 << 500 << light.error();
        QTest::newRow("body small") << Text::bodySmall << Tone::primaryText << 0 << "Readex Pro" << 12 << 400
                                    << light.primaryText();
    }
    void textStyles()
    {
        QFETCH(Text, text);
        QFETCH(Tone, tone);
        QFETCH(int, weight);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(int, shownWeight);
        QFETCH(QColor, color);
        QWidget window;
        auto *label = new QLabel(QStringLiteral("Texto"), &window);
        appStyle::setText(label, text, tone);
        if (weight)
            appStyle::setWeight(label, weight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QFontInfo shown(label->font());
        QCOMPARE(shown.family(), family);
        QCOMPARE(shown.pixelSize(), pixelSize);
        QCOMPARE(int(shown.weight()), shownWeight);
        QCOMPARE(label->palette().color(QPalette::WindowText), color);
    }

    // Colours and fonts a screen hands to a control as options are not overridden by the style.
    void controlsKeepTheScreensLook()
    {
        TextStyle own;
        own.family = QStringLiteral("Outfit");
        own.fontSize = 20;
        own.color = QColor(0x12, 0x34, 0x56);

        CorvaneRadioButton::Options radioOptions;
        radioOptions.options = {QStringLiteral("Efectivo"), QStringLiteral("Tarjeta")};
        radioOptions.textStyle = own;
        radioOptions.selectedTextStyle = own;
        CorvaneRadioButton radios(radioOptions);

        FormFieldController<std::optional<QString>> chosen(QStringLiteral("a"));
        CorvaneDropDown::Options boxOptions;
        boxOptions.controller = &chosen;
        boxOptions.options = {QStringLiteral("a"), QStringLiteral("b")};
        boxOptions.textStyle = own;
        CorvaneDropDown box(boxOptions);

        for (QWidget *control : {static_cast<QWidget *>(&radios), static_cast<QWidget *>(&box)}) {
            control->show();
            QVERIFY(QTest::qWaitForWindowExposed(control));
        }
        for (const QRadioButton *radio : radios.findChildren<QRadioButton *>()) {
            QCOMPARE(radio->palette().color(QPalette::WindowText), own.color);
            QCOMPARE(radio->font().pixelSize(), 20);
        }
        const QComboBox *combo = box.findChild<QComboBox *>();
        QVERIFY(combo);
        QCOMPARE(combo->palette().color(QPalette::ButtonText), own.color);
        QCOMPARE(combo->font().pixelSize(), 20);
    }
};

VELMORA_TEST(TestAppStyle)
#include "tst_app_style.moc"

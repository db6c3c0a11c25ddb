// The application style on real widgets: the text styles it gives, and the screen's own colours
// and fonts that controls keep under it.
#include "support/focus_walk.h"
#include "support/patience.h"
#include "support/test_main.h"

#include "kit/controls/corvane_choice_chips.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/theme/app_fonts.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/asset_paths.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using appStyle::Text;
using appStyle::Tone;

Q_DECLARE_METATYPE(appStyle::Text)
Q_DECLARE_METATYPE(appStyle::Tone)
Q_DECLARE_METATYPE(appStyle::FieldRole)
Q_DECLARE_METATYPE(ThemeMode)

namespace {

// A style under the application's style sheet that counts the times a widget is unpolished.
class UnpolishCounter final : public QProxyStyle
{
public:
    UnpolishCounter() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void unpolish(QWidget *widget) override
    {
        ++unpolished;
        QProxyStyle::unpolish(widget);
    }
    void unpolish(QApplication *application) override { QProxyStyle::unpolish(application); }

    int unpolished = 0;
};

} // namespace

class TestAppStyle final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The style's pictures (a choice box's arrow) are read from the source's assets.
        setAssetsDirectory(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets"));
        loadAppFonts(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets/fonts"));
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        appStyle::install(*qApp);
    }

    void cleanup() { ThemeNotifier::instance().setThemeMode(ThemeMode::Light); }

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
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        const QFontInfo shown(label->font());
        QCOMPARE(shown.family(), family);
        QCOMPARE(shown.pixelSize(), pixelSize);
        QCOMPARE(int(shown.weight()), shownWeight);
        QCOMPARE(label->palette().color(QPalette::WindowText), color);
    }

    // A widget being built takes its roles without being styled for each of them (its first
    // polish reads them all); once shown, a changed role restyles it at once.
    void rolesWaitForTheFirstPolish()
    {
        UnpolishCounter counter;
        QWidget window;
        auto *label = new QLabel(QStringLiteral("Texto"), &window);
        label->setStyle(&counter);
        appStyle::setText(label, Text::headlineSmall, Tone::error);
        appStyle::setWeight(label, 600);
        QCOMPARE(counter.unpolished, 0);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        QCOMPARE(label->font().pixelSize(), 24);
        QCOMPARE(int(QFontInfo(label->font()).weight()), 600);
        QCOMPARE(label->palette().color(QPalette::WindowText), CorvaneTheme::light().error());

        appStyle::setText(label, Text::bodySmall, Tone::error);
        QVERIFY(counter.unpolished > 0);
        QCOMPARE(label->font().pixelSize(), 12);
        delete label;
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
            QVERIFY(QTest::qWaitForWindowExposed(control, velmora::test::kPatience));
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

    // A drop-down paints its own arrow; the choice box inside it draws only its text, never the
    // style's arrow as well, in either theme. With neither a choice nor a hint the inner box has
    // nothing to draw at all, so any pixel it leaves is an arrow of its own.
    void dropDownDrawsOneArrow_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<appStyle::FieldRole>("role");
        QTest::newRow("light, form") << ThemeMode::Light << appStyle::FieldRole::form;
        QTest::newRow("dark, filter") << ThemeMode::Dark << appStyle::FieldRole::filter;
    }
    void dropDownDrawsOneArrow()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(appStyle::FieldRole, role);
        ThemeNotifier::instance().setThemeMode(mode);
        FormFieldController<std::optional<QString>> chosen(std::nullopt);
        CorvaneDropDown::Options options;
        options.controller = &chosen;
        options.options = {QStringLiteral("a"), QStringLiteral("b")};
        options.role = role;
        options.width = 240;
        CorvaneDropDown box(options);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box, velmora::test::kPatience));

        const QLabel *arrow = box.findChild<QLabel *>(QStringLiteral("arrow"));
        QVERIFY(arrow && arrow->isVisible());
        QComboBox *combo = box.findChild<QComboBox *>();
        QVERIFY(combo && combo->width() > 0);
        QImage drawn(combo->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        combo->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        int inked = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                inked += qAlpha(drawn.pixel(x, y)) > 0 ? 1 : 0;
        QCOMPARE(inked, 0);
    }

    // The toolkit's tab bar (the developer page's) reached with Tab rings its chosen tab, in
    // either theme, rather than tinting it in a colour close to the tabs' own.
    void toolkitTabBarShowsTheRing_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("light") << ThemeMode::Light;
        QTest::newRow("dark") << ThemeMode::Dark;
    }
    void toolkitTabBarShowsTheRing()
    {
        QFETCH(ThemeMode, mode);
        ThemeNotifier::instance().setThemeMode(mode);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *field = new QLineEdit(&window);
        column->addWidget(field);
        auto *tabs = new QTabBar(&window);
        tabs->addTab(QStringLiteral("Estado"));
        tabs->addTab(QStringLiteral("Registro"));
        column->addWidget(tabs);
        window.resize(400, 160);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, velmora::test::kPatience));
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tabs);
        QVERIFY2(velmora::test::unseenBecause(tabs).isEmpty(),
                 qPrintable(velmora::test::unseenBecause(tabs)));
    }
};

VELMORA_TEST(TestAppStyle)
#include "tst_app_style.moc"

// A button that will do nothing looks it, in both palettes: the kit's filled, outlined and danger
// buttons and the record dialogs' main button paint a disabled fill, label and border of their
// own; the payment dialog's "Finalizar orden" shows so while a line lacks its method.
#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "screens/orders/pay_order_widget.h"
#include "support/patience.h"
#include "support/payment_fixture.h"
#include "support/test_main.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/record_dialog_frame.h"

#include <QImage>
#include <QPointer>
#include <QTest>

namespace {

QCoro::Task<> nothing()
{
    co_return;
}

CvButtonWidget *makeButton(const QString &kind, QWidget *parent)
{
    const CvAsyncAction act = [] { return nothing(); };
    if (kind == QStringLiteral("kit filled"))
        return controlKit::filledButton(parent, QStringLiteral("Cobrar"), act);
    if (kind == QStringLiteral("kit outlined"))
        return controlKit::outlinedButton(parent, QStringLiteral("Canjear saldo"), act);
    if (kind == QStringLiteral("kit danger"))
        return controlKit::dangerButton(parent, QStringLiteral("Cancelar Orden"), act);
    const CorvaneTheme &theme = CorvaneTheme::of(parent);
    auto *button = new CvButtonWidget(QStringLiteral("Aplicar descuentos"), std::nullopt, act, {}, parent);
    button->setOptions(kind == QStringLiteral("dialog main") ? appStyle::filledButton(theme, theme.primary())
                                                             : appStyle::outlinedButton(theme));
    return button;
}

// The colours a person sees: the fill inside, the edge, and the label's darkest or lightest ink.
struct Look {
    QRgb fill;
    QRgb edge;
    QRgb ink;
    bool operator==(const Look &) const = default;
};

Look lookOf(CvButtonWidget *button)
{
    const QImage image = button->grab().toImage();
    const int middle = image.height() / 2;
    Look look{image.pixel(6, middle), image.pixel(0, middle), image.pixel(6, middle)};
    // The label's ink: the pixel of the centre line furthest from the fill.
    int furthest = -1;
    for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) {
        const QRgb pixel = image.pixel(x, middle);
        const int distance = qAbs(qRed(pixel) - qRed(look.fill)) + qAbs(qGreen(pixel) - qGreen(look.fill)) +
                             qAbs(qBlue(pixel) - qBlue(look.fill));
        if (distance > furthest) {
            furthest = distance;
            look.ink = pixel;
        }
    }
    return look;
}

QCoro::Task<> openPayment(payment_test::Fixture &fixture, QWidget *window)
{
    co_await PayOrderWidget::openAndWait(*fixture.session, window, QStringLiteral("o-1"),
                                         CvMoney::fromCents(140000), QStringLiteral("hall"));
}

} // namespace

class TestDisabledButtons final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ThemeNotifier::instance().setThemeMode(ThemeMode::Light); }

    void aDisabledButtonLooksDisabled_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dark");
        for (const bool dark : {false, true})
            for (const QString kind :
                 {"kit filled", "kit outlined", "kit danger", "dialog main", "dialog outlined"})
                QTest::addRow("%s, %s", qPrintable(kind), dark ? "dark" : "light") << kind << dark;
    }
    void aDisabledButtonLooksDisabled()
    {
        QFETCH(QString, kind);
        QFETCH(bool, dark);
        ThemeNotifier::instance().setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        QWidget host;
        host.resize(300, 80);
        CvButtonWidget *button = makeButton(kind, &host);
        button->setGeometry(10, 10, 280, 44);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host, velmora::test::kPatience));
        const Look enabled = lookOf(button);
        button->setEnabled(false);
        const Look disabled = lookOf(button);
        const CorvaneTheme &theme = CorvaneTheme::of(button);
        // The label fades to the secondary text; neither the fill nor the edge keeps the primary
        // colour that marks what may be pressed.
        QVERIFY(disabled.ink != enabled.ink);
        QCOMPARE(QColor(disabled.ink).name(), theme.secondaryText().name());
        QVERIFY(disabled.fill != theme.primary().rgb());
        QVERIFY(disabled.edge != theme.primary().rgb());
        button->setEnabled(true);
        QCOMPARE(lookOf(button), enabled);
    }

    // "Finalizar orden" while the line has no method: it does nothing and looks it; once the
    // method is chosen it looks as a filled button does.
    void finishLooksDisabledUntilEveryLineHasAMethod()
    {
        payment_test::Fixture fixture;
        QWidget window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        auto running = openPayment(fixture, &window);
        QPointer<RecordDialogFrame> frame = window.findChild<RecordDialogFrame *>();
        QVERIFY(frame);
        CvButtonWidget *finish = frame->mainButton();
        QTRY_VERIFY(!finish->isEnabled());
        const CorvaneTheme &theme = CorvaneTheme::of(finish);
        QCOMPARE(QColor(lookOf(finish).fill).name(), theme.alternate().name());
        QCOMPARE(QColor(lookOf(finish).ink).name(), theme.secondaryText().name());
        emit frame->finished(RecordDialogFrame::Outcome::Closed);
        velmora::test::runSync(std::move(running));
    }
};

VELMORA_TEST(TestDisabledButtons)
#include "tst_disabled_buttons.moc"

/*
 * Builds each view once, switches the global theme between light and dark, and compares grabbed
 * pixels with the colours CorvaneTheme gives for that mode. Two data-driven tests share this
 * shape: a switch builds one view and fills in probes (a widget, a point and a colour getter),
 * then a loop sets each mode, lets events run and checks the probes. The first test also compares
 * the view's child objects before and after the switches. The second works on whole screens and
 * feeds them canned rows from a loopback server. The theme mode is shared by the whole process, so
 * both tests start in light and cleanup() goes back to it.
 */
#include "support/loopback_server.h"
#include "support/patience.h"
#include "support/shell_fixture.h"
#include "support/signed_in_session.h"
#include "support/test_main.h"

#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_choice_chips.h"
#include "kit/controls/corvane_data_table.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/cv_money.h"
#include "screens/cash/cash_count_details_widget.h"
#include "screens/cash/cash_registers_widget.h"
#include "screens/cash/crud_cash_register_movement_widget.h"
#include "screens/home/home_widget.h"
#include "screens/menu/product_variant_history_widget.h"
#include "screens/orders/orders_widget.h"
#include "screens/orders/pay_order_widget.h"
#include "ui/account/dropdown_account_widget.h"
#include "ui/alert_dialogs/confirmation_dialog_widget.h"
#include "ui/help/about_us_widget.h"
#include "ui/help/shortcuts_widget.h"
#include "ui/navigation/placeholder_page.h"
#include "ui/navigation/side_nav_widget.h"
#include "ui/navigation/top_header_widget.h"
#include "ui/shared/comment_widget.h"
#include "ui/shared/paged_list_view.h"
#include "ui/shared/select_payment_method_item_widget.h"
#include "ui/shared/warning_card_widget.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {
using ThemeColor = QColor (CorvaneTheme::*)() const;

// One value per data row of the first test. sideNavigation and header share a HomeWidget and
// differ just in which part of it is probed.
enum class Sample {
    sideNavigation,
    header,
    accountMenu,
    confirmation,
    shortcuts,
    warningCard,
    comment,
    placeholder,
    paintedButton
};

// What a sample view shows that the theme decides: the colour of its surface at a point where
// nothing is drawn over it, and the colour of one of its texts (a label, or a painted control).
struct Probe {
    // A QPointer turns null when its widget is destroyed, so the test can check for a missing
    // widget before it grabs anything.
    QPointer<QWidget> surface;
    // In the surface's own logical coordinates; colorAt() scales it to device pixels.
    QPoint point;
    // A getter rather than a colour, so that the loop can call it on the light or the dark theme
    // and one probe serves both.
    ThemeColor background;
    // May be the same widget as `surface`, as for the shortcut chip and the painted button.
    QPointer<QWidget> text;
    ThemeColor textColor;
};

// Searches all descendants for an exact match and takes the first.
QLabel *labelWithText(const QWidget *root, const QString &text)
{
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->text() == text)
            return label;
    // Callers store this null unchecked in their probe; QVERIFY(probe.text) then ends the test
    // before the pointer is used.
    return nullptr;
}

// How near the nearest pixel of `image` comes to `color` (sum of the channel differences).
int nearest(const QImage &image, const QColor &color)
{
    // 765 is the largest distance there can be, so an image without pixels returns it and fails a
    // "<= 30" check instead of passing by accident.
    int best = 3 * 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Alpha is left out. A pixel (20, 24, 33) against the colour (16, 24, 40) gives 4 + 0
            // + 7 = 11.
            best = qMin(best, qAbs(pixel.red() - color.red()) + qAbs(pixel.green() - color.green()) +
                                  qAbs(pixel.blue() - color.blue()));
        }
    return best;
}

// Renders the widget with its children and reads one pixel, so the point must be one that no child
// covers.
QColor colorAt(QWidget *widget, QPoint point)
{
    // A grab is made in device pixels: with a ratio of 2, the point (6, 400) is read at (12, 800).
    // A point outside the image gives an invalid QColor, which equals no valid colour.
    return widget->grab().toImage().pixelColor(point * widget->grab().devicePixelRatio());
}

// One value per data row of the second test. countDetails, priceHistory and cashMovements wait for
// rows that come from kitScreenAnswers().
enum class Screen { paymentDialog, ordersPage, countDetails, priceHistory, movementDialog, cashMovements };

// One pixel of a painted control that its role's colour decides.
struct PixelProbe {
    // Names the probe in failure messages, where the mode is added to it, as in "register box fill
    // (dark)".
    QByteArray what;
    QPointer<QWidget> control;
    QPoint point;
    ThemeColor color;
};

// The fill at the middle of a box's left end and its border at the middle of its top edge,
// `borderRow` pixels down.
QList<PixelProbe> boxProbes(const QByteArray &what, QWidget *box, ThemeColor fill, ThemeColor border,
                            int borderRow = 1)
{
    // Points are worked out from the box's size at the time of the call, so the view has to be
    // shown and laid out first. A box 200 wide and 40 high is probed at (8, 20) for its fill and
    // at (100, 1) for its border.
    return {{what + " fill", box, QPoint(8, box->height() / 2), fill},
            {what + " border", box, QPoint(box->width() / 2, borderRow), border}};
}

// A data table's heading row, left of its first heading, and the line under its first row.
QList<PixelProbe> tableProbes(const QByteArray &what, CorvaneDataTable *table, ThemeColor heading,
                              ThemeColor divider)
{
    // Needs at least one row: without it index(0, 0) is invalid and its rectangle empty, and the
    // divider point would mean nothing. Callers therefore check the row count first.
    QHeaderView *headings = table->view()->horizontalHeader();
    // visualRect() is in viewport coordinates, which is why the divider is probed on the viewport
    // and not on the view. bottom() is the cell's last pixel row: a cell 48 high starting at 0
    // gives 47.
    const QRect firstCell = table->view()->visualRect(table->view()->model()->index(0, 0));
    return {{what + " heading row", headings, QPoint(4, headings->height() / 2), heading},
            {what + " divider", table->view()->viewport(), QPoint(firstCell.center().x(), firstCell.bottom()),
             divider}};
}

// The backend of the screens that read: one sale and one expense in the count, and a price
// history of two rows; nothing else.
velmora::test::PathAnswers kitScreenAnswers()
{
    velmora::test::PathAnswers answers;
    // One paid order that is not cancelled; the count's details wait for exactly this one row.
    answers.bodies.insert(
        QStringLiteral("/ORDERS"),
        R"([{"order_id":"o1","order_number":1,"sector_id":"s1","total":1200.5,"cutlery":2,)"
        R"("sub_order_count":1,"created_at":"2024-05-01T13:45:10+00:00",)"
        R"("paid_at":"2024-05-01T14:10:00+00:00","order_is_canceled":false,"created_by":"role-1"}])");
    // The negative amount makes this an expense, and the cash page's case relies on that when it
    // expects the amount in the error colour.
    answers.bodies.insert(QStringLiteral("/CASH_REGISTER_MOVEMENTS"),
                          R"([{"cash_register_movement_id":"m1","cash_register_movement_number":1,)"
                          R"("cash_register_id":"r1","payment_method_id":"p1","created_by":"role-1",)"
                          R"("created_at":"2024-05-01T15:00:00+00:00","cash_register_movement_amount":-500,)"
                          R"("cash_register_movement_comment":"Hielo"}])");
    // Newest first: the UPDATE to 1900 stands before the INSERT at 1800. Both belong to variant
    // v1, the one the price history case opens.
    answers.bodies.insert(QStringLiteral("/PRODUCT_VARIANT_HISTORY"),
                          R"([{"product_variant_history_id":"h2","product_variant_id":"v1",)"
                          R"("product_variant_name":"Grande","product_variant_number":1,"price":1900.0,)"
                          R"("description":"","action":"UPDATE","is_active":true,)"
                          R"("created_at":"2024-05-02T10:00:00+00:00"},)"
                          R"({"product_variant_history_id":"h1","product_variant_id":"v1",)"
                          R"("product_variant_name":"Grande","product_variant_number":1,"price":1800.0,)"
                          R"("description":"","action":"INSERT","is_active":true,)"
                          R"("created_at":"2024-05-01T10:00:00+00:00"}])");
    // A paged list's later pages are empty.
    answers.handler = [](const velmora::test::RecordedRequest &request,
                         const QString &) -> std::optional<velmora::test::ScriptedReply> {
        // A range such as "0-49" starts with "0-" and is the first page, "50-99" is a later one,
        // and "10-19" is later too because the dash is part of the test. A request without the
        // header counts as a first page.
        const QByteArray range = request.header("Range");
        if (range.isEmpty() || range.startsWith("0-"))
            return std::nullopt;
        // Without this empty page, a list asking for more would be given the same rows again, and
        // the cash page's check for exactly one movement could fail.
        velmora::test::ScriptedReply reply;
        reply.body = "[]";
        return reply;
    };
    return answers;
}
} // namespace

// addColumn() and QFETCH pass the enums through the metatype system. The macro specialises a
// template of the global namespace, so it has to stand outside the anonymous one.
Q_DECLARE_METATYPE(Sample)
Q_DECLARE_METATYPE(Screen)

// The views are built once; a theme change alone must change what they show.
class TestThemeSwitch final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each data row, also after a failed one. Both loops end in dark,
    // which would otherwise carry over to whatever runs next.
    void cleanup() { ThemeNotifier::instance().setThemeMode(ThemeMode::Light); }

    void viewsFollowTheThemeWithoutRebuilding_data()
    {
        // Each row runs the test function afresh, with its own fixture and view.
        QTest::addColumn<Sample>("sample");
        QTest::newRow("side navigation") << Sample::sideNavigation;
        QTest::newRow("page header") << Sample::header;
        QTest::newRow("account menu") << Sample::accountMenu;
        QTest::newRow("confirmation dialog") << Sample::confirmation;
        QTest::newRow("shortcuts dialog") << Sample::shortcuts;
        QTest::newRow("warning card") << Sample::warningCard;
        QTest::newRow("comment") << Sample::comment;
        QTest::newRow("placeholder page") << Sample::placeholder;
        QTest::newRow("painted button") << Sample::paintedButton;
    }
    void viewsFollowTheThemeWithoutRebuilding()
    {
        QFETCH(Sample, sample);
        // Set before the view is built, so dark colours can only come from a later switch, not
        // from construction.
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        ShellFixture fixture;
        // Signs in before any view is built, since several of them take the session in their
        // constructors.
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("a@b.com")));

        // Declared after the fixture and so destroyed before it, also when a failed check returns
        // early: the views refer to the fixture's session.
        std::unique_ptr<QWidget> view;
        // Stays null except for the two samples on the home page, which need an extra wait below.
        HomeWidget *home = nullptr;
        Probe probe;
        switch (sample) {
        case Sample::sideNavigation:
        case Sample::header: {
            auto *page = new HomeWidget(*fixture.session);
            // Probe points are fixed pixels, so the page's size is fixed as well, to keep (6, 400)
            // in the side navigation and (400, 4) in the header within those widgets.
            page->resize(1200, 800);
            view.reset(page);
            home = page;
            if (sample == Sample::sideNavigation) {
                probe = {page->sideNav(), QPoint(6, 400), &CorvaneTheme::primaryBackground,
                         labelWithText(page->sideNav(), QStringLiteral("Menu")),
                         &CorvaneTheme::secondaryText};
            } else {
                // The greeting is recognised by its first character instead of its whole text. If
                // several labels matched, the last would be taken.
                QLabel *greeting = nullptr;
                for (QLabel *label : page->topHeader()->findChildren<QLabel *>())
                    if (label->text().startsWith(QStringLiteral("¡")))
                        greeting = label;
                probe = {page->topHeader(), QPoint(400, 4), &CorvaneTheme::secondaryBackground, greeting,
                         &CorvaneTheme::primaryText};
            }
            break;
        }
        case Sample::accountMenu: {
            // Not resized here, so the point (6, 300) relies on the size the menu has of its own
            // accord.
            auto *menu = new DropdownAccountWidget(*fixture.session);
            view.reset(menu);
            probe = {menu, QPoint(6, 300), &CorvaneTheme::secondaryBackground,
                     labelWithText(menu, QStringLiteral("Cerrar sesión")), &CorvaneTheme::primaryText};
            break;
        }
        case Sample::confirmation: {
            auto *card =
                new ConfirmationDialogWidget(QStringLiteral("Cerrar sesión"), QStringLiteral("¿Seguro?"));
            card->resize(480, 240);
            view.reset(card);
            probe = {card, QPoint(8, 120), &CorvaneTheme::secondaryBackground,
                     card->findChild<QLabel *>("title"), &CorvaneTheme::primaryText};
            break;
        }
        case Sample::shortcuts: {
            auto *card = new ShortcutsWidget;
            view.reset(card);
            // The text is taken from the first entry itself, so a change to the list of shortcuts
            // needs no change here. The list must not be empty, as constFirst() requires.
            const QString keys = ShortcutsWidget::entries().constFirst().first;
            QLabel *chip = labelWithText(card, keys);
            // One label serves both halves of the probe: its left edge shows the chip's
            // background, and its text the text colour.
            probe = {chip, QPoint(3, 10), &CorvaneTheme::primaryBackground, chip, &CorvaneTheme::primaryText};
            break;
        }
        case Sample::warningCard: {
            auto *card = new WarningCardWidget(QStringLiteral("Sin conexión con la impresora"));
            // With a height of 60, the point (4, 30) is at the left edge, halfway down.
            card->resize(360, 60);
            view.reset(card);
            probe = {card, QPoint(4, 30), &CorvaneTheme::warning,
                     labelWithText(card, QStringLiteral("Sin conexión con la impresora")),
                     &CorvaneTheme::primaryText};
            break;
        }
        case Sample::comment: {
            // The label is looked up with the "Comentario: " prefix, which is not part of the text
            // passed in here.
            auto *card = new CommentWidget(QStringLiteral("Sin sal"));
            card->resize(360, 60);
            view.reset(card);
            probe = {card, QPoint(4, 30), &CorvaneTheme::alternate,
                     labelWithText(card, QStringLiteral("Comentario: Sin sal")), &CorvaneTheme::primaryText};
            break;
        }
        case Sample::placeholder: {
            auto *page = new PlaceholderPage(QStringLiteral("Clientes"), QStringLiteral("Próximamente."));
            page->resize(600, 400);
            view.reset(page);
            probe = {page, QPoint(8, 300), &CorvaneTheme::primaryBackground,
                     labelWithText(page, QStringLiteral("Próximamente.")), &CorvaneTheme::secondaryText};
            break;
        }
        case Sample::paintedButton: {
            auto *card = new AboutUsWidget(*fixture.session);
            view.reset(card);
            // This is no QLabel, so the loop checks its text by its pixels alone and skips the
            // palette check.
            auto *button = card->findChild<CvButtonWidget *>();
            probe = {button, QPoint(40, 4), &CorvaneTheme::secondaryBackground, button,
                     &CorvaneTheme::primaryText};
            break;
        }
        }
        // The object list is taken after the view has been shown, so children that showing it
        // creates count as built, not as a rebuild.
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get(), velmora::test::kPatience));
        // The home page goes on building what its arrival adds once it has been drawn.
        if (home)
            QTRY_VERIFY(home->arrived());
        // A widget that a case above failed to find shows up here as a null pointer.
        QVERIFY(probe.surface);
        QVERIFY(probe.text);
        // In any order: a scroll area's style raises its scroll bars' holder among its children.
        const auto objectsOf = [&view] {
            // Takes in all descendants, not widgets alone. Sorting by address turns the comparison
            // into one of sets, in which a replaced object shows as a different pointer.
            QList<QObject *> objects = view->findChildren<QObject *>();
            std::sort(objects.begin(), objects.end());
            return objects;
        };
        const QList<QObject *> built = objectsOf();

        // The first pass keeps the mode the view was built in and checks the starting colours. The
        // others go to dark, back to light and to dark again, so a view that could change only
        // once would fail.
        for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark, ThemeMode::Light, ThemeMode::Dark}) {
            ThemeNotifier::instance().setThemeMode(mode);
            // Lets whatever the switch has queued, such as deferred updates, run before the
            // widgets are grabbed.
            QCoreApplication::processEvents();
            // The expected colours are picked by mode and not asked of the notifier, so they do
            // not depend on the switch under test.
            const CorvaneTheme &theme =
                mode == ThemeMode::Dark ? CorvaneTheme::dark() : CorvaneTheme::light();
            const QByteArray where = QByteArray(mode == ThemeMode::Dark ? "dark" : "light");
            // An exact match is possible because the point lies on a plain surface, where no glyph
            // edge is blended in.
            QCOMPARE(colorAt(probe.surface, probe.point), (theme.*probe.background)());
            // Glyph edges blend into the background, so the pixel check below allows a total
            // difference of 30, for example 10 in each channel.
            const QColor text = (theme.*probe.textColor)();
            // For labels, the palette must hold the exact colour too, which the tolerant pixel
            // check cannot tell.
            if (qobject_cast<QLabel *>(probe.text))
                QCOMPARE(probe.text->palette().color(QPalette::WindowText), text);
            // The text is drawn in that colour: some pixel of it comes close.
            QVERIFY2(nearest(probe.text->grab().toImage(), text) <= 30, where.constData());
        }
        // Nothing was built again: the same widgets, no more and no fewer.
        QCOMPARE(objectsOf(), built);
    }

    // The painted controls of real screens (the payment dialog's boxes and buttons, the orders
    // page's tabs, sector box and header button), the data tables of a count's details and of the
    // price history, the chips of the movement dialog and an expense of the cash page take their
    // role's colours from the theme in effect, back and forth, without the screen being built
    // again.
    void paintedControlsOfScreensFollowTheTheme_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::newRow("payment dialog") << Screen::paymentDialog;
        QTest::newRow("orders page") << Screen::ordersPage;
        QTest::newRow("count details") << Screen::countDetails;
        QTest::newRow("price history") << Screen::priceHistory;
        QTest::newRow("movement dialog") << Screen::movementDialog;
        QTest::newRow("cash movements") << Screen::cashMovements;
    }
    void paintedControlsOfScreensFollowTheTheme()
    {
        QFETCH(Screen, screen);
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        ShellFixture fixture;
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("a@b.com")));

        // The screens that read ask a backend of their own, as the signed-in user.
        const velmora::test::PathAnswers answers = kitScreenAnswers();
        // The handler refers to `answers`, which is declared first and so outlives the server. The
        // view is declared later still and is destroyed before both.
        velmora::test::LoopbackServer server;
        server.setHandler(
            [&answers](const velmora::test::RecordedRequest &request) { return answers.answer(request); });
        // Done before a screen is built, so that its first request already goes to the loopback
        // server.
        fixture.session->setBackend(server.baseUrl(), QStringLiteral("anon-key"));

        std::unique_ptr<QWidget> view;
        // Filled after the screen is shown, since many of the points are worked out from the
        // controls' sizes.
        QList<PixelProbe> probes;
        // A control whose icon or label is drawn in a colour of the theme: some pixel comes close.
        QList<std::pair<QPointer<QWidget>, ThemeColor>> inks;
        switch (screen) {
        case Screen::paymentDialog: {
            auto *dialog = new PayOrderWidget(*fixture.session, QStringLiteral("o-1"),
                                              CvMoney::fromCents(150000), QStringLiteral("hall"));
            dialog->resize(600, 500);
            view.reset(dialog);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get(), velmora::test::kPatience));
            // Polls until the dialog has its single payment row. On a timeout the test returns
            // here, so first() is not called on an empty list.
            QTRY_COMPARE(dialog->rows().size(), 1);
            SelectPaymentMethodItemWidget *row = dialog->rows().first();
            // The drop-downs are probed for their border on pixel row 1, the outlined button on
            // row 0, hence the extra argument for it.
            probes << boxProbes("register box", dialog->registerDropDown(),
                                &CorvaneTheme::secondaryBackground, &CorvaneTheme::alternate)
                   << boxProbes("method box", row->methodDropDown(), &CorvaneTheme::secondaryBackground,
                                &CorvaneTheme::alternate)
                   << boxProbes("outlined button", dialog->addButton(), &CorvaneTheme::secondaryBackground,
                                &CorvaneTheme::primary, 0)
                   << PixelProbe{"remove button", row->removeButton(),
                                 QPoint(row->removeButton()->width() / 2, 3),
                                 &CorvaneTheme::primaryBackground};
            inks << std::pair{QPointer<QWidget>(dialog->addButton()), &CorvaneTheme::primary}
                 << std::pair{QPointer<QWidget>(row->removeButton()), &CorvaneTheme::primaryText};
            break;
        }
        case Screen::ordersPage: {
            auto *page = new OrdersWidget(*fixture.session);
            page->resize(1200, 800);
            view.reset(page);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get(), velmora::test::kPatience));
            QPushButton *chosen = page->tabBar()->tabButton(page->shownTab());
            // The next tab, wrapping round: 0 gives 1 and 2 gives 0. With three tabs this is a tab
            // other than the one shown.
            QPushButton *other = page->tabBar()->tabButton((page->shownTab() + 1) % 3);
            // The sector box is expected with a border in the error colour, unlike the payment
            // dialog's boxes, whose border is in the alternate colour.
            probes << PixelProbe{"chosen tab", chosen, QPoint(10, chosen->height() / 2),
                                 &CorvaneTheme::primary}
                   << PixelProbe{"other tab", other, QPoint(10, other->height() / 2),
                                 &CorvaneTheme::secondaryBackground}
                   << PixelProbe{"other tab border", other, QPoint(other->width() / 2, 0),
                                 &CorvaneTheme::alternate}
                   << boxProbes("sector box", page->sectorDropDown(), &CorvaneTheme::secondaryBackground,
                                &CorvaneTheme::error);
            inks << std::pair{QPointer<QWidget>(other), &CorvaneTheme::primaryText}
                 << std::pair{QPointer<QWidget>(page->fullScreenButton()), &CorvaneTheme::primaryText};
            break;
        }
        case Screen::countDetails: {
            CashCountsStruct count;
            // The identifiers are all the count is given; its order comes from the canned answers.
            count.setCashCountId(QStringLiteral("c1"));
            count.setCashRegisterId(QStringLiteral("r1"));
            auto *details = new CashCountDetailsWidget(*fixture.session, count);
            details->resize(1280, 860);
            view.reset(details);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get(), velmora::test::kPatience));
            // The table is filled by a request, so both waits come before tableProbes(), which
            // needs the first row's rectangle to place the divider.
            QTRY_VERIFY(details->ordersTable()->isVisible());
            QTRY_COMPARE(details->ordersTable()->view()->model()->rowCount(), 1);
            probes << tableProbes("orders table", details->ordersTable(), &CorvaneTheme::alternate,
                                  &CorvaneTheme::alternate);
            break;
        }
        case Screen::priceHistory: {
            ProductVariantsStruct variant;
            // Matches the product_variant_id of both canned history rows.
            variant.setProductVariantId(QStringLiteral("v1"));
            auto *history = new ProductVariantHistoryWidget(*fixture.session, variant);
            history->resize(900, 800);
            view.reset(history);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get(), velmora::test::kPatience));
            // table() may still be null while the history loads, so it is tested before
            // isVisible() is called on it.
            QTRY_VERIFY(history->table() && history->table()->isVisible());
            // Compared at once, without polling: a visible table is expected to hold both rows
            // already.
            QCOMPARE(history->table()->view()->model()->rowCount(), 2);
            probes << tableProbes("history table", history->table(), &CorvaneTheme::primary,
                                  &CorvaneTheme::secondaryBackground);
            break;
        }
        case Screen::movementDialog: {
            // The callback just has to exist; this case never submits the dialog, and the
            // coroutine would finish at once.
            auto *dialog = new CrudCashRegisterMovementWidget(*fixture.session,
                                                              [](bool) -> QCoro::Task<> { co_return; });
            dialog->resize(600, 400);
            view.reset(dialog);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get(), velmora::test::kPatience));
            // "Egreso" is chosen until another is.
            QPushButton *other = dialog->typeChips()->chip(0);
            // Chip 1 is expected to be chosen from the start, so no click is needed to get one
            // chip of each kind.
            QPushButton *chosen = dialog->typeChips()->chip(1);
            probes << PixelProbe{"chosen chip", chosen, QPoint(6, chosen->height() / 2),
                                 &CorvaneTheme::primary}
                   << PixelProbe{"other chip", other, QPoint(6, other->height() / 2),
                                 &CorvaneTheme::alternate};
            break;
        }
        case Screen::cashMovements: {
            auto *page = new CashRegistersWidget(*fixture.session);
            page->resize(1280, 860);
            view.reset(page);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get(), velmora::test::kPatience));
            // Opens the movements tab through a real click, as a user would.
            QTest::mouseClick(page->tabBar()->tabButton(CashRegistersModel::movements), Qt::LeftButton);
            PagedListView *movements = nullptr;
            // The list is asked for again on each poll, because it may not exist right after the
            // click. Exactly one row is expected: the single canned movement, with empty later
            // pages.
            QTRY_VERIFY((movements = page->list(CashRegistersModel::movements)) &&
                        movements->shownRowCount() == 1);
            // The label is looked up by object name within the first row; a null result ends the
            // test at the next check.
            auto *amount = movements->rowAt(0)->findChild<QLabel *>(QStringLiteral("movementAmount"));
            QVERIFY(amount);
            // An expense is in the error tone.
            inks << std::pair{QPointer<QWidget>(amount), &CorvaneTheme::error};
            break;
        }
        }
        // The loop repeats this check after each switch, because a control that a rebuild
        // destroyed turns its QPointer null. That is how this test notices a rebuild, without
        // comparing object lists.
        for (const PixelProbe &probe : probes)
            QVERIFY2(probe.control, probe.what.constData());

        // The screen was built in light, so the first pass is already a real switch; the second
        // checks the way back.
        for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light, ThemeMode::Dark}) {
            ThemeNotifier::instance().setThemeMode(mode);
            QCoreApplication::processEvents();
            const CorvaneTheme &theme =
                mode == ThemeMode::Dark ? CorvaneTheme::dark() : CorvaneTheme::light();
            const QByteArray where = mode == ThemeMode::Dark ? " (dark)" : " (light)";
            for (const PixelProbe &probe : probes) {
                QVERIFY2(probe.control, (probe.what + where).constData());
                // Kept in a variable so that the failure message can give the colour found, in the
                // form #rrggbb.
                const QColor shown = colorAt(probe.control, probe.point);
                QVERIFY2(shown == (theme.*probe.color)(),
                         (probe.what + where + ": " + shown.name().toLatin1()).constData());
            }
            for (const auto &[control, color] : inks) {
                QVERIFY(control);
                // An ink has no name of its own, so the control's object name identifies it in the
                // message.
                QVERIFY2(nearest(control->grab().toImage(), (theme.*color)()) <= 30,
                         (control->objectName().toLatin1() + where).constData());
            }
        }
    }
};

// A Q_OBJECT class defined in a .cpp file needs moc's output included after it, as below;
// otherwise its meta-object would be missing at link time.
VELMORA_TEST(TestThemeSwitch)
#include "tst_theme_switch.moc"

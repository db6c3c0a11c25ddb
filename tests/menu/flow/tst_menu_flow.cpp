// The menu catalogue kept through the real dialogs against the seeded stand-in: the owner builds
// a category with a subcategory, a product without variants and one with two variants, changes a
// price twice and reads its history, then deletes the category (its picture leaves the file
// store only once the row is gone); the waiter, who holds no menu rights, is refused.
//
// The owner works in "Sucursal Norte", whose menu no other test program reads, so that the
// programs sharing the stand-in never see each other's rows.
#include "actions/cache_actions.h"
#include "actions/role_actions.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/menu_management_group.h"
#include "backend/supabase/storage.h"
#include "kit/controls/corvane_charts.h"
#include "kit/controls/corvane_data_table.h"
#include "kit/controls/corvane_data_table_controller.h"
#include "kit/controls/corvane_switch_list_tile.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "screens/auth/login_widget.h"
#include "screens/home/home_widget.h"
#include "screens/menu/crud_category_widget.h"
#include "screens/menu/crud_product_variant_widget.h"
#include "screens/menu/crud_product_widget.h"
#include "screens/menu/crud_subcategory_widget.h"
#include "screens/menu/menu_category_item_widget.h"
#include "screens/menu/menu_management_widget.h"
#include "screens/menu/menu_product_item_widget.h"
#include "screens/menu/product_variant_history_model.h"
#include "screens/menu/product_variant_history_widget.h"
#include "support/flow_helpers.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "support/widget_waits.h"
#include "ui/account/dropdown_account_widget.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/alert_dialogs/delete_dialog_widget.h"
#include "ui/initial_config_widget.h"
#include "ui/navigation/top_header_widget.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/menu_item_widget.h"
#include "ui/shared/record_dialog_frame.h"

#include <QAreaSeries>
#include <QChart>
#include <QComboBox>
#include <QDateTime>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

using namespace velmora::test;

namespace {

// Signs in through the pages, opens the menu dialog and works it with mouse clicks and typed text,
// then checks the outcome in the widgets, the session's cache, the REST tables and the file store.
// The helpers return null or false when what they look for is not there, so the tests can assert
// on them. Waits look a row up by name again on each poll instead of holding on to an earlier
// pointer. The owner's test is one long sequence in which later steps need the rows that earlier
// ones left; the waiter's test stands apart from it.
const QString kCompany = QStringLiteral("c0000000-0000-4000-8000-000000000001");
const QString kNorthBranch = QStringLiteral("b0000000-0000-4000-8000-000000000002");
const QString kCentralBranch = QStringLiteral("b0000000-0000-4000-8000-000000000001");

// The menu dialog, opened from the account menu's "Menú".
MenuManagmentWidget *openMenu(AppSession &session)
{
    auto *home = qobject_cast<HomeWidget *>(session.router()->currentPage());
    if (!home)
        return nullptr;
    auto *menu = qobject_cast<DropdownAccountWidget *>(home->topHeader()->openAccountMenu());
    if (!menu || !menu->row(QStringLiteral("Menú")))
        return nullptr;
    QTest::mouseClick(menu->row(QStringLiteral("Menú")), Qt::LeftButton);
    MenuManagmentWidget *dialog = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            dialog = session.window->findChild<MenuManagmentWidget *>();
            return dialog && dialog->isVisible();
        },
        kPatience);
    return dialog;
}

// Finds a row once the layouts have given the rows their place: a line's rectangle depends on
// the row's width.
MenuCategoryItemWidget *categoryNamed(const MenuManagmentWidget *menu, const QString &name)
{
    settle();
    // The whole text must match, so "Bebidas" does not pick up "Bebidas " followed by a stamp.
    // Null for no match lets callers use this both as a wait condition and as proof that a row is
    // gone.
    for (MenuCategoryItemWidget *item : menu->categoryItems())
        if (item->headerLine().text == name)
            return item;
    return nullptr;
}

// Matches the product's own name, not the line as shown: the product listed as "701 - Agua
// mineral" is found by "Agua mineral". Like categoryNamed it settles the layouts first, so that
// the rectangles callers ask for next are in place, and gives null when nothing matches.
MenuProductItemWidget *productNamed(const MenuManagmentWidget *menu, const QString &name)
{
    settle();
    for (MenuProductItemWidget *item : menu->productItems())
        if (item->entry().product.productName() == name)
            return item;
    return nullptr;
}

// The record dialog the menu dialog opened, once it shows.
template <class Fields> Fields *openedFields(const MenuManagmentWidget *menu, RecordDialogFrame **frame)
{
    // When no dialog shows, *frame keeps its earlier value. Once one shows, *frame is set even if
    // its content is of another type than Fields, and the result is then null; callers check the
    // result before they use the frame.
    if (!shown<RecordDialogFrame>(menu->window()))
        return nullptr;
    *frame = lastShown<RecordDialogFrame>(menu->window());
    return qobject_cast<Fields *>((*frame)->content());
}

// Presses the dialog's main button and waits until it has closed (saved) or stopped.
bool saveAndClose(const MenuManagmentWidget *menu, RecordDialogFrame *frame)
{
    // The result is false when the dialog is still there after the wait, as when a save is
    // refused. For that reason waiterIsRefused presses the button itself.
    QTest::mouseClick(frame->mainButton(), Qt::LeftButton);
    return gone<RecordDialogFrame>(menu->window());
}

// Waits for the delete sheet to show under the window and presses its button named confirmButton.
// True means only that the click was sent; callers wait for what follows from it: a reported
// error, a closed dialog or a missing row.
bool confirmDeleteSheet(QWidget *window)
{
    DeleteDialogWidget *sheet = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                sheet = window->findChild<DeleteDialogWidget *>();
                return sheet && sheet->isVisible();
            },
            kPatience))
        return false;
    for (CvButtonWidget *button : sheet->findChildren<CvButtonWidget *>())
        if (button->objectName() == QStringLiteral("confirmButton")) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    return false;
}

// Cuts the backend's base off the front, so the address must start with apiUrl, and asks for the
// remaining path with no body and no extra headers. The result is the bare HTTP status, 200 while
// the picture is served.
int publicReadStatus(const QString &address)
{
    const QString base = TestBackend::instance().apiUrl;
    return TestBackend::instance().send("GET", address.mid(base.size()), {}, {}, false).status;
}

} // namespace

class TestMenuFlow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_standIn = useStandIn(m_environment);
        // Both tests dereference m_standIn without asking again; when this check fails, Qt Test
        // runs neither of them.
        QVERIFY2(m_standIn, "the local_backend fixture did not leave a status file");
    }

    void ownerKeepsTheMenu()
    {
        // Declared before the session so that it outlives it: locals are destroyed in reverse
        // order, and the session was given this folder's path.
        TempDir folder;
        AppSession session(folder.path(), *m_standIn);
        QVERIFY(
            signInThroughThePages(session, QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024"),
                                  {QStringLiteral("La Esquina Bodegón"), QStringLiteral("Sucursal Norte")}));
        QCOMPARE(session.state().currentCompany().branch().branchId(), kNorthBranch);
        MenuManagmentWidget *menu = openMenu(session);
        QVERIFY(menu);
        QVERIFY(menu->isEditing());
        // Milliseconds since 1970 make the category's name and the picture's path differ from run
        // to run, so rows left by an interrupted run are not mistaken for this one's.
        const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
        const QString categoryName = QStringLiteral("Bebidas ") + stamp;
        RecordDialogFrame *frame = nullptr;

        // A category.
        QTest::mouseClick(menu->createCategoryButton(), Qt::LeftButton);
        auto *category = openedFields<CrudCategoryWidget>(menu, &frame);
        QVERIFY(category);
        QCOMPARE(frame->title(), QStringLiteral("Crear Categoría"));
        typeIntoField(category->nameField(), categoryName);
        typeIntoField(category->descriptionField(), QStringLiteral("Frías y calientes"));
        QTest::mouseClick(category->activeSwitch(), Qt::LeftButton);
        QVERIFY(saveAndClose(menu, frame));
        MenuCategoryItemWidget *item = nullptr;
        // A closed dialog does not prove that the list already shows the row, so this polls. The
        // lambda assigns item on each try and leaves it set for the check that follows.
        QVERIFY(QTest::qWaitFor([&] { return (item = categoryNamed(menu, categoryName)) != nullptr; },
                                kPatience));
        QVERIFY(!item->headerLine().dimmed);

        // A subcategory in it.
        clickAt(item, item->createButtonRect());
        auto *subcategory = openedFields<CrudSubcategoryWidget>(menu, &frame);
        QVERIFY(subcategory);
        QCOMPARE(frame->title(), QStringLiteral("Crear Subcategoría"));
        typeIntoField(subcategory->nameField(), QStringLiteral("Gaseosas"));
        QTest::mouseClick(subcategory->activeSwitch(), Qt::LeftButton);
        QVERIFY(saveAndClose(menu, frame));
        // Waits for the count as well as the row: the category was listed before the subcategory
        // was saved, so finding it alone would prove nothing.
        QVERIFY(QTest::qWaitFor(
            [&] {
                item = categoryNamed(menu, categoryName);
                return item && item->subcategoryLines().size() == 1;
            },
            kPatience));
        QCOMPARE(item->subcategoryLines().first().text, QStringLiteral("Gaseosas"));

        // Selected: its side is empty, with "Crear Producto" below.
        clickAt(item, item->lineRect(-1));
        // Line -1 is the category's own header line, and 0 is its first subcategory, so the click
        // above selected the category itself and not "Gaseosas".
        QCOMPARE(menu->productTitle(), categoryName);
        QVERIFY(menu->emptyProducts()->isVisible());

        // A product without variants: name, internal number and a price typed with a comma.
        QTest::mouseClick(menu->createProductButton(), Qt::LeftButton);
        auto *water = openedFields<CrudProductWidget>(menu, &frame);
        QVERIFY(water);
        typeIntoField(water->nameField(), QStringLiteral("Agua mineral"));
        typeIntoField(water->numberField(), QStringLiteral("701"));
        // The comma is the decimal mark when typing, while the list uses a comma for thousands and
        // a point for decimals: "1500,50" comes back below as "$1,500.5", without the last zero.
        typeIntoField(water->priceField(), QStringLiteral("1500,50"));
        QTest::mouseClick(water->activeSwitch(), Qt::LeftButton);
        QVERIFY(saveAndClose(menu, frame));
        MenuProductItemWidget *waterItem = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (waterItem = productNamed(menu, QStringLiteral("Agua mineral"))); }, kPatience));
        QVERIFY(!waterItem->hasHeader());
        QCOMPARE(waterItem->lines().first().shownText(), QStringLiteral("701 - Agua mineral"));
        QCOMPARE(waterItem->lines().first().trailing, QStringLiteral("$1,500.5"));
        QVERIFY(!menu->emptyProducts()->isVisible());

        // A product with two variants.
        QTest::mouseClick(menu->createProductButton(), Qt::LeftButton);
        auto *soda = openedFields<CrudProductWidget>(menu, &frame);
        QVERIFY(soda);
        typeIntoField(soda->nameField(), QStringLiteral("Gaseosa cola"));
        QTest::mouseClick(soda->hasVariantsSwitch(), Qt::LeftButton);
        QVERIFY(soda->priceField()->isHidden() || !soda->priceField()->isVisibleTo(soda));
        QTest::mouseClick(soda->activeSwitch(), Qt::LeftButton);
        QVERIFY(saveAndClose(menu, frame));
        MenuProductItemWidget *sodaItem = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (sodaItem = productNamed(menu, QStringLiteral("Gaseosa cola"))); }, kPatience));
        QVERIFY(sodaItem->hasHeader());
        const QList<QStringList> variants = {{"Cola 500 ml", "702", "1800"}, {"Cola 1,5 l", "703", "3600"}};
        for (const QStringList &variant : variants) {
            clickAt(sodaItem, sodaItem->createButtonRect());
            auto *fields = openedFields<CrudProductVariantWidget>(menu, &frame);
            QVERIFY(fields);
            QCOMPARE(frame->title(), QStringLiteral("Crear Variante"));
            // A variant still being created has no past prices, so its form must offer no history
            // button; the edit form further down must have one.
            QVERIFY(!fields->historyButton());
            typeIntoField(fields->nameField(), variant.at(0));
            typeIntoField(fields->numberField(), variant.at(1));
            typeIntoField(fields->priceField(), variant.at(2));
            QTest::mouseClick(fields->activeSwitch(), Qt::LeftButton);
            QVERIFY(saveAndClose(menu, frame));
        }
        QVERIFY(QTest::qWaitFor(
            [&] {
                sodaItem = productNamed(menu, QStringLiteral("Gaseosa cola"));
                return sodaItem && sodaItem->lines().size() == 2;
            },
            kPatience));
        QCOMPARE(sodaItem->lines().at(0).shownText(), QStringLiteral("702 - Cola 500 ml"));
        QCOMPARE(sodaItem->lines().at(1).trailing, QStringLiteral("$3,600"));

        // The first variant's price, changed twice.
        for (const QString &price : {QStringLiteral("1900"), QStringLiteral("2000,50")}) {
            sodaItem = productNamed(menu, QStringLiteral("Gaseosa cola"));
            clickAt(sodaItem, sodaItem->pencilRect(0));
            auto *fields = openedFields<CrudProductVariantWidget>(menu, &frame);
            QVERIFY(fields);
            QCOMPARE(frame->title(), QStringLiteral("Editar Variante"));
            typeIntoField(fields->priceField(), price);
            QVERIFY(saveAndClose(menu, frame));
        }
        // The price passes through 1900 on the way, so only "$2,000.5" shows that the second
        // change has arrived. value(0) gives a default line instead of asserting when the product
        // has no lines.
        QVERIFY(QTest::qWaitFor(
            [&] {
                sodaItem = productNamed(menu, QStringLiteral("Gaseosa cola"));
                return sodaItem && sodaItem->lines().value(0).trailing == QStringLiteral("$2,000.5");
            },
            kPatience));

        // Its history: three rows, newest first, and a line of three points.
        clickAt(sodaItem, sodaItem->pencilRect(0));
        auto *edited = openedFields<CrudProductVariantWidget>(menu, &frame);
        QVERIFY(edited && edited->historyButton());
        QTest::mouseClick(edited->historyButton(), Qt::LeftButton);
        ProductVariantHistoryWidget *history = nullptr;
        // The dialog can exist before its rows have come, so the wait also asks the model whether
        // it has loaded.
        QVERIFY(QTest::qWaitFor(
            [&] {
                history = session.window->findChild<ProductVariantHistoryWidget *>();
                return history && history->model()->loaded();
            },
            kPatience));
        QList<double> prices;
        for (const ProductVariantHistoryStruct &row : history->model()->rows())
            prices << row.price();
        // The price given at creation counts as the first entry: 1800, then 1900, then 2000,50.
        // All three have exact binary values, so comparing the doubles for equality holds.
        QCOMPARE(prices, QList<double>({2000.5, 1900.0, 1800.0}));
        QVERIFY(history->table());
        QCOMPARE(history->table()->view()->model()->rowCount(), 3);
        QCOMPARE(history->table()->view()->model()->index(0, 4).data().toString(),
                 QStringLiteral("$2,000.5"));
        // Starts at -1 so that a chart without an area series can be told in the failure text from
        // a line with 0 points. The points are counted on the area's upper edge.
        int points = -1;
        for (QAbstractSeries *series : history->chart()->chart()->series())
            if (auto *area = qobject_cast<QAreaSeries *>(series))
                points = int(area->upperSeries()->count());
        QCOMPARE(points, 3);
        // The dates axis shows its title whole, and every heading has its column's room.
        // The chart lays its axes out once it has its size, after the window has shown it.
        const auto datesTitleShown = [&history] {
            // The titles are plain text items in the chart's scene. The whole text is compared, so
            // a title cut short to fit would not match.
            for (QGraphicsItem *shown : history->chart()->chart()->scene()->items())
                if (auto *text = dynamic_cast<QGraphicsTextItem *>(shown))
                    if (text->toPlainText() == QStringLiteral("Fechas"))
                        return true;
            return false;
        };
        QTRY_VERIFY(datesTitleShown());
        QHeaderView *headings = history->table()->view()->horizontalHeader();
        // Each line of a heading is measured on its own, as a heading may be broken by newlines.
        // Of each column 20 pixels are held back: one 120 pixels wide takes lines of up to 100.
        for (int column = 0; column < headings->count(); ++column) {
            const QString heading = headings->model()->headerData(column, Qt::Horizontal).toString();
            for (const QString &line : heading.split(QLatin1Char('\n')))
                QVERIFY2(headings->fontMetrics().horizontalAdvance(line) <=
                             headings->sectionSize(column) - 20,
                         qPrintable(heading));
        }
        QTest::mouseClick(history->closeButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !session.window->findChild<ProductVariantHistoryWidget *>(); },
                                kPatience));
        QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
        QVERIFY(gone<RecordDialogFrame>(menu->window()));

        // A picture for the category, through the file store.
        const QString token = session.auth().authenticationToken().value_or(QString());
        const QString categoryId = categoryNamed(menu, categoryName)->entry().category.categoryId();
        SelectedFile picture;
        picture.storagePath = kCompany + QLatin1Char('/') + kNorthBranch + QStringLiteral("/menu/bebidas-") +
                              stamp + QStringLiteral(".png");
        picture.bytes =
            QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mP8/x8AAwMB/"
                                   "6X5XqAAAAAASUVORK5CYII=");
        const StorageResult uploaded = runSync(uploadSupabaseStorageFile(session.session->api(), picture));
        QVERIFY2(uploaded.ok(), qPrintable(uploaded.error));
        const QString address = uploaded.publicUrls.first();
        QCOMPARE(publicReadStatus(address), 200);
        PatchCategoryCall::Args withPicture;
        withPicture.categoryId = categoryId;
        withPicture.categoryName = categoryName;
        withPicture.description = QStringLiteral("Frías y calientes");
        withPicture.photoUrl = address;
        withPicture.isActive = true;
        withPicture.userRoleId = session.session->currentUserRoleId();
        QVERIFY(runSync(MenuManagmentGroup::patchCategoryCall.call(session.session->api(), withPicture))
                    .succeeded());
        // The patch went straight to the API, past the dialogs, so the session's cached data is
        // loaded again before the row is read. The address check below shows that the change
        // arrived.
        runSync(cacheManager(*session.session));

        // Deleting it while it still holds rows is refused: the row and its picture stay.
        item = categoryNamed(menu, categoryName);
        QCOMPARE(item->entry().category.photoUrl(), address);
        clickAt(item, item->pencilRect(-1));
        QVERIFY(openedFields<CrudCategoryWidget>(menu, &frame));
        QTest::mouseClick(frame->deleteButton(), Qt::LeftButton);
        QVERIFY(confirmDeleteSheet(session.window));
        // The list of errors keeps growing through the session; the check for exactly one entry at
        // the end of the test confirms that this refusal was the only one.
        QVERIFY(QTest::qWaitFor([&] { return !session.errors().isEmpty(); }, kPatience));
        QVERIFY2(session.errors().first().startsWith(QStringLiteral("Error de datos relacionados / ")),
                 qPrintable(session.errors().first()));
        QVERIFY(lastShown<RecordDialogFrame>(menu->window()));
        QCOMPARE(rowsAs(token, "/CATEGORIES?category_id=eq." + categoryId).size(), 1);
        QCOMPARE(publicReadStatus(address), 200);
        // The refusal is shown before it is reported; until the report is sent the dialog is
        // busy and ignores its buttons.
        QVERIFY(QTest::qWaitFor([&] { return !frame->isBusy(); }, kPatience));
        QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
        QVERIFY(gone<RecordDialogFrame>(menu->window()));

        // Emptied through its dialogs, it goes, and its picture after it.
        for (const QString &product : {QStringLiteral("Agua mineral"), QStringLiteral("Gaseosa cola")}) {
            MenuProductItemWidget *shown = productNamed(menu, product);
            QVERIFY(shown);
            clickAt(shown, shown->pencilRect(shown->hasHeader() ? -1 : 0));
            QVERIFY(openedFields<CrudProductWidget>(menu, &frame));
            QTest::mouseClick(frame->deleteButton(), Qt::LeftButton);
            QVERIFY(confirmDeleteSheet(session.window));
            QVERIFY(gone<RecordDialogFrame>(menu->window()));
        }
        item = categoryNamed(menu, categoryName);
        clickAt(item, item->pencilRect(0));
        QVERIFY(openedFields<CrudSubcategoryWidget>(menu, &frame));
        QTest::mouseClick(frame->deleteButton(), Qt::LeftButton);
        QVERIFY(confirmDeleteSheet(session.window));
        QVERIFY(gone<RecordDialogFrame>(menu->window()));
        // Emptying the category must leave its picture alone; it is still served until the
        // category's own row is deleted.
        QCOMPARE(publicReadStatus(address), 200);

        item = categoryNamed(menu, categoryName);
        clickAt(item, item->pencilRect(-1));
        QVERIFY(openedFields<CrudCategoryWidget>(menu, &frame));
        QTest::mouseClick(frame->deleteButton(), Qt::LeftButton);
        QVERIFY(confirmDeleteSheet(session.window));
        // Once the row has left the list, the table and then the file store are asked directly, so
        // a row missing from the screen alone would not pass.
        QVERIFY(QTest::qWaitFor([&] { return !categoryNamed(menu, categoryName); }, kPatience));
        QVERIFY(rowsAs(token, "/CATEGORIES?category_id=eq." + categoryId).isEmpty());
        QVERIFY(publicReadStatus(address) != 200);
        // Only the refused deletion may have been reported; the two products, the subcategory and
        // the category itself were deleted without adding an error.
        QCOMPARE(session.errors().size(), 1);
    }

    void waiterIsRefused()
    {
        TempDir folder;
        AppSession session(folder.path(), *m_standIn);
        QVERIFY(
            signInThroughThePages(session, QStringLiteral("mozo@velmora.test"), QStringLiteral("Mozo-2024")));
        const QString token = session.auth().authenticationToken().value_or(QString());
        // Ordered by id so that the reads before and after the attempt can be compared as whole
        // arrays; without a fixed order the same rows could come back in other positions.
        const QString categories = "/CATEGORIES?branch_id=eq." + kCentralBranch + "&order=category_id";
        const QJsonArray before = rowsAs(token, categories);
        QVERIFY(!before.isEmpty());
        const qsizetype cached = session.state().cacheManager().categories().size();

        MenuManagmentWidget *menu = openMenu(session);
        QVERIFY(menu);
        // The waiter sees his branch's menu like anyone.
        QVERIFY(categoryNamed(menu, QStringLiteral("Bebidas")));
        RecordDialogFrame *frame = nullptr;
        QTest::mouseClick(menu->createCategoryButton(), Qt::LeftButton);
        auto *category = openedFields<CrudCategoryWidget>(menu, &frame);
        QVERIFY(category);
        typeIntoField(category->nameField(), QStringLiteral("Intrusa"));
        QTest::mouseClick(frame->mainButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !session.errors().isEmpty(); }, kPatience));

        // The backend's own message; the dialog stays open with what was typed.
        QVERIFY2(session.errors().first().startsWith(
                     QStringLiteral("Ha ocurrido un error / No tienes permiso para")),
                 qPrintable(session.errors().first()));
        // The error can be listed while the button is still loading, so this waits for the form to
        // come to rest before checking that it is open and keeps its text.
        QTRY_VERIFY(!frame->mainButton()->isLoading());
        QVERIFY(lastShown<RecordDialogFrame>(menu->window()));
        QCOMPARE(category->nameField()->text(), QStringLiteral("Intrusa"));
        // The refusal has to hold in three places: the table's rows are unchanged, the session's
        // cache has not grown, and the list shows no "Intrusa".
        QCOMPARE(rowsAs(token, categories), before);
        QCOMPARE(session.state().cacheManager().categories().size(), cached);
        QVERIFY(!categoryNamed(menu, QStringLiteral("Intrusa")));
    }

private:
    TempDir m_environment;
    std::optional<StandIn> m_standIn;
};

VELMORA_TEST(TestMenuFlow)
#include "tst_menu_flow.moc"

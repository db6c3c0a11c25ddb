// The menu screens' views driven offscreen over a window: the menu dialog in both modes, and the
// product and variant forms with tables of cases.
#include "kit/controls/corvane_switch_list_tile.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "menu/model/menu_fixture.h"
#include "menu/model/menu_samples.h"
#include "screens/menu/crud_category_widget.h"
#include "screens/menu/crud_product_model.h"
#include "screens/menu/crud_product_variant_model.h"
#include "screens/menu/crud_product_variant_widget.h"
#include "screens/menu/crud_product_widget.h"
#include "screens/menu/crud_subcategory_model.h"
#include "screens/menu/crud_subcategory_widget.h"
#include "screens/menu/menu_category_item_widget.h"
#include "screens/menu/menu_management_widget.h"
#include "screens/menu/menu_product_item_widget.h"
#include "support/opened_record_dialog.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "support/widget_input.h"
#include "support/widget_waits.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/record_dialog_frame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace menu_test;
using velmora::test::clickAt;
using velmora::test::lastShown;
using velmora::test::OpenedRecordDialog;
using velmora::test::settle;
using velmora::test::typeIntoField;

namespace {

// A window of the application's size with the widget inside it.
struct Host {
    // The window is shown before anything is put inside it, because a child of a hidden Qt window
    // stays hidden even after its own show().
    Host()
    {
        window.resize(1280, 800);
        window.show();
    }
    // Declare the Host before a dialog that lives on the stack with this window as its parent.
    // Locals go in reverse order, so the dialog leaves its parent first; the other way round the
    // window would delete a child it never allocated.
    QWidget window;
};

// Compares the header text exactly and gives the first match, or nullptr when none has that text.
// An empty name is a valid search and finds the unnamed category of the sample menu.
MenuCategoryItemWidget *categoryNamed(const MenuManagmentWidget &menu, const QString &name)
{
    for (MenuCategoryItemWidget *item : menu.categoryItems())
        if (item->headerLine().text == name)
            return item;
    return nullptr;
}

// Flattens the product column into one string per product, so that a single comparison covers
// order, names and prices. A product with a header becomes "Vino{7 - Vino tinto $3,000}", with its
// lines joined by commas, or "Pack{}" when it has no lines; one without a header becomes just its
// line, as "5 - Agua $1,500".
QStringList shownProducts(const MenuManagmentWidget &menu)
{
    QStringList shown;
    for (const MenuProductItemWidget *item : menu.productItems()) {
        if (item->hasHeader()) {
            QStringList lines;
            for (const MenuLine &line : item->lines())
                lines << line.shownText() + QLatin1Char(' ') + line.trailing;
            shown << item->headerLine().text + QStringLiteral("{") + lines.join(QStringLiteral(", ")) +
                         QStringLiteral("}");
        } else {
            // Without a header the product is drawn as a single line, so the list of lines must
            // hold at least one entry here.
            shown << item->lines().first().shownText() + QLatin1Char(' ') + item->lines().first().trailing;
        }
    }
    return shown;
}

// The product form of a new product in a category, or the variant form of a new variant: the
// two forms that take an internal number and a price.
struct PriceForm {
    // Opens the wanted form and gathers the parts both have in common, so that one test body can
    // run over either. No record is passed in, so both open as new: the variant under product
    // "p1", the product under category "c1". The tests that use this load no menu first. Keep the
    // returned value alive for the whole test, since it owns the opened dialog.
    static PriceForm open(MenuFixture &fixture, Host &host, bool variant)
    {
        PriceForm form;
        if (variant) {
            form.opened = std::make_unique<OpenedRecordDialog<>>(
                CrudProductVariantWidget::openAndWait(fixture.session, &host.window, std::nullopt,
                                                      QStringLiteral("p1")),
                &host.window);
            form.frame = form.opened->frame;
            auto *fields = qobject_cast<CrudProductVariantWidget *>(form.frame->content());
            form.name = fields->nameField();
            form.number = fields->numberField();
            form.price = fields->priceField();
            form.numberValue = fields->model()->numberController;
        } else {
            CrudProductModel::Params params;
            params.categoryId = QStringLiteral("c1");
            // The product form can be opened so that a press outside closes it, as the menu dialog
            // does; here it is told to stay open.
            form.opened = std::make_unique<OpenedRecordDialog<>>(
                CrudProductWidget::openAndWait(fixture.session, &host.window, params,
                                               MenuRecordForm::OutsidePress::keepsOpen),
                &host.window);
            form.frame = form.opened->frame;
            auto *fields = qobject_cast<CrudProductWidget *>(form.frame->content());
            form.name = fields->nameField();
            form.number = fields->numberField();
            form.price = fields->priceField();
            form.numberValue = fields->model()->numberController;
        }
        return form;
    }
    // The dialog opened through its entry, and its frame.
    std::unique_ptr<OpenedRecordDialog<>> opened;
    // A QPointer turns null when the frame is deleted, so a test can go on after a save has closed
    // the dialog.
    QPointer<RecordDialogFrame> frame;
    // The fields go with the dialog, which a written row closes.
    QPointer<CorvaneTextField> name;
    QPointer<CorvaneTextField> number;
    // After a successful save this may already be null; typedPrice() checks it before reading the
    // error text.
    QPointer<CorvaneTextField> price;
    // A plain pointer into the form's model, which does not turn null when the form goes. Read it
    // only while the dialog is still open, as digitsOnlyNumber() does, which saves nothing.
    FormFieldController<QString> *numberValue = nullptr;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot of the same name, which then runs once per row. Each test builds its own fixture
// and window, so no menu, write or open dialog carries over from one to the next.
class TestMenuViews final : public QObject
{
    Q_OBJECT

private slots:
    // ---- Menu dialog ---------------------------------------------------------------------------

    void editingDialog()
    {
        MenuFixture fixture;
        fixture.setMenu(sampleMenu());
        Host host;
        // The second argument chooses the mode: true gives the editing dialog with its pencils and
        // create buttons, false the picker that hands a variant back.
        MenuManagmentWidget menu(fixture.session, true, &host.window);
        menu.show();

        // A star is added to the name of a dimmed category, so the one comparison below checks
        // names, order and dimming together: "Comidas*" is dimmed and the last, empty string is
        // the unnamed category.
        QStringList categories;
        for (const MenuCategoryItemWidget *item : menu.categoryItems())
            categories << item->headerLine().text +
                              (item->headerLine().dimmed ? QStringLiteral("*") : QString());
        QCOMPARE(categories, QStringList({"Bebidas", "Comidas*", ""}));
        // Nothing is chosen yet: the title is the model's placeholder and there is no button for a
        // new product. That button comes with the first choice, while the one for a new category
        // is there from the start.
        QCOMPARE(menu.productTitle(), MenuManagmentModel::kNoSelectionTitle);
        QVERIFY(!menu.createProductButton());
        QVERIFY(menu.createCategoryButton());

        // A press on a category's line selects it.
        MenuCategoryItemWidget *drinks = categoryNamed(menu, QStringLiteral("Bebidas"));
        // Index -1 stands for the item's own header line; 0 and up are the lines in its body, here
        // the subcategories. Product items and pencilRect() count the same way.
        clickAt(drinks, drinks->lineRect(-1));
        QCOMPARE(menu.productTitle(), QStringLiteral("Bebidas"));
        // The six products cover the shapes a row can take: a single line, a header with its
        // variant in braces, a line with number 0, no name and price $0, and a header with nothing
        // under it.
        QCOMPARE(shownProducts(menu), QStringList({"5 - Agua $1,500", "Vino{7 - Vino tinto $3,000}",
                                                   "8 - Soda $500", "9 - Jugo $800", "0 -  $0", "Pack{}"}));
        QVERIFY(menu.createProductButton());
        // isVisibleTo() asks whether the placeholder would show if the menu did, so the answer
        // depends on the menu's own layout and not on the state of the window around it.
        QVERIFY(!menu.emptyProducts()->isVisibleTo(&menu));

        // A subcategory's line replaces the choice.
        clickAt(drinks, drinks->lineRect(0));
        QCOMPARE(menu.productTitle(), QStringLiteral("Gaseosas"));
        // The choice narrows the list from the category's six products to the two of the
        // subcategory; pickerDialog() checks which two they are.
        QCOMPARE(shownProducts(menu).size(), 2);

        // The fold control folds the body; a press on the line does not.
        clickAt(drinks, drinks->foldRect());
        QVERIFY(!drinks->isUnfolded());
        // A folded body gives an empty rectangle for its lines, so there is no area left to press.
        // The second press on the fold control brings them back.
        QVERIFY(drinks->lineRect(0).isEmpty());
        clickAt(drinks, drinks->foldRect());
        QVERIFY(drinks->isUnfolded());

        // A category without products: the placeholder, and still "Crear Producto".
        MenuCategoryItemWidget *unnamed = categoryNamed(menu, QString());
        clickAt(unnamed, unnamed->lineRect(-1));
        // An unnamed category has an empty header text in the tree but "N/A" as the title of the
        // product column.
        QCOMPARE(menu.productTitle(), QStringLiteral("N/A"));
        QVERIFY(menu.emptyProducts()->isVisibleTo(&menu));
        QCOMPARE(menu.emptyProducts()->shownTitle(), QStringLiteral("No hay productos"));
        QVERIFY(menu.createProductButton());

        // A change of the cache shows at once, without reopening; the choice stays as tapped.
        clickAt(drinks, drinks->lineRect(-1));
        CacheManagerStruct changed = sampleMenu();
        QList<CategoriesStruct> renamed = changed.categories();
        // The first category is "Bebidas", the one chosen just above, so this renames the category
        // whose products are on show.
        renamed[0].setCategoryName(QStringLiteral("Bebidas frías"));
        renamed.append(
            CategoriesStruct({.categoryId = "c9", .branchId = kBranch, .categoryName = "Postres"}));
        changed.setCategories(renamed);
        QList<ProductVariantsStruct> variants = changed.productVariants();
        // The third variant is the one behind the "5 - Agua" line, so its price should go from
        // $1,500 to $1,750 there.
        variants[2].setPrice(1750);
        changed.setProductVariants(variants);
        fixture.setMenu(changed);
        // The same widget must carry the new name. An update that rebuilt the items would leave
        // pointers such as drinks dangling and lose the fold state and focus of each.
        QVERIFY(categoryNamed(menu, QStringLiteral("Bebidas frías")) == drinks);
        QVERIFY(categoryNamed(menu, QStringLiteral("Postres")));
        // The title still reads "Bebidas" although the tree now says "Bebidas frías", because the
        // choice keeps the record as it was when pressed. The products are taken from the new
        // cache, so the price below does change.
        QCOMPARE(menu.productTitle(), QStringLiteral("Bebidas"));
        QCOMPARE(shownProducts(menu).first(), QStringLiteral("5 - Agua $1,750"));
    }

    // The menu dialog from the keyboard alone: it opens on the tree's first row; Tab reaches every
    // row, pencil and button in reading order, the close control last, and goes round without
    // stopping, also past a category that came after the dialog opened; Enter does what a press
    // on the part the keyboard is on does.
    void editingDialogFromTheKeyboard()
    {
        using C = CategoriesStruct;
        // A menu of its own, small enough that the whole round of Tab stops can be written out:
        // one category with a subcategory, one product without variants and one with.
        CacheManagerStruct menuCache;
        menuCache.setCategories(QList<C>{
            C({.categoryId = "c1", .branchId = kBranch, .categoryName = "Bebidas", .isActive = true})});
        menuCache.setSubcategories(QList<SubcategoriesStruct>{SubcategoriesStruct(
            {.subcategoryId = "s1", .categoryId = "c1", .subcategoryName = "Gaseosas", .isActive = true})});
        menuCache.setProducts(QList<ProductsStruct>{
            ProductsStruct({.productId = "p1", .categoryId = "c1", .productName = "Agua", .isActive = true}),
            ProductsStruct({.productId = "p2",
                            .categoryId = "c1",
                            .productName = "Vino",
                            .hasVariants = true,
                            .isActive = true})});
        menuCache.setProductVariants(
            QList<ProductVariantsStruct>{ProductVariantsStruct({.productVariantId = "v1",
                                                                .productId = "p1",
                                                                .productVariantName = "Agua",
                                                                .productVariantNumber = 5,
                                                                .price = 1500,
                                                                .isActive = true}),
                                         ProductVariantsStruct({.productVariantId = "v2",
                                                                .productId = "p2",
                                                                .productVariantName = "Tinto",
                                                                .productVariantNumber = 7,
                                                                .price = 3000,
                                                                .isActive = true})});
        MenuFixture fixture;
        fixture.setMenu(menuCache);
        Host host;
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // key presses below would have no target without this and the wait after it.
        host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host.window, velmora::test::kPatience));
        // The task stands for the dialog's answer and stays pending while the dialog is open. It
        // is kept here and awaited only at the end, after Escape has closed the dialog.
        QCoro::Task<std::optional<ProductVariantsStruct>> open =
            MenuManagmentWidget::openAndWait(fixture.session, &host.window, true);
        MenuManagmentWidget *menu = velmora::test::shown<MenuManagmentWidget>(&host.window);
        QVERIFY(menu);
        // Names the focused part by its visible text when it is a button with one, otherwise by
        // its accessible name, as for "Editar Bebidas". Without any focus it gives "none", so a
        // lost focus shows up in the failure message.
        const auto focusedName = [] {
            QWidget *focused = QApplication::focusWidget();
            if (auto *button = qobject_cast<QAbstractButton *>(focused); button && !button->text().isEmpty())
                return button->text();
            return focused ? focused->accessibleName() : QStringLiteral("none");
        };
        // The target is looked up at each press, since the press before may have moved the focus.
        const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        const auto dialog = [&] { return lastShown<RecordDialogFrame>(&host.window); };
        QCOMPARE(focusedName(), QStringLiteral("Bebidas"));
        // Enter on the category shows its products.
        press(Qt::Key_Return);
        QCOMPARE(menu->productTitle(), QStringLiteral("Bebidas"));
        settle();

        // A category made meanwhile, in another till.
        CacheManagerStruct later = menuCache;
        // "Postres" is added after the dialog is built. Qt's default tab order follows the
        // creation of widgets, so its row and controls reach their place after "Bebidas" only if
        // the dialog orders them itself.
        QList<C> categories = later.categories();
        categories.append(
            C({.categoryId = "c9", .branchId = kBranch, .categoryName = "Postres", .isActive = true}));
        later.setCategories(categories);
        fixture.setMenu(later);
        settle();

        // The round starts from wherever the focus is, which must still be the "Bebidas" row after
        // the cache change, as the expected list begins with it.
        QStringList round{focusedName()};
        // The full round has 18 stops, so 40 presses are more than enough; the bound ends the test
        // with a wrong list instead of letting it hang when the focus never returns to the start.
        for (int i = 0; i < 40; ++i) {
            press(Qt::Key_Tab);
            // The focus must stay inside the menu or the widget around it. isAncestorOf() is false
            // for a null pointer too, so a press that loses the focus altogether also fails here.
            QVERIFY2(menu->isAncestorOf(QApplication::focusWidget()) ||
                         menu->parentWidget()->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(focusedName()));
            // Only the first name is compared, so that name must be unique in the round. "Crear
            // Sub-Categoría" may come up twice, once for each category, without ending the loop
            // early.
            if (focusedName() == round.first())
                break;
            round << focusedName();
        }
        // The tree comes first, then the products, then the close control. In this mode a product
        // without variants has only its pencil as a stop, "Editar 5 - Agua", while "Vino" has its
        // header, the header's pencil and a pencil for its variant.
        QCOMPARE(round, (QStringList{"Bebidas", "Editar Bebidas", "Plegar Bebidas", "Gaseosas",
                                     "Editar Gaseosas", "Crear Sub-Categoría", "Postres", "Editar Postres",
                                     "Plegar Postres", "Crear Sub-Categoría", "Crear Categoría",
                                     "Editar 5 - Agua", "Vino", "Editar Vino", "Editar 7 - Tinto",
                                     "Crear Variante", "Crear Producto", "Cerrar"}));
        // Backtab goes the other way.
        press(Qt::Key_Backtab);
        // The loop ended with the focus back on "Bebidas", the first stop, so one step back must
        // wrap round to the last.
        QCOMPARE(focusedName(), QStringLiteral("Cerrar"));
        press(Qt::Key_Backtab);
        QCOMPARE(focusedName(), QStringLiteral("Crear Producto"));

        // Enter on a pencil opens its record dialog; Escape closes it and the keyboard comes back.
        while (focusedName() != QStringLiteral("Editar Gaseosas"))
            press(Qt::Key_Backtab);
        press(Qt::Key_Return);
        // The dialog may appear only after the event loop has turned, so this polls instead of
        // checking once.
        QTRY_VERIFY(dialog());
        QCOMPARE(dialog()->title(), QStringLiteral("Editar Subcategoría"));
        press(Qt::Key_Escape);
        QTRY_VERIFY(!dialog());
        // Closing the record dialog must put the focus back on the pencil that opened it. The
        // steps below count from there, so a focus that fell elsewhere would break them as well.
        QCOMPARE(focusedName(), QStringLiteral("Editar Gaseosas"));
        // Enter on the fold control folds the category; its lines are no longer stops.
        press(Qt::Key_Backtab);
        press(Qt::Key_Backtab);
        // Two stops back from the pencil: first the "Gaseosas" row, then the fold control, as in
        // the round above.
        QCOMPARE(focusedName(), QStringLiteral("Plegar Bebidas"));
        press(Qt::Key_Space);
        QVERIFY(!menu->categoryItems().first()->isUnfolded());
        press(Qt::Key_Tab);
        // One Tab now jumps over three stops of the round: "Gaseosas", its pencil and the "Crear
        // Sub-Categoría" of the folded category.
        QCOMPARE(focusedName(), QStringLiteral("Postres"));
        // With no record dialog open, Escape goes to the menu dialog itself and closes it, which
        // lets the pending task finish with no variant. The menu pointer must not be used after
        // this.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(velmora::test::runSync(std::move(open)), std::nullopt);
    }

    // The record dialogs open over the menu dialog with what the row holds.
    void recordDialogsOpen()
    {
        MenuFixture fixture;
        fixture.setMenu(sampleMenu());
        Host host;
        MenuManagmentWidget menu(fixture.session, true, &host.window);
        menu.show();
        MenuCategoryItemWidget *drinks = categoryNamed(menu, QStringLiteral("Bebidas"));
        // The record dialog opened last over the window, while it shows.
        const auto dialog = [&] { return lastShown<RecordDialogFrame>(&host.window); };

        // The button for a new category is a widget of its own and is pressed directly. The
        // pencils and the button for a new subcategory are pressed through rectangles that the
        // category item gives.
        QTest::mouseClick(menu.createCategoryButton(), Qt::LeftButton);
        QTRY_VERIFY(dialog());
        QCOMPARE(dialog()->title(), QStringLiteral("Crear Categoría"));
        // A record that does not exist yet has nothing to delete, so the button is absent here and
        // present for the edited category below.
        QVERIFY(!dialog()->deleteButton());
        // Nothing typed: the close control closes at once.
        QTest::mouseClick(dialog()->closeButton(), Qt::LeftButton);
        // lastShown() finds nothing once the record dialog has gone, and the menu dialog beneath
        // stays open for the next step.
        QTRY_VERIFY(!dialog());

        clickAt(drinks, drinks->pencilRect(-1));
        QTRY_VERIFY(dialog());
        auto *category = qobject_cast<CrudCategoryWidget *>(dialog()->content());
        QVERIFY(category);
        QCOMPARE(dialog()->title(), QStringLiteral("Editar Categoría"));
        QCOMPARE(category->nameField()->text(), QStringLiteral("Bebidas"));
        QVERIFY(category->activeSwitch()->isOn());
        QCOMPARE(dialog()->mainButton()->text(), QStringLiteral("Guardar cambios"));
        QVERIFY(dialog()->deleteButton());
        // A press outside a category dialog does not close it.
        QTest::mouseClick(dialog()->parentWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QVERIFY(dialog());
        QTest::mouseClick(dialog()->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!dialog());

        clickAt(drinks, drinks->createButtonRect());
        QTRY_VERIFY(dialog());
        auto *subcategory = qobject_cast<CrudSubcategoryWidget *>(dialog()->content());
        QVERIFY(subcategory);
        // The new subcategory is tied to the category whose button was pressed, without the user
        // choosing it in the form.
        QCOMPARE(subcategory->model()->categoryId(), QStringLiteral("c1"));
        QTest::mouseClick(dialog()->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!dialog());

        // The pencil of a product without variants hands its first variant over; a press outside
        // closes a product dialog.
        clickAt(drinks, drinks->lineRect(-1));
        settle();
        // "Agua" is the first product of the chosen category and has no header, so its only pencil
        // has index 0.
        MenuProductItemWidget *water = menu.productItems().first();
        clickAt(water, water->pencilRect(0));
        QTRY_VERIFY(dialog());
        auto *product = qobject_cast<CrudProductWidget *>(dialog()->content());
        QVERIFY(product);
        QCOMPARE(product->model()->params().categoryId, std::optional<QString>(QStringLiteral("c1")));
        // The category's own line was chosen and not a subcategory's, so the form gets a category
        // and no subcategory.
        QCOMPARE(product->model()->params().subcategoryId, std::nullopt);
        QCOMPARE(product->model()->params().productVariant->productVariantId(), QStringLiteral("v3"));
        // The field holds the plain number with a decimal point, ready for editing, while the list
        // shows the same price as $1,500.
        QCOMPARE(product->priceField()->text(), QStringLiteral("1500.0"));
        QVERIFY(product->historyButton());
        QTest::mouseClick(dialog()->parentWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QTRY_VERIFY(!dialog());
    }

    void pickerDialog()
    {
        MenuFixture fixture;
        // Kept in a local so that the result can be compared with the very record the menu was
        // filled with.
        const CacheManagerStruct cache = sampleMenu();
        fixture.setMenu(cache);
        Host host;
        MenuManagmentWidget menu(fixture.session, false, &host.window);
        menu.show();
        QVERIFY(!menu.createCategoryButton());
        // The editing dialog lists three categories for the same sample menu; the picker leaves
        // one out.
        QCOMPARE(menu.categoryItems().size(), 2);
        MenuCategoryItemWidget *drinks = categoryNamed(menu, QStringLiteral("Bebidas"));
        // The picker has no pencils: the rectangle is empty, just as the button for a new category
        // is absent.
        QVERIFY(drinks->pencilRect(-1).isEmpty());

        // Selecting never closes the picker.
        bool finished = false;
        // The signal is watched from before the first press, so a picker that closed on a mere
        // selection would be caught below.
        connect(&menu, &MenuManagmentWidget::finished, this, [&] { finished = true; });
        clickAt(drinks, drinks->lineRect(0));
        // A price keeps only the decimals it has, so 1250.5 reads $1,250.5 next to the whole $800.
        QCOMPARE(shownProducts(menu), QStringList({"Gaseosa cola{1 - Cola 500 $1,250.5}", "9 - Jugo $800"}));
        settle();
        MenuProductItemWidget *cola = menu.productItems().first();
        // A press on the header of a product with variants folds it and chooses nothing. The
        // second press unfolds it again, without which the variant's line below would have no area
        // to press.
        clickAt(cola, cola->lineRect(-1));
        QVERIFY(!finished);
        QVERIFY(!cola->isUnfolded());
        clickAt(cola, cola->lineRect(-1));

        // A variant's line hands back the cached record itself.
        clickAt(cola, cola->lineRect(0));
        QVERIFY(finished);
        QCOMPARE(menu.result(), std::optional(cache.productVariants().at(0)));
    }

    void pickerWithoutVariants()
    {
        MenuFixture fixture;
        const CacheManagerStruct cache = sampleMenu();
        fixture.setMenu(cache);
        Host host;
        MenuManagmentWidget menu(fixture.session, false, &host.window);
        menu.show();
        // The choice is made through the model this time, as presses on the tree are covered
        // elsewhere. The first category is "Bebidas", whose first product is "Agua".
        menu.model()->selectCategory(cache.categories().first());
        settle();
        MenuProductItemWidget *water = menu.productItems().first();
        clickAt(water, water->lineRect(0));
        // A product without variants has no header, so its single line answers at once, with the
        // variant that holds its number and price. That is the third one of the sample, the same
        // that editingDialog() reprices.
        QCOMPARE(menu.result(), std::optional(cache.productVariants().at(2)));
    }

    void closeGivesNothing()
    {
        MenuFixture fixture;
        fixture.setMenu(sampleMenu());
        Host host;
        MenuManagmentWidget menu(fixture.session, false, &host.window);
        menu.show();
        bool finished = false;
        connect(&menu, &MenuManagmentWidget::finished, this, [&] { finished = true; });
        QTest::mouseClick(menu.closeButton(), Qt::LeftButton);
        // The close may end after the press has returned, so the signal is waited for before the
        // result is read. An empty result is how a caller tells a closed picker from a choice.
        QTRY_VERIFY(finished);
        QCOMPARE(menu.result(), std::nullopt);
    }

    // ---- Product form --------------------------------------------------------------------------

    void productFields_data()
    {
        // The first three columns set up the form, the last two say what must show: "pricing"
        // covers the price, the number and the text about having no variants, "history" the
        // history button.
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("hasVariants");
        QTest::addColumn<bool>("withVariant");
        QTest::addColumn<bool>("pricing");
        QTest::addColumn<bool>("history");
        QTest::newRow("create") << false << false << false << true << false;
        QTest::newRow("edit without variants") << true << false << true << true << true;
        // With variants the number and price belong to each variant, so the product form hides
        // both and offers no history.
        QTest::newRow("edit with variants") << true << true << false << false << false;
    }
    void productFields()
    {
        QFETCH(bool, editing);
        QFETCH(bool, hasVariants);
        QFETCH(bool, withVariant);
        QFETCH(bool, pricing);
        QFETCH(bool, history);
        MenuFixture fixture;
        CrudProductModel::Params params;
        params.categoryId = QStringLiteral("c1");
        if (editing)
            params.product =
                ProductsStruct({.productId = "p1", .productName = "Agua", .hasVariants = hasVariants});
        if (withVariant)
            params.productVariant = ProductVariantsStruct({.productVariantId = "v1"});
        // The parameters are complete before the form opens, since they decide what it starts
        // with: without a product it creates, with one it edits.
        Host host;
        OpenedRecordDialog<> opened(CrudProductWidget::openAndWait(fixture.session, &host.window, params,
                                                                   MenuRecordForm::OutsidePress::keepsOpen),
                                    &host.window);
        // A reference to the pointer inside opened, so it turns null with it if the dialog goes.
        const QPointer<RecordDialogFrame> &frame = opened.frame;
        auto *fields = qobject_cast<CrudProductWidget *>(frame->content());
        QCOMPARE(frame->title(),
                 editing ? QStringLiteral("Editar Producto") : QStringLiteral("Crear Producto"));
        QCOMPARE(fields->priceField()->isVisibleTo(frame.get()), pricing);
        QCOMPARE(fields->numberField()->isVisibleTo(frame.get()), pricing);
        QCOMPARE(fields->noVariantsText()->isVisibleTo(frame.get()), pricing);
        // The history button is not made at all when it does not apply, so the check is for null
        // and not for being hidden.
        QCOMPARE(fields->historyButton() != nullptr, history);
        QCOMPARE(fields->hasVariantsSwitch()->isOn(), hasVariants);
        // The switch redraws the form at once.
        QTest::mouseClick(fields->hasVariantsSwitch(), Qt::LeftButton);
        // Each row starts from one position of the switch and ends in the other, so both
        // directions are covered: pricing that showed is hidden and pricing that was hidden shows.
        QCOMPARE(fields->priceField()->isVisibleTo(frame.get()), !pricing);
        QCOMPARE(fields->hasVariantsSwitch()->isOn(), !hasVariants);
        // An absent number and price of the given variant show as 0 and 0.0.
        if (withVariant) {
            // Only the row "edit without variants" gets here, and its switch has just been turned
            // on. The fields are hidden by now, but they keep their text, and the given variant
            // had nothing but an id.
            QCOMPARE(fields->numberField()->lineEdit()->text(), QStringLiteral("0"));
            QCOMPARE(fields->priceField()->lineEdit()->text(), QStringLiteral("0.0"));
        }
    }

    // Letters typed or pasted into the internal number do not appear, in either form.
    void digitsOnlyNumber_data()
    {
        QTest::addColumn<bool>("variant");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Every character that is not a digit is dropped and the rest stay in order: "1.5,0-"
        // loses the dot, comma and minus and leaves "150". The leading zero of "0123" stays, as
        // the field holds text and not a number.
        const QList<std::pair<QString, QString>> cases = {
            {"0123", "0123"}, {"1a2b3", "123"}, {"1.5,0-", "150"}, {"abc", ""}, {" 7 ", "7"}};
        for (const bool variant : {false, true})
            for (const auto &[typed, shown] : cases)
                QTest::addRow("%s: %s", variant ? "variant" : "product", qPrintable(typed))
                    << variant << typed << shown;
    }
    void digitsOnlyNumber()
    {
        QFETCH(bool, variant);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        MenuFixture fixture;
        Host host;
        const PriceForm form = PriceForm::open(fixture, host, variant);
        QTest::keyClicks(form.number->lineEdit(), typed);
        QCOMPARE(form.number->lineEdit()->text(), shown);
        // The value in the model must match what the field shows; a filter on the display alone
        // would still let letters through to it.
        QCOMPARE(form.numberValue->value(), shown);
        // Pasted text too.
        form.number->lineEdit()->clear();
        // insert() brings the whole text in one edit, as a paste does, so refusing single keys is
        // not enough: "1a2b3" must be cleaned to "123" and not turned away as a whole. The field
        // is cleared first, or the new digits would follow the old ones.
        form.number->lineEdit()->insert(typed);
        QCOMPARE(form.number->lineEdit()->text(), shown);
    }

    // A typed price through the real forms: what is sent, or the message under the field and
    // nothing sent.
    void typedPrice_data()
    {
        // Each row fills either "error" or "sent" and leaves the other empty; typedPrice() takes
        // an empty "sent" to mean that the form must refuse the price.
        QTest::addColumn<bool>("variant");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("sent");
        const QString notAnAmount = QStringLiteral(
            "Ingrese un monto válido: solo números, con una coma o un punto antes de los centavos.");
        const QString unclear =
            QStringLiteral("No se puede saber si el punto o la coma separa miles o centavos. Escriba el "
                           "monto sin separador de miles, por ejemplo 1500 o 1500,50.");
        // With both signs present, as in "1.500,50", the last one marks the decimals. A lone dot
        // before three digits, as in "1.500", could mean 1500 or 1.5, so it is refused. "0,125"
        // has three digits after the sign as well, but no thousands group follows a 0, so it
        // counts as three decimals, one too many.
        const QList<std::tuple<QString, QString, QByteArray>> cases = {
            {"1500,50", "", "1500.5"},
            {"1500.50", "", "1500.5"},
            {"1.500,50", "", "1500.5"},
            {" 1500 ", "", "1500.0"},
            {"0,1", "", "0.1"},
            {"", "Campo requerido", ""},
            {"abc", notAnAmount, ""},
            {"12,5x", notAnAmount, ""},
            {"1.500", unclear, ""},
            {"0,125", QStringLiteral("El monto puede tener como máximo dos decimales."), ""},
            {"-5", QStringLiteral("El monto no puede ser negativo."), ""},
        };
        for (const bool variant : {false, true})
            for (const auto &[typed, error, sent] : cases)
                QTest::addRow("%s: '%s'", variant ? "variant" : "product", qPrintable(typed))
                    << variant << typed << error << sent;
    }
    void typedPrice()
    {
        QFETCH(bool, variant);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(QByteArray, sent);
        MenuFixture fixture;
        Host host;
        const PriceForm form = PriceForm::open(fixture, host, variant);
        // The name must be filled, since an empty one stops the check before the price is reached,
        // as validationOrderShown() tests.
        typeIntoField(form.name, QStringLiteral("Agua"));
        typeIntoField(form.price, typed);
        QTest::mouseClick(form.frame->mainButton(), Qt::LeftButton);
        if (sent.isEmpty()) {
            // The button shows loading while a save is under way, so the message is read only once
            // the attempt has ended.
            QTRY_VERIFY(!form.frame->mainButton()->isLoading());
            QCOMPARE(form.price->errorText().value_or(QString()), error);
            QVERIFY(fixture.backend.writes().isEmpty());
            return;
        }
        QTRY_VERIFY(!fixture.backend.writes().isEmpty());
        // The comma is part of the search, so the number must end there: "1500.5" does not match a
        // body that holds 1500.55. On failure the whole body is printed.
        QVERIFY2(fixture.backend.writeBody().contains("\"p_price\":" + sent + ","),
                 fixture.backend.writeBody().constData());
        // The write may have closed the dialog already and taken the field with it; the error text
        // is read only if the field is still there.
        if (form.price)
            QCOMPARE(form.price->errorText(), std::nullopt);
    }

    // The name first: with both empty only the name shows its message, and once the name is
    // typed the price's; nothing is sent while one shows.
    void validationOrderShown_data()
    {
        QTest::addColumn<bool>("variant");
        QTest::newRow("product") << false;
        QTest::newRow("variant") << true;
    }
    void validationOrderShown()
    {
        QFETCH(bool, variant);
        MenuFixture fixture;
        Host host;
        const PriceForm form = PriceForm::open(fixture, host, variant);
        if (variant)
            QVERIFY(!qobject_cast<CrudProductVariantWidget *>(form.frame->content())->historyButton());
        // The field has to be in view for its message, or the lack of one, to mean anything to the
        // user.
        QVERIFY(form.price->isVisibleTo(form.frame.get()));
        QTest::mouseClick(form.frame->mainButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.frame->mainButton()->isLoading());
        QCOMPARE(form.name->errorText(), std::optional<QString>(QStringLiteral("Campo requerido")));
        // The price is empty too, yet it shows no message while the name still fails.
        QCOMPARE(form.price->errorText(), std::nullopt);
        typeIntoField(form.name, QStringLiteral("Cola"));
        QTest::mouseClick(form.frame->mainButton(), Qt::LeftButton);
        QTRY_VERIFY(!form.frame->mainButton()->isLoading());
        QCOMPARE(form.name->errorText(), std::nullopt);
        // The second attempt gets past the name and stops at the price, so each press reports one
        // field. The check below covers both attempts, as neither may have sent anything.
        QCOMPARE(form.price->errorText(), std::optional<QString>(QStringLiteral("Campo requerido")));
        QVERIFY(fixture.backend.writes().isEmpty());
    }

    // The category and subcategory forms: an empty name shows "Campo requerido" under it and
    // sends nothing; once typed the message goes and the row is written.
    void nameRuleShown_data()
    {
        QTest::addColumn<bool>("subcategory");
        QTest::newRow("category") << false;
        QTest::newRow("subcategory") << true;
    }
    void nameRuleShown()
    {
        QFETCH(bool, subcategory);
        MenuFixture fixture;
        Host host;
        // Both forms open as new records, the subcategory under category "c1", and either task
        // fits the same holder, so the rest of the test does not need to know which one is open.
        OpenedRecordDialog<> opened(
            subcategory ? CrudSubcategoryWidget::openAndWait(fixture.session, &host.window, std::nullopt,
                                                             QStringLiteral("c1"))
                        : CrudCategoryWidget::openAndWait(fixture.session, &host.window, std::nullopt),
            &host.window);
        const QPointer<RecordDialogFrame> &frame = opened.frame;
        // The name field is reached through the base that both forms share, so one cast serves the
        // two.
        auto *fields = qobject_cast<MenuRecordForm *>(frame->content());
        QTest::mouseClick(frame->mainButton(), Qt::LeftButton);
        QTRY_VERIFY(!frame->mainButton()->isLoading());
        QCOMPARE(fields->nameField()->errorText(), std::optional<QString>(QStringLiteral("Campo requerido")));
        QVERIFY(fixture.backend.writes().isEmpty());
        typeIntoField(fields->nameField(), QStringLiteral("Bebidas"));
        QTest::mouseClick(frame->mainButton(), Qt::LeftButton);
        // The rules run with the press; read before the written row closes the dialog.
        QCOMPARE(fields->nameField()->errorText(), std::nullopt);
        // The write follows the press with some delay, so it is polled for, unlike the message
        // above, which is read straight after the press.
        QTRY_VERIFY(!fixture.backend.writes().isEmpty());
    }

    // The internal number and price of an edited variant, or of the variant of an edited product
    // without variants: absent ones show as 0 and 0.0; whole prices keep ".0".
    void editedPrefill_data()
    {
        // The first three columns describe the record, the last two the texts expected in the
        // fields. A price of -1.0 means that the record has none, as a table cell of type double
        // cannot be left out.
        QTest::addColumn<bool>("variant");
        QTest::addColumn<bool>("numberSet");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("priceText");
        for (const bool variant : {false, true}) {
            const char *form = variant ? "variant" : "product";
            QTest::addRow("%s: absent", form) << variant << false << -1.0 << "0"
                                              << "0.0";
            QTest::addRow("%s: set", form) << variant << true << 12.5 << "42"
                                           << "12.5";
            QTest::addRow("%s: whole", form) << variant << true << 1500.0 << "42"
                                             << "1500.0";
        }
    }
    void editedPrefill()
    {
        QFETCH(bool, variant);
        QFETCH(bool, numberSet);
        QFETCH(double, price);
        QFETCH(QString, number);
        QFETCH(QString, priceText);
        MenuFixture fixture;
        // The record starts with only an id and a name, and number and price are set only when the
        // row asks for them. That keeps an absent value apart from a stored 0, although the form
        // shows the two alike.
        ProductVariantsStruct record({.productVariantId = "v1", .productVariantName = "Cola"});
        if (numberSet)
            record.setProductVariantNumber(42);
        if (price >= 0)
            record.setPrice(price);
        Host host;
        // Held outside the branches, so the dialog outlives the block that opens it and the plain
        // field pointers below stay valid to the end; nothing here saves or closes the form.
        std::unique_ptr<OpenedRecordDialog<>> opened;
        QPointer<RecordDialogFrame> frame;
        CorvaneTextField *numberField = nullptr;
        CorvaneTextField *priceField = nullptr;
        CvButtonWidget *history = nullptr;
        if (variant) {
            opened = std::make_unique<OpenedRecordDialog<>>(
                CrudProductVariantWidget::openAndWait(fixture.session, &host.window, record,
                                                      QStringLiteral("p1")),
                &host.window);
            frame = opened->frame;
            auto *fields = qobject_cast<CrudProductVariantWidget *>(frame->content());
            numberField = fields->numberField();
            priceField = fields->priceField();
            history = fields->historyButton();
        } else {
            CrudProductModel::Params params;
            params.categoryId = QStringLiteral("c1");
            // hasVariants must be false here, as a product with variants hides the number and
            // price that this test reads.
            params.product = ProductsStruct({.productId = "p1", .productName = "Cola", .hasVariants = false});
            params.productVariant = record;
            opened = std::make_unique<OpenedRecordDialog<>>(
                CrudProductWidget::openAndWait(fixture.session, &host.window, params,
                                               MenuRecordForm::OutsidePress::keepsOpen),
                &host.window);
            frame = opened->frame;
            auto *fields = qobject_cast<CrudProductWidget *>(frame->content());
            numberField = fields->numberField();
            priceField = fields->priceField();
            history = fields->historyButton();
        }
        QCOMPARE(frame->title(),
                 variant ? QStringLiteral("Editar Variante") : QStringLiteral("Editar Producto"));
        QVERIFY(numberField->isVisibleTo(frame.get()));
        QCOMPARE(numberField->lineEdit()->text(), number);
        QCOMPARE(priceField->lineEdit()->text(), priceText);
        // An existing record has a history in both forms, whereas a new product or variant has no
        // such button.
        QVERIFY(history);
        QCOMPARE(frame->deleteButton()->text(),
                 variant ? QStringLiteral("Eliminar variante") : QStringLiteral("Eliminar producto"));
    }
};

// The .moc included below holds the meta-object code for the class. It is needed because a class
// with Q_OBJECT is declared in a .cpp, and it must come after the class, which it refers to.
VELMORA_TEST(TestMenuViews)
#include "tst_menu_views.moc"

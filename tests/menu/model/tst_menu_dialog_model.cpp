// The menu dialog's content, read from the cached lists, in both modes.
#include "menu_fixture.h"
#include "menu_samples.h"
#include "screens/menu/menu_management_model.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace menu_test;

namespace {
using Side = MenuManagmentModel::ProductSide;

std::optional<CategoriesStruct> categoryOf(const CacheManagerStruct &cache, const QString &id)
{
    for (const auto &category : cache.categories())
        if (category.categoryId() == id)
            return category;
    return std::nullopt;
}

std::optional<SubcategoriesStruct> subcategoryOf(const CacheManagerStruct &cache, const QString &id)
{
    for (const auto &subcategory : cache.subcategories())
        if (subcategory.subcategoryId() == id)
            return subcategory;
    return std::nullopt;
}
} // namespace

class TestMenuDialogModel final : public QObject
{
    Q_OBJECT

private slots:
    void categoryTree_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QStringList>("tree");
        // Other branches never show; editing dims the inactive, the picker leaves them out (a
        // category with all its subcategories).
        QTest::newRow("editing") << true << QStringList{"Bebidas/Gaseosas/Cervezas*", "Comidas*/Pastas", ""};
        QTest::newRow("picker") << false << QStringList{"Bebidas/Gaseosas", ""};
    }
    void categoryTree()
    {
        QFETCH(bool, editing);
        QFETCH(QStringList, tree);
        QCOMPARE(treeTexts(MenuManagmentModel::categoryTree(sampleMenu(), kBranch, editing)), tree);
    }

    void branchWithoutMenu()
    {
        QVERIFY(MenuManagmentModel::categoryTree(sampleMenu(), QStringLiteral("b9"), true).isEmpty());
        QVERIFY(MenuManagmentModel::categoryTree(CacheManagerStruct(), kBranch, true).isEmpty());
    }

    void productSide_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("subcategory");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QStringList>("products");

        const QString none;
        QTest::newRow("nothing selected") << true << none << none << MenuManagmentModel::kNoSelectionTitle
                                          << false << false << QStringList();
        // Only the products that carry the category's own id; a product without variants is the
        // line of its first cached variant; one without a cached variant is an empty, inactive line.
        QTest::newRow("category, editing")
            << true << "c1" << none << "Bebidas" << true << false
            << QStringList{"L:5 - Agua $1,500", "P:Vino*{7 - Vino tinto $3,000}",
                           "L:8 - Soda $500*",  "L:9 - Jugo $800",
                           "L:0 -  $0*",        "P:Pack{}"};
        QTest::newRow("category, picker") << false << "c1" << none << "Bebidas" << true << false
                                          << QStringList{"L:5 - Agua $1,500", "L:9 - Jugo $800", "P:Pack{}"};
        QTest::newRow("subcategory, editing")
            << true << none << "s1"
            << "Gaseosas" << true << false
            << QStringList{"P:Gaseosa cola{1 - Cola 500 $1,250.5, 2 - Cola 1,5 $900*}", "L:9 - Jugo $800"};
        QTest::newRow("subcategory, picker")
            << false << none << "s1"
            << "Gaseosas" << true << false
            << QStringList{"P:Gaseosa cola{1 - Cola 500 $1,250.5}", "L:9 - Jugo $800"};
        // Every product inactive: the title alone, not the empty-list placeholder.
        QTest::newRow("all inactive, picker") << false << none << "s2"
                                              << "Cervezas" << true << false << QStringList();
        QTest::newRow("no products") << true << "c4" << none << "N/A" << true << true << QStringList();
        QTest::newRow("no products, picker") << false << none << "s3"
                                             << "Pastas" << true << true << QStringList();
    }
    void productSide()
    {
        QFETCH(bool, editing);
        QFETCH(QString, category);
        QFETCH(QString, subcategory);
        QFETCH(QString, title);
        QFETCH(bool, listed);
        QFETCH(bool, empty);
        QFETCH(QStringList, products);
        const CacheManagerStruct cache = sampleMenu();
        const Side side = MenuManagmentModel::productSide(cache, categoryOf(cache, category),
                                                          subcategoryOf(cache, subcategory), editing);
        QCOMPARE(side.title, title);
        QCOMPARE(side.listed, listed);
        QCOMPARE(side.empty, empty);
        QCOMPARE(productTexts(side), products);
    }

    // What a tap hands back in picker mode: the cached record itself.
    void pickedRecords()
    {
        const CacheManagerStruct cache = sampleMenu();
        const Side side = MenuManagmentModel::productSide(cache, categoryOf(cache, QStringLiteral("c1")),
                                                          std::nullopt, false);
        QCOMPARE(side.products.first().lines.first().variant, cache.productVariants().at(2)); // v3, not v4
        const Side sub = MenuManagmentModel::productSide(cache, std::nullopt,
                                                         subcategoryOf(cache, QStringLiteral("s1")), false);
        QCOMPARE(sub.products.first().lines.first().variant, cache.productVariants().at(0));
        // In editing mode a product without a cached variant has nothing to hand back.
        const Side editing = MenuManagmentModel::productSide(cache, categoryOf(cache, QStringLiteral("c1")),
                                                             std::nullopt, true);
        QVERIFY(!editing.products.at(4).lines.first().variant);
    }

    // The selection is one of the two, kept as tapped while the cache changes.
    void selection()
    {
        MenuFixture fixture;
        fixture.setMenu(sampleMenu());
        MenuManagmentModel model(fixture.session, true);
        QSignalSpy changed(&model, &MenuManagmentModel::selectionChanged);
        const CacheManagerStruct cache = sampleMenu();
        model.selectCategory(*categoryOf(cache, QStringLiteral("c1")));
        QCOMPARE(model.selectedCategoryId(), std::optional<QString>(QStringLiteral("c1")));
        QCOMPARE(model.selectedSubcategoryId(), std::nullopt);
        model.selectSubcategory(*subcategoryOf(cache, QStringLiteral("s1")));
        QCOMPARE(model.selectedCategoryId(), std::nullopt);
        QCOMPARE(model.selectedSubcategoryId(), std::optional<QString>(QStringLiteral("s1")));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(model.productSide().title, QStringLiteral("Gaseosas"));

        // Renamed and then deleted elsewhere: the title keeps the name as tapped, and whatever
        // products still carry the id are listed.
        CacheManagerStruct renamed = sampleMenu();
        QList<SubcategoriesStruct> subcategories = renamed.subcategories();
        subcategories[0].setSubcategoryName(QStringLiteral("Refrescos"));
        renamed.setSubcategories(subcategories);
        fixture.setMenu(renamed);
        QCOMPARE(model.productSide().title, QStringLiteral("Gaseosas"));
        QCOMPARE(treeTexts(model.categoryTree()).first(), QStringLiteral("Bebidas/Refrescos/Cervezas*"));
        renamed.setSubcategories({});
        fixture.setMenu(renamed);
        QCOMPARE(model.productSide().products.size(), 2);
    }
};

VELMORA_TEST(TestMenuDialogModel)
#include "tst_menu_dialog_model.moc"

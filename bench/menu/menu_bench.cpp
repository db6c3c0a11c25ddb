// Time to open the menu dialog over a large cached menu and to redraw it after a change of the
// cache, against the time to open the same dialog over an empty menu. The menu: 200 categories
// (two subcategories each), 1,000 products (half with variants) and 5,000 variants, in one
// branch. "Open" is from building the dialog to its first frame painted; "redraw" is from the
// application state's change notice to the frame painted again, with a category selected.
//
//   QT_QPA_PLATFORM=offscreen build-release/bench/menu/menu_bench [runs]
//
// Build it in a release folder for figures that mean something.

#include "app_state.h"
#include "backend/schema/structs/cache_manager_struct.h"
#include "backend/schema/structs/current_company_struct.h"
#include "kit/theme/app_fonts.h"
#include "kit/theme/app_style.h"
#include "kit/util/asset_paths.h"
#include "screens/menu/menu_category_item_widget.h"
#include "screens/menu/menu_management_widget.h"
#include "session/cv_session.h"
#include "state/secure_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kCategories = 200;
constexpr int kSubcategoriesPerCategory = 2;
constexpr int kProducts = 1000;
constexpr int kVariantsPerProduct = 5;
const QString kBranch = QStringLiteral("b1");

CacheManagerStruct largeMenu()
{
    QList<CategoriesStruct> categories;
    QList<SubcategoriesStruct> subcategories;
    QList<ProductsStruct> products;
    QList<ProductVariantsStruct> variants;
    for (int c = 0; c < kCategories; ++c) {
        const QString category = QStringLiteral("c%1").arg(c, 3, 10, QLatin1Char('0'));
        categories.append(
            CategoriesStruct({.categoryId = category,
                              .branchId = kBranch,
                              .categoryName = QStringLiteral("Categoría %1").arg(c, 3, 10, QLatin1Char('0')),
                              .isActive = c % 7 != 0}));
        for (int s = 0; s < kSubcategoriesPerCategory; ++s)
            subcategories.append(
                SubcategoriesStruct({.subcategoryId = QStringLiteral("%1-s%2").arg(category).arg(s),
                                     .categoryId = category,
                                     .subcategoryName = QStringLiteral("Subcategoría %1").arg(s),
                                     .isActive = true}));
    }
    for (int p = 0; p < kProducts; ++p) {
        const QString category = QStringLiteral("c%1").arg(p % kCategories, 3, 10, QLatin1Char('0'));
        const QString product = QStringLiteral("p%1").arg(p, 4, 10, QLatin1Char('0'));
        const bool underSubcategory = (p / kCategories) % 2 == 1;
        ProductsStruct row({.productId = product,
                            .branchId = kBranch,
                            .productName = QStringLiteral("Producto %1").arg(p, 4, 10, QLatin1Char('0')),
                            .hasVariants = p % 2 == 0,
                            .isActive = true});
        if (underSubcategory)
            row.setSubcategoryId(category + QStringLiteral("-s0"));
        else
            row.setCategoryId(category);
        products.append(row);
        for (int v = 0; v < kVariantsPerProduct; ++v) {
            const int number = p * kVariantsPerProduct + v;
            variants.append(ProductVariantsStruct({.productVariantId = QStringLiteral("v%1").arg(number),
                                                   .productId = product,
                                                   .productVariantName = QStringLiteral("Variante %1").arg(v),
                                                   .productVariantNumber = number,
                                                   .price = 1250.5 + number,
                                                   .isActive = v != 4}));
        }
    }
    CacheManagerStruct cache;
    cache.setCategories(categories);
    cache.setSubcategories(subcategories);
    cache.setProducts(products);
    cache.setProductVariants(variants);
    return cache;
}

// Wall-clock and the process's processor time of one measured step, in milliseconds. On a busy
// machine the processor time is the steadier figure.
struct Sample {
    double wall = 0;
    double cpu = 0;
};

class Stopwatch
{
public:
    Stopwatch()
    {
        m_wall.start();
        m_cpu = cpuNs();
    }
    Sample elapsed() const { return {m_wall.nsecsElapsed() / 1e6, (cpuNs() - m_cpu) / 1e6}; }

private:
    // The processor time the process has used so far (the C library reads it to the microsecond).
    static qint64 cpuNs() { return qint64(std::clock()) * (1000000000 / CLOCKS_PER_SEC); }
    QElapsedTimer m_wall;
    qint64 m_cpu = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Builds the dialog in a window of the application's size and waits for its first frame.
Sample timeOpen(CvSession &session, QWidget &window, MenuManagmentWidget **kept = nullptr)
{
    const Stopwatch timer;
    auto *dialog = new MenuManagmentWidget(session, true, &window);
    dialog->move(190, 20);
    dialog->show();
    QApplication::sendPostedEvents();
    dialog->repaint();
    const Sample ms = timer.elapsed();
    if (kept)
        *kept = dialog;
    else
        delete dialog;
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    // The dialog starts a synchronisation when it opens; with no backend here it only logs.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
    setAssetsDirectory(QStringLiteral(VELMORA_ASSETS_DIR));
    loadAppFonts(assetPath(QStringLiteral("fonts")));
    appStyle::install(application);

    QTemporaryDir folder;
    SecureStore store(folder.path(), SecureStore::KeySource::KeyFile);
    CvSession session(store);
    CurrentCompanyStruct current;
    current.setBranch(BranchesStruct({.branchId = kBranch}));
    session.appState().setCurrentCompany(current);

    QWidget window;
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();

    // Warm-up, so that fonts and the style are loaded before anything is timed.
    timeOpen(session, window);

    std::vector<Sample> empty;
    for (int i = 0; i < runs; ++i)
        empty.push_back(timeOpen(session, window));

    const CacheManagerStruct menu = largeMenu();
    session.appState().setCacheManager(menu);
    std::vector<Sample> open;
    for (int i = 0; i < runs; ++i)
        open.push_back(timeOpen(session, window));

    // Redraw: a category with products selected, then a change of the cache announced.
    MenuManagmentWidget *dialog = nullptr;
    timeOpen(session, window, &dialog);
    dialog->model()->selectCategory(menu.categories().at(1));
    QApplication::processEvents();
    std::vector<Sample> redraw;
    for (int i = 0; i < runs; ++i) {
        CacheManagerStruct changed = session.appState().cacheManager();
        QList<ProductVariantsStruct> variants = changed.productVariants();
        // A new price for a variant of the selected category, and one more category.
        variants[kVariantsPerProduct].setPrice(2000.0 + i);
        changed.setProductVariants(variants);
        QList<CategoriesStruct> categories = changed.categories();
        categories.append(CategoriesStruct({.categoryId = QStringLiteral("new%1").arg(i),
                                            .branchId = kBranch,
                                            .categoryName = QStringLiteral("Nueva %1").arg(i),
                                            .isActive = true}));
        changed.setCategories(categories);
        // Stored (and written to the secure store) before the clock starts: what is timed is
        // the dialog's answer to the change notice.
        session.appState().setCacheManager(changed);
        const Stopwatch timer;
        session.appState().update();
        QApplication::sendPostedEvents();
        dialog->repaint();
        redraw.push_back(timer.elapsed());
    }
    const qsizetype categoriesShown = dialog->categoryItems().size();
    delete dialog;

    const auto medians = [](const std::vector<Sample> &samples) {
        std::vector<double> wall;
        std::vector<double> cpu;
        for (const Sample &sample : samples) {
            wall.push_back(sample.wall);
            cpu.push_back(sample.cpu);
        }
        return Sample{median(wall), median(cpu)};
    };
    const Sample emptyMs = medians(empty);
    const Sample openMs = medians(open);
    const Sample redrawMs = medians(redraw);
    std::printf(
        "menu dialog, %d categories, %d subcategories, %d products, %d variants (median of %d runs)\n",
        kCategories, kCategories * kSubcategoriesPerCategory, kProducts, kProducts * kVariantsPerProduct,
        runs);
    std::printf("                          wall clock            processor time\n");
    std::printf("  empty dialog:          %8.2f ms            %8.2f ms\n", emptyMs.wall, emptyMs.cpu);
    std::printf("  open with the menu:    %8.2f ms (%5.1fx)    %8.2f ms (%5.1fx)\n", openMs.wall,
                openMs.wall / emptyMs.wall, openMs.cpu, openMs.cpu / emptyMs.cpu);
    std::printf("  redraw after a change: %8.2f ms (%5.2fx)    %8.2f ms (%5.2fx)\n", redrawMs.wall,
                redrawMs.wall / emptyMs.wall, redrawMs.cpu, redrawMs.cpu / emptyMs.cpu);
    std::printf("  (%lld categories drawn; ratios against the empty dialog)\n",
                static_cast<long long>(categoriesShown));
    return 0;
}

/*
 * Shows the menu dialog: a category tree beside, or in a narrow dialog above, the products of the
 * current selection. Presses on rows go to the model or open a record dialog, and in picker mode a
 * picked variant ends the dialog through finish(). Changes of the app state and of the selection
 * both lead to refresh(), which asks the model for fresh structures and compares them with the
 * ones last shown. Rows are kept by record id and refilled, so a refresh creates and deletes
 * widgets only for records that came or went. openAndWait wraps all this in an overlay and returns
 * the pick.
 */
#include "screens/menu/menu_management_widget.h"

#include "actions/cache_actions.h"
#include "app_state.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/ui_util/first_frame.h"
#include "kit/util/busy_action.h"
#include "kit/util/log_categories.h"
#include "screens/menu/crud_category_widget.h"
#include "screens/menu/crud_product_variant_widget.h"
#include "screens/menu/crud_product_widget.h"
#include "screens/menu/crud_subcategory_widget.h"
#include "screens/menu/menu_category_item_widget.h"
#include "screens/menu/menu_create_row_widget.h"
#include "screens/menu/menu_product_item_widget.h"
#include "session/cv_session.h"
#include "ui/shared/empty_list_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kMaxWidth = 900;
constexpr int kMaxHeight = 760;
constexpr int kWindowMargin = 24;

QString categoryKey(const MenuManagmentModel::CategoryEntry &entry, qsizetype index)
{
    const QString id = entry.category.categoryId();
    // A record without an id is keyed by its position, the third one as "#2", so several such
    // records still get separate rows.
    return id.isEmpty() ? QStringLiteral("#%1").arg(index) : id;
}

QString productKey(const MenuManagmentModel::ProductEntry &entry, qsizetype index)
{
    const QString id = entry.product.productId();
    return id.isEmpty() ? QStringLiteral("#%1").arg(index) : id;
}

// Puts `items` into `column` from position `first` on, in their order; rows already in place
// are not touched.
template <class Item> void placeInOrder(QVBoxLayout *column, int first, const QList<Item *> &items)
{
    // With A, B in place and B, A wanted, position 0 holds A, so B is taken out and inserted
    // there; A has then moved to position 1 and is left alone. Widgets behind the rows, such as a
    // create row and the stretch, are pushed down and stay last. Rows no longer wanted must be
    // deleted beforehand, or they would remain between the two groups.
    for (qsizetype i = 0; i < items.size(); ++i) {
        QLayoutItem *at = column->itemAt(first + int(i));
        if (at && at->widget() == items.at(i))
            continue;
        // Does nothing for a new row that is not in the column yet; insertWidget then also gives
        // that row its parent.
        column->removeWidget(items.at(i));
        column->insertWidget(first + int(i), items.at(i));
    }
}

QScrollArea *columnScroll(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the rows, not to the scrolling area around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The scroll area takes ownership of the content, which is why the callers create it without a
    // parent.
    scroll->setWidget(content);
    return scroll;
}

// Below this width the category tree stands above the products.
constexpr int kStackedBelow = 560;

} // namespace

MenuManagmentWidget::MenuManagmentWidget(CvSession &session, bool isEditing, QWidget *parent)
    : QFrame(parent), m_session(session), m_model(this, nullptr, session, isEditing)
{
    setObjectName(QStringLiteral("MenuManagmentWidget"));
    appStyle::setSurface(this, appStyle::Surface::card);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    m_title = new QLabel(QStringLiteral("Menú"), this);
    m_title->setObjectName(QStringLiteral("menuTitle"));
    appStyle::setText(m_title, appStyle::Text::headlineSmall);
    titleRow->addWidget(m_title, 1);
    CorvaneIconButton::Options closeLook;
    closeLook.size = 40;
    closeLook.borderRadius = 20;
    m_close = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("close"), 24),
        [this]() -> QCoro::Task<> {
            finish(std::nullopt);
            co_return;
        },
        closeLook, this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setAccessibleName(QStringLiteral("Cerrar"));
    CvModalOverlay::markAsTitleControl(m_close);
    titleRow->addWidget(m_close);
    column->addLayout(titleRow);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(12);
    m_columns = columns;

    // Left: the category tree and, in editing mode, "Crear Categoría".
    auto *tree = new QWidget;
    tree->setObjectName(QStringLiteral("categoryTree"));
    m_categoryColumn = new QVBoxLayout(tree);
    m_categoryColumn->setContentsMargins(0, 0, 8, 0);
    m_categoryColumn->setSpacing(2);
    if (isEditing) {
        m_createCategory = new MenuCreateRowWidget(
            QStringLiteral("Crear Categoría"), false, 0,
            [this] { openRecordDialog(CrudCategoryWidget::openAndWait(m_session, this, std::nullopt)); },
            tree);
        m_createCategory->button()->setObjectName(QStringLiteral("createCategoryButton"));
        // Added before any category row exists. refreshCategories inserts its rows from position
        // 0, so this row and the stretch stay beneath them.
        m_categoryColumn->addWidget(m_createCategory);
    }
    m_categoryColumn->addStretch(1);
    m_leftScroll = columnScroll(tree, this);
    columns->addWidget(m_leftScroll, 2);

    m_divider = new QFrame(this);
    m_divider->setFrameShape(QFrame::VLine);
    m_divider->setFrameShadow(QFrame::Plain);
    m_divider->setFixedWidth(1);
    columns->addWidget(m_divider);

    // Right: the choice's name, its products, the empty placeholder and "Crear Producto".
    auto *products = new QWidget;
    products->setObjectName(QStringLiteral("productList"));
    m_productColumn = new QVBoxLayout(products);
    m_productColumn->setContentsMargins(8, 0, 8, 0);
    m_productColumn->setSpacing(6);
    m_productTitle = new QLabel(products);
    m_productTitle->setObjectName(QStringLiteral("productTitle"));
    m_productTitle->setWordWrap(true);
    appStyle::setText(m_productTitle, appStyle::Text::titleMedium);
    // The title keeps position 0 and refreshProducts inserts rows from position 1, ahead of the
    // placeholder, the create row and the stretch.
    m_productColumn->addWidget(m_productTitle);
    m_emptyProducts = new EmptyListWidget(QStringLiteral("No hay productos"), QString(), products);
    m_emptyProducts->hide();
    m_productColumn->addWidget(m_emptyProducts);
    if (isEditing) {
        m_createProduct = new MenuCreateRowWidget(
            QStringLiteral("Crear Producto"), false, 0,
            [this] {
                // The ids are read at the press, not when the button is made, so the new product
                // goes with the selection of that moment. At most one of the two is set.
                CrudProductModel::Params params;
                params.categoryId = m_model->selectedCategoryId();
                params.subcategoryId = m_model->selectedSubcategoryId();
                openRecordDialog(CrudProductWidget::openAndWait(m_session, this, params,
                                                                MenuRecordForm::OutsidePress::keepsOpen));
            },
            products);
        m_createProduct->button()->setObjectName(QStringLiteral("createProductButton"));
        m_createProduct->hide();
        m_productColumn->addWidget(m_createProduct);
    }
    m_productColumn->addStretch(1);
    m_rightScroll = columnScroll(products, this);
    columns->addWidget(m_rightScroll, 3);
    column->addLayout(columns, 1);

    // The app state may report changes that have nothing to do with the menu; the comparisons in
    // refreshCategories and refreshProducts make those calls cheap.
    connect(&session.appState(), &CvAppState::changed, this, &MenuManagmentWidget::refresh);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &MenuManagmentWidget::applyTheme);
    connect(m_model.get(), &MenuManagmentModel::selectionChanged, this, &MenuManagmentWidget::refresh);
    applyTheme();
    refresh();
}

MenuManagmentWidget::~MenuManagmentWidget() = default;

void MenuManagmentWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A dialog too narrow for the tree beside the products (a phone's) shows the tree above them,
    // each as wide as the dialog, rather than cut both.
    const bool stacked = width() < kStackedBelow;
    const QBoxLayout::Direction direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // Most resizes keep the arrangement and end here. The layout starts out left to right with a
    // vertical divider, so a wide dialog needs no first switch.
    if (m_columns->direction() == direction)
        return;
    m_columns->setDirection(direction);
    m_divider->setFrameShape(stacked ? QFrame::HLine : QFrame::VLine);
    // setFixedWidth and setFixedHeight pin both the minimum and the maximum. Without lifting them,
    // a divider turned horizontal would stay one pixel wide as well as one pixel high.
    m_divider->setMinimumSize(0, 0);
    m_divider->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (stacked)
        m_divider->setFixedHeight(1);
    else
        m_divider->setFixedWidth(1);
    // Laid out at once, so that what the person presses next stands where it is drawn.
    if (layout())
        layout()->activate();
}

bool MenuManagmentWidget::isEditing() const
{
    return m_model->isEditing();
}

QCoro::Task<std::optional<ProductVariantsStruct>>
MenuManagmentWidget::openAndWait(CvSession &session, QWidget *parent, bool isEditing)
{
    auto *dialog = new MenuManagmentWidget(session, isEditing);
    auto *overlay = new CvModalOverlay(parent, dialog, CvModalOverlay::Placement::Centered, true);
    // Needs the overlay to exist, because fitToWindow looks for the host window through the parent
    // chain and leaves the size alone when the dialog has no parent.
    dialog->fitToWindow();
    // Shared between this coroutine and the slot, so the pick can be read after the overlay has
    // closed without touching the dialog. It stays empty if the overlay closes without the dialog
    // emitting finished.
    auto picked = std::make_shared<std::optional<ProductVariantsStruct>>();
    connect(dialog, &MenuManagmentWidget::finished, overlay, [dialog, overlay, picked] {
        *picked = dialog->result();
        overlay->finishWith(QVariant());
    });
    co_await CvModalOverlay::openAndWait(overlay);
    co_return std::optional<ProductVariantsStruct>(*picked);
}

void MenuManagmentWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Repeated at each show, since the host window may have another size by then; the part below
    // the guard runs for the first show only.
    fitToWindow();
    if (m_started)
        return;
    m_started = true;
    // After the first frame: one synchronisation, not waited for; its end redraws the dialog.
    startDetached(
        [](QPointer<MenuManagmentWidget> view) -> QCoro::Task<> {
            // The dialog may be destroyed during this wait. The view is therefore a QPointer,
            // checked afterwards, and it is passed as a parameter because a coroutine keeps its
            // parameters in its frame, whereas the lambda object and its captures are gone once
            // the call returns.
            co_await afterFirstFrame(view);
            if (!view)
                co_return;
            startDetached(view->m_model->synchronise(), "Menu synchronisation");
            view->refresh();
        }(this),
        "Menu dialog task");
}

void MenuManagmentWidget::fitToWindow()
{
    // The window the dialog is shown over: past the overlay that holds it, when there is one.
    QWidget *host = parentWidget();
    // Loops because a dialog may be opened from within another one: each overlay passed leads to
    // the widget it was opened over, until a window that is not an overlay is reached.
    while (host && qobject_cast<CvModalOverlay *>(host->window()))
        host = host->window()->parentWidget();
    if (!host)
        return;
    host = host->window();
    // A window of 800 x 600 gives 752 x 552, and one of 1280 x 900 gives the full 900 x 760. A
    // window narrower than 608 leaves less than 560, which makes resizeEvent stack the columns.
    setFixedSize(qMin(kMaxWidth, host->width() - 2 * kWindowMargin),
                 qMin(kMaxHeight, host->height() - 2 * kWindowMargin));
}

void MenuManagmentWidget::finish(std::optional<ProductVariantsStruct> picked)
{
    // The first ending wins: a close pressed after a pick, or a second pick, neither changes the
    // result nor emits again.
    if (m_finished)
        return;
    m_finished = true;
    // Stored before the signal, because the slot connected in openAndWait reads result() while the
    // signal is being emitted.
    m_result = std::move(picked);
    emit finished();
}

QString MenuManagmentWidget::productTitle() const
{
    return m_productTitle->text();
}

CvButtonWidget *MenuManagmentWidget::createCategoryButton() const
{
    return m_createCategory ? m_createCategory->button() : nullptr;
}

CvButtonWidget *MenuManagmentWidget::createProductButton() const
{
    // isHidden() tells whether the row itself was hidden, as it is without a selection. Unlike
    // isVisible(), it does not depend on the dialog already being on screen.
    return m_createProduct && !m_createProduct->isHidden() ? m_createProduct->button() : nullptr;
}

void MenuManagmentWidget::applyTheme()
{
    QPalette palette = m_divider->palette();
    // A plain QFrame line is drawn in the palette's WindowText colour, so that role carries the
    // divider's colour.
    palette.setColor(QPalette::WindowText, CorvaneTheme::of(this).alternate());
    m_divider->setPalette(palette);
    // The search is recursive, so it reaches the create rows inside both scroll areas.
    for (MenuCreateRowWidget *row : findChildren<MenuCreateRowWidget *>())
        row->refresh();
    update();
}

void MenuManagmentWidget::refresh()
{
    // The tab order comes last because it reads the row lists that the two calls before it
    // rebuild.
    refreshCategories();
    refreshProducts();
    orderTabStops();
}

void MenuManagmentWidget::orderTabStops()
{
    // A row made after the dialog opened stands at the end of the window's focus chain.
    QList<QWidget *> order;
    for (MenuCategoryItemWidget *item : std::as_const(m_categoryItems))
        order.append(item);
    if (CvButtonWidget *create = createCategoryButton())
        order.append(create);
    // A product row that takes no focus is left out, so that it does not become a link in the
    // chain.
    for (MenuProductItemWidget *item : std::as_const(m_productItems))
        if (item->focusPolicy() != Qt::NoFocus)
            order.append(item);
    // Included even while hidden: Tab skips a hidden widget, and the button already has its place
    // when a selection shows it.
    if (m_createProduct)
        order.append(m_createProduct->button());
    // Links neighbours pair by pair, A to B and then B to C. Pairs already adjacent are skipped,
    // so an unchanged list leaves the chain as it is.
    for (qsizetype i = 1; i < order.size(); ++i)
        if (order.at(i - 1)->nextInFocusChain() != order.at(i))
            QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

MenuCategoryItemWidget *MenuManagmentWidget::makeCategoryItem()
{
    // Made without a parent; placeInOrder hands the row to the column's widget. The connections
    // are made once per row, while setEntry may later give the row other data, so the handlers use
    // the records carried by the signals and capture none.
    auto *item = new MenuCategoryItemWidget(isEditing());
    // A press changes only the model. The product side follows through selectionChanged and
    // refresh().
    connect(item, &MenuCategoryItemWidget::categoryPressed, m_model.get(),
            &MenuManagmentModel::selectCategory);
    connect(item, &MenuCategoryItemWidget::subcategoryPressed, m_model.get(),
            &MenuManagmentModel::selectSubcategory);
    connect(item, &MenuCategoryItemWidget::categoryEditPressed, this,
            [this](const CategoriesStruct &category) {
                openRecordDialog(CrudCategoryWidget::openAndWait(m_session, this, category));
            });
    connect(item, &MenuCategoryItemWidget::createSubcategoryPressed, this, [this](const QString &categoryId) {
        openRecordDialog(CrudSubcategoryWidget::openAndWait(m_session, this, std::nullopt, categoryId));
    });
    connect(item, &MenuCategoryItemWidget::subcategoryEditPressed, this,
            [this](const SubcategoriesStruct &subcategory, const QString &categoryId) {
                openRecordDialog(
                    CrudSubcategoryWidget::openAndWait(m_session, this, subcategory, categoryId));
            });
    return item;
}

MenuProductItemWidget *MenuManagmentWidget::makeProductItem()
{
    auto *item = new MenuProductItemWidget(isEditing());
    // A pick ends the dialog at once with the variant that the signal carries.
    connect(item, &MenuProductItemWidget::variantPicked, this,
            [this](const ProductVariantsStruct &variant) { finish(variant); });
    connect(item, &MenuProductItemWidget::productEditPressed, this,
            [this](const ProductsStruct &product, const std::optional<ProductVariantsStruct> &variant) {
                // Unlike "Crear Producto", an edit also passes the product and the variant
                // reported by the row, which may be none. The ids are again those selected at the
                // moment of the press.
                CrudProductModel::Params params;
                params.product = product;
                params.categoryId = m_model->selectedCategoryId();
                params.subcategoryId = m_model->selectedSubcategoryId();
                params.productVariant = variant;
                openRecordDialog(CrudProductWidget::openAndWait(m_session, this, params,
                                                                MenuRecordForm::OutsidePress::closes));
            });
    connect(item, &MenuProductItemWidget::createVariantPressed, this, [this](const QString &productId) {
        openRecordDialog(CrudProductVariantWidget::openAndWait(m_session, this, std::nullopt, productId));
    });
    connect(item, &MenuProductItemWidget::variantEditPressed, this,
            [this](const ProductVariantsStruct &variant, const QString &productId) {
                openRecordDialog(CrudProductVariantWidget::openAndWait(m_session, this, variant, productId));
            });
    return item;
}

void MenuManagmentWidget::refreshCategories()
{
    const QList<MenuManagmentModel::CategoryEntry> tree = m_model->categoryTree();
    // Comparing whole entries, names and flags included, lets a renamed or deactivated record
    // through while an unchanged tree costs no widget work. With no rows shown the function simply
    // runs on, which is how the first fill happens.
    if (!m_categoryItems.isEmpty() && tree == m_shownTree)
        return;

    QList<MenuCategoryItemWidget *> items;
    QHash<QString, MenuCategoryItemWidget *> byId;
    items.reserve(tree.size());
    for (qsizetype i = 0; i < tree.size(); ++i) {
        const QString key = categoryKey(tree.at(i), i);
        // take() removes each row that is reused, so what is left in the map afterwards has no
        // record any more. With A, B, C shown and A, C, D wanted, A and C are reused, D is made
        // and B is left over for deletion.
        MenuCategoryItemWidget *item = m_categoryById.take(key);
        if (!item)
            item = makeCategoryItem();
        item->setEntry(tree.at(i));
        items.append(item);
        byId.insert(key, item);
    }
    // Rows whose category is gone.
    qDeleteAll(m_categoryById);
    // Comes after the deletion, which also takes the old rows out of the layout, so the positions
    // counted here hold no leftovers.
    placeInOrder(m_categoryColumn, 0, items);
    m_categoryItems = items;
    // The old map still holds pointers to the rows just deleted, so it has to be replaced before
    // anything looks into it again.
    m_categoryById = byId;
    m_shownTree = tree;
}

void MenuManagmentWidget::refreshProducts()
{
    const MenuManagmentModel::ProductSide side = m_model->productSide();
    // m_shownSide is empty until the first pass, so that pass always sets the title and the
    // visibility below, even when nothing is selected.
    if (m_shownSide && side == *m_shownSide)
        return;

    m_productTitle->setText(side.title);
    // Both flags are needed: without a selection `empty` is false and the title alone asks for a
    // choice. If a selection has only products hidden in picker mode, `empty` is false too and no
    // placeholder shows.
    m_emptyProducts->setVisible(side.listed && side.empty);
    if (m_createProduct)
        m_createProduct->setVisible(side.listed);

    QList<MenuProductItemWidget *> items;
    QHash<QString, MenuProductItemWidget *> byId;
    for (qsizetype i = 0; i < side.products.size(); ++i) {
        const QString key = productKey(side.products.at(i), i);
        MenuProductItemWidget *item = m_productById.take(key);
        if (!item)
            item = makeProductItem();
        item->setEntry(side.products.at(i));
        items.append(item);
        byId.insert(key, item);
    }
    // The same scheme as for the categories: rows not taken above belong to products outside the
    // new list, for instance those of the previous selection.
    qDeleteAll(m_productById);
    // Below the title.
    placeInOrder(m_productColumn, 1, items);
    m_productItems = items;
    m_productById = byId;
    m_shownSide = side;
}

void MenuManagmentWidget::openRecordDialog(QCoro::Task<> entry)
{
    // The task is moved in and runs on by itself, so the press handler returns while the record
    // dialog is still open. Nothing is refreshed here when it ends; changed records arrive through
    // CvAppState::changed.
    startDetached(std::move(entry), "Menu dialog task");
}

// Gets the presses that no child widget has accepted. QWidget's own handler ignores them, which
// would pass them on to the parent.
void MenuManagmentWidget::mousePressEvent(QMouseEvent *event)
{
    // A press inside is this view's: it never reaches the overlay behind, which would take it
    // for a press outside the dialog.
    event->accept();
}

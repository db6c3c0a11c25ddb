#pragma once

#include "backend/schema/structs/product_variants_struct.h"
#include "screens/menu/menu_management_model.h"

#include <QCoroTask>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>

#include <memory>

#include <optional>

class CorvaneIconButton;
class CvButtonWidget;
class CvSession;
class EmptyListWidget;
class MenuCategoryItemWidget;
class MenuCreateRowWidget;
class MenuProductItemWidget;
class QBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The menu dialog: the current branch's categories with their subcategories on the left (above,
// in a dialog narrower than 560), the products of the chosen category or subcategory with their
// variants on the right (below), all read
// from the cached lists and drawn again whenever the application state changes. In editing mode
// it opens the record dialogs of each row; in picker mode a press on a sellable line closes it
// with that line's cached variant. The keyboard starts on the tree's first row and reaches every
// row, pencil and button with Tab, the close control last.
class MenuManagmentWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuManagmentWidget)

public:
    MenuManagmentWidget(CvSession &session, bool isEditing, QWidget *parent = nullptr);
    ~MenuManagmentWidget() override;

    // Shows the dialog centred over `parent`'s window and waits until it closes: in picker mode
    // with the picked variant, otherwise (and when closed without a pick) with none.
    static QCoro::Task<std::optional<ProductVariantsStruct>> openAndWait(CvSession &session, QWidget *parent,
                                                                         bool isEditing);

    MenuManagmentModel *model() const { return m_model.get(); }
    bool isEditing() const;
    // What the dialog hands back once it has finished.
    const std::optional<ProductVariantsStruct> &result() const { return m_result; }

    void refresh();

    // The drawn parts, for the tests and the benchmark.
    QList<MenuCategoryItemWidget *> categoryItems() const { return m_categoryItems; }
    QList<MenuProductItemWidget *> productItems() const { return m_productItems; }
    QString productTitle() const;
    EmptyListWidget *emptyProducts() const { return m_emptyProducts; }
    CvButtonWidget *createCategoryButton() const;
    CvButtonWidget *createProductButton() const;
    CorvaneIconButton *closeButton() const { return m_close; }

signals:
    // The dialog is done: its caller closes it and reads `result`.
    void finished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void finish(std::optional<ProductVariantsStruct> picked);
    void refreshCategories();
    void refreshProducts();
    // Tab goes down the tree, then "Crear Categoría", the products and "Crear Producto", whenever
    // each row was made.
    void orderTabStops();
    void applyTheme();
    void fitToWindow();
    MenuCategoryItemWidget *makeCategoryItem();
    MenuProductItemWidget *makeProductItem();
    // Starts a record dialog's entry, over this dialog; it neither waits for it nor reads it.
    void openRecordDialog(QCoro::Task<> entry);

    CvSession &m_session;
    ModelHolder<MenuManagmentModel> m_model;
    std::optional<ProductVariantsStruct> m_result;
    bool m_started = false;
    bool m_finished = false;

    QLabel *m_title;
    CorvaneIconButton *m_close;
    QBoxLayout *m_columns;
    QScrollArea *m_leftScroll;
    QScrollArea *m_rightScroll;
    QFrame *m_divider;
    QVBoxLayout *m_categoryColumn;
    QVBoxLayout *m_productColumn;
    QLabel *m_productTitle;
    EmptyListWidget *m_emptyProducts;
    MenuCreateRowWidget *m_createCategory = nullptr;
    MenuCreateRowWidget *m_createProduct = nullptr;

    QList<MenuManagmentModel::CategoryEntry> m_shownTree;
    std::optional<MenuManagmentModel::ProductSide> m_shownSide;
    QList<MenuCategoryItemWidget *> m_categoryItems;
    QHash<QString, MenuCategoryItemWidget *> m_categoryById;
    QList<MenuProductItemWidget *> m_productItems;
    QHash<QString, MenuProductItemWidget *> m_productById;
};

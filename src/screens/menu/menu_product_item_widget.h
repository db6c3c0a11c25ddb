#pragma once

#include "screens/menu/menu_line_painter.h"
#include "screens/menu/menu_management_model.h"
#include "screens/menu/menu_stops_widget.h"

#include <QList>
#include <QWidget>

// A product of the menu dialog's right column. With variants: a bordered, unfoldable panel
// (unfolded at first) whose header is the product's name and whose body lists its variants and,
// in editing mode, ends with "Crear Variante"; a press on the header folds it. Without variants:
// the one line of its first cached variant. In picker mode a press on a sellable line picks it.
// The keyboard reaches with Tab whatever a press acts on (the header, each sellable line, each
// pencil, the create button), and Enter or Space does what a press there does; the accessible
// name says where it stands. An item with nothing to act on takes no keyboard.
class MenuProductItemWidget final : public MenuStopsWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuProductItemWidget)

public:
    MenuProductItemWidget(bool isEditing, QWidget *parent = nullptr);

    void setEntry(const MenuManagmentModel::ProductEntry &entry);
    const MenuManagmentModel::ProductEntry &entry() const { return m_entry; }

    bool isUnfolded() const { return m_unfolded; }
    void setUnfolded(bool unfolded);

    // What is drawn: the header (with variants only) and the lines.
    bool hasHeader() const { return m_entry.hasVariants; }
    const MenuLine &headerLine() const { return m_header; }
    const QList<MenuLine> &lines() const { return m_lines; }
    bool hasCreateLine() const { return m_isEditing && m_entry.hasVariants; }
    // Where it is drawn: the header (index -1) or a line, its pencil, the create button.
    QRect lineRect(int index) const override;
    QRect pencilRect(int index) const override;
    QRect createButtonRect() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Picker mode: a sellable line was pressed.
    void variantPicked(const ProductVariantsStruct &variant);
    // The product's pencil: the product, and for a product without variants its first variant.
    void productEditPressed(const ProductsStruct &product,
                            const std::optional<ProductVariantsStruct> &variant);
    void variantEditPressed(const ProductVariantsStruct &variant, const QString &productId);
    void createVariantPressed(const QString &productId);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Hit {
        int index = -2;
        menuLine::Part part = menuLine::Part::none;

        bool operator==(const Hit &) const = default;
    };
    Hit hitAt(const QPoint &point) const;
    // What a press on `hit` does.
    void act(const Hit &hit);
    MenuLine createLine() const;
    int panelHeight() const;
    int padding() const;
    // The keyboard's stops as the item now stands, where each is drawn and what it is called.
    QList<menuLine::Stop> stops() const override;
    QString lineName(int index) const override;
    QString createName() const override { return createLine().text; }
    void actOn(const menuLine::Stop &stop) override;

    const bool m_isEditing;
    MenuManagmentModel::ProductEntry m_entry;
    bool m_shown = false;
    bool m_unfolded = true;
    MenuLine m_header;
    QList<MenuLine> m_lines;
    Hit m_hover;
};

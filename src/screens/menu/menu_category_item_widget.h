#pragma once

#include "screens/menu/menu_line_painter.h"
#include "screens/menu/menu_management_model.h"
#include "screens/menu/menu_stops_widget.h"

#include <QList>
#include <QWidget>

// A category of the menu dialog's tree: an unfoldable panel (unfolded at first) whose header is
// the category's line and whose body lists its subcategories and, in editing mode, ends with
// "Crear Sub-Categoría". A press on a line selects that category or subcategory; the chevron at
// the header's end folds and unfolds the body; the pencils open the record dialogs. The keyboard
// reaches each of these in turn with Tab (the header, its pencil, the chevron, each subcategory
// and its pencil, the create button), and Enter or Space does what a press there does; the
// accessible name says where it stands.
class MenuCategoryItemWidget final : public MenuStopsWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuCategoryItemWidget)

public:
    MenuCategoryItemWidget(bool isEditing, QWidget *parent = nullptr);

    // Shows the entry; nothing is redrawn when it did not change.
    void setEntry(const MenuManagmentModel::CategoryEntry &entry);
    const MenuManagmentModel::CategoryEntry &entry() const { return m_entry; }

    bool isUnfolded() const { return m_unfolded; }
    void setUnfolded(bool unfolded);

    // What is drawn.
    const MenuLine &headerLine() const { return m_header; }
    const QList<MenuLine> &subcategoryLines() const { return m_lines; }
    bool hasCreateLine() const { return m_isEditing; }
    // Where it is drawn, in this widget's coordinates: the header (index -1) or a subcategory
    // line, its pencil, the fold control and the create button (empty while folded).
    QRect lineRect(int index) const override;
    QRect pencilRect(int index) const override;
    QRect foldRect() const;
    QRect createButtonRect() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void categoryPressed(const CategoriesStruct &category);
    void categoryEditPressed(const CategoriesStruct &category);
    void subcategoryPressed(const SubcategoriesStruct &subcategory);
    void subcategoryEditPressed(const SubcategoriesStruct &subcategory, const QString &categoryId);
    void createSubcategoryPressed(const QString &categoryId);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // A place in the panel: -1 the header, 0… a subcategory line, the line count the create line.
    struct Hit {
        int index = -2;
        menuLine::Part part = menuLine::Part::none;
        bool fold = false;

        bool operator==(const Hit &) const = default;
    };
    Hit hitAt(const QPoint &point) const;
    // What a press on `hit` does.
    void act(const Hit &hit);
    MenuLine createLine() const;
    int panelHeight() const;
    // The keyboard's stops as the panel now stands, where each is drawn and what it is called.
    QList<menuLine::Stop> stops() const override;
    QRect stopRect(const menuLine::Stop &stop) const override;
    QString stopName(const menuLine::Stop &stop) const override;
    QString lineName(int index) const override;
    QString createName() const override { return createLine().text; }
    void actOn(const menuLine::Stop &stop) override;

    const bool m_isEditing;
    MenuManagmentModel::CategoryEntry m_entry;
    bool m_shown = false;
    bool m_unfolded = true;
    MenuLine m_header;
    QList<MenuLine> m_lines;
    Hit m_hover;
};

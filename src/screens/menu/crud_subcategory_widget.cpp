/*
 * Lays out the subcategory form and opens it in the frame shared by the record dialogs. The
 * constructor passes the row and the category id to the model, then adds the name, the description
 * and the active switch. The static opener treats a given row as an edit and an absent one as a
 * new subcategory, and completes when the frame has closed.
 */
#include "screens/menu/crud_subcategory_widget.h"

#include "backend/schema/util/text_bounds.h"
CrudSubcategoryWidget::CrudSubcategoryWidget(CvSession &session,
                                             std::optional<SubcategoriesStruct> subcategory,
                                             QString categoryId, QWidget *parent)
    : MenuRecordForm("CrudSubcategoryWidget", parent),
      m_model(this, nullptr, session, std::move(subcategory), std::move(categoryId))
{
    addNameAndDescription(
        model(), QStringLiteral("Subcategoría"), CrudSubcategoryModel::textController1Validator,
        textBounds::of("SUBCATEGORIES", "subcategory_name"), textBounds::of("SUBCATEGORIES", "description"));
    addActiveSwitch(model());
}

CrudSubcategoryWidget::~CrudSubcategoryWidget() = default;

QCoro::Task<> CrudSubcategoryWidget::openAndWait(CvSession &session, QWidget *parent,
                                                 std::optional<SubcategoriesStruct> subcategory,
                                                 QString categoryId)
{
    const bool editing = subcategory.has_value();
    const Texts texts{QStringLiteral("Subcategoría"), QStringLiteral("Eliminar Subcategoría")};
    // Unlike the variant dialog, this one stays open on a press outside it.
    co_await openOf<CrudSubcategoryWidget>(session, parent, editing, texts, OutsidePress::keepsOpen,
                                           std::move(subcategory), std::move(categoryId));
}

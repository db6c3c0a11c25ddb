/*
 * Lays out the sector dialog: name, description and a note, plus the button to the table map when
 * the sector already exists. The fields write straight into the controllers of the model, so
 * save() has only to validate the name before the model sends it. The map button bypasses save()
 * and calls the model directly. openAndWait() derives the frame's titles and buttons from whether
 * a sector was given.
 */
#include "screens/branch_setup/crud_sector_widget.h"

#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/record_dialog_frame.h"

#include <QLabel>
#include <QVBoxLayout>

CrudSectorWidget::CrudSectorWidget(CvSession &session, std::optional<SectorsStruct> sector, QWidget *parent)
    : QWidget(parent), m_model(this, nullptr, session, std::move(sector))
{
    setObjectName(QStringLiteral("CrudSectorWidget"));
    // A press that hits no control takes the keyboard focus away from the fields.
    setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    CorvaneTextField::Options name;
    name.label = QStringLiteral("Nombre");
    name.hint = QStringLiteral("Ingrese un nombre para el sector...");
    name.validator = CrudSectorModel::textController1Validator;
    name.bound = textBounds::of("SECTORS", "sector_name");
    m_name = new CorvaneTextField(&m_model->nameController, name, this);
    m_name->setObjectName(QStringLiteral("nameField"));
    column->addWidget(m_name);

    m_description = formKit::descriptionField(this, &m_model->descriptionController,
                                              textBounds::of("SECTORS", "description"),
                                              QStringLiteral("Ingrese un descripción para el sector..."), 5);
    column->addWidget(m_description);
    // The description field must exist by now, as the link goes to the input inside it.
    m_name->setNext(m_description->input());

    // Asked of the model, because the `sector` parameter has already been moved into it by the
    // initializer list.
    const bool editing = m_model->isEditing();
    m_note = controlKit::label(
        this, appStyle::Text::bodySmall, appStyle::Tone::secondaryText,
        editing ? QStringLiteral("Los cambios al editar el mapa de mesas se guardan de manera automatica.")
                : QStringLiteral("Luego de crear el sector podrás editar el mapa de mesas."));
    m_note->setObjectName(QStringLiteral("sectorNote"));
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setWordWrap(true);
    if (editing) {
        // The note belongs to the button under it.
        auto *mapBlock = new QVBoxLayout;
        // A tighter gap than the column's: 3 between note and button, against 12 between the other
        // blocks. A layout of its own is needed for that.
        mapBlock->setSpacing(3);
        mapBlock->addWidget(m_note);
        // The handler captures the model pointer and not the widget, and it returns the task of
        // openTableMap(), so the button receives the running operation and not just a click.
        CrudSectorModel *model = m_model.get();
        m_tableMap = controlKit::outlinedButton(this, QStringLiteral("Editar mapa de mesas"),
                                                [model] { return model->openTableMap(); });
        m_tableMap->setObjectName(QStringLiteral("tableMapButton"));
        mapBlock->addWidget(m_tableMap);
        column->addLayout(mapBlock);
    } else {
        // No button is made in this mode, so `m_tableMap` keeps its null and tableMapButton()
        // returns null.
        column->addWidget(m_note);
    }
}

CrudSectorWidget::~CrudSectorWidget() = default;

// An invalid name stops here. In create mode the model's save() may stay pending long after the
// write, until the dialog of the new sector has closed, and this call waits with it.
QCoro::Task<bool> CrudSectorWidget::save()
{
    if (!m_name->validate())
        co_return false;
    co_return co_await m_model->save();
}

QCoro::Task<> CrudSectorWidget::openAndWait(CvSession &session, QWidget *parent,
                                            std::optional<SectorsStruct> sector)
{
    const bool editing = sector.has_value();
    const RecordDialogFrame::Options look =
        RecordDialogFrame::Texts{.createTitle = QStringLiteral("Crear Sector"),
                                 .editTitle = QStringLiteral("Editar Sector"),
                                 .createButton = QStringLiteral("Crear sector")}
            .options(editing);
    const auto deleteButton =
        RecordDialogFrame::DeleteButton::inEditMode(editing, QStringLiteral("Eliminar sector"));
    // The sector is given away here, so anything that depends on it has to be worked out above.
    co_await RecordDialogFrame::openView<CrudSectorWidget>(session, parent, look, deleteButton,
                                                           std::move(sector));
}

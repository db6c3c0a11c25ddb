#include "custom_dialogs/crud/crud_sector/crud_sector_widget.h"

#include "corvane/controls/corvane_text_field.h"
#include "corvane/cv_button_widget.h"
#include "corvane/theme/app_style.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/record_dialog_frame.h"

#include <QLabel>
#include <QPointer>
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
    m_name = new CorvaneTextField(&m_model->nameController, name, this);
    m_name->setObjectName(QStringLiteral("nameField"));
    column->addWidget(m_name);

    CorvaneTextField::Options description;
    description.label = QStringLiteral("Descripción (Opcional)");
    description.hint = QStringLiteral("Ingrese un descripción para el sector...");
    description.mode = CorvaneTextField::Mode::MultiLine;
    description.lines = 2;
    description.maxLines = 5;
    m_description = new CorvaneTextField(&m_model->descriptionController, description, this);
    m_description->setObjectName(QStringLiteral("descriptionField"));
    column->addWidget(m_description);
    m_name->setNext(m_description->input());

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
        mapBlock->setSpacing(3);
        mapBlock->addWidget(m_note);
        CrudSectorModel *model = m_model.get();
        m_tableMap = controlKit::outlinedButton(this, QStringLiteral("Editar mapa de mesas"),
                                                [model] { return model->openTableMap(); });
        m_tableMap->setObjectName(QStringLiteral("tableMapButton"));
        mapBlock->addWidget(m_tableMap);
        column->addLayout(mapBlock);
    } else {
        column->addWidget(m_note);
    }
}

CrudSectorWidget::~CrudSectorWidget() = default;

QCoro::Task<bool> CrudSectorWidget::save()
{
    if (!m_name->validate())
        co_return false;
    co_return co_await m_model->save();
}

RecordDialogFrame *CrudSectorWidget::dialog(CvSession &session, std::optional<SectorsStruct> sector)
{
    const bool editing = sector.has_value();
    auto *fields = new CrudSectorWidget(session, std::move(sector));
    QPointer<CrudSectorWidget> view(fields);
    RecordDialogFrame::Options look;
    look.title = editing ? QStringLiteral("Editar Sector") : QStringLiteral("Crear Sector");
    look.mainButtonText = editing ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear sector");
    look.save = [view]() -> QCoro::Task<bool> {
        if (!view)
            co_return false;
        co_return co_await view->save();
    };
    if (editing) {
        look.deleteButtonText = QStringLiteral("Eliminar sector");
        look.remove = [view]() -> QCoro::Task<bool> {
            if (!view)
                co_return false;
            co_return co_await view->model()->remove();
        };
    }
    look.isDirty = [view] { return view && view->model()->isDirty(); };
    return new RecordDialogFrame(session, fields, look);
}

QCoro::Task<> CrudSectorWidget::openAndWait(CvSession &session, QWidget *parent,
                                            std::optional<SectorsStruct> sector)
{
    RecordDialogFrame *frame = dialog(session, std::move(sector));
    co_await RecordDialogFrame::openAndWait(parent, frame);
}

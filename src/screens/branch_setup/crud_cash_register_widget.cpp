/*
 * Builds the fields of the cash register dialog over a model that holds the typed values and does
 * the write. Whether a register was passed in decides, at construction, if the sector is a fixed
 * line or a drop-down. The sector's name or choices are read again from the model on every change
 * of the app state. openAndWait() picks the frame's texts by the same test and passes the register
 * on to the dialog frame, and save() checks the input before it hands over to the model.
 */
#include "screens/branch_setup/crud_cash_register_widget.h"

#include "app_state.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/theme/app_style.h"
#include "session/cv_session.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/record_dialog_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CrudCashRegisterWidget::CrudCashRegisterWidget(CvSession &session,
                                               std::optional<CashRegistersStruct> cashRegister,
                                               QWidget *parent)
    : QWidget(parent), m_model(this, nullptr, session, std::move(cashRegister))
{
    setObjectName(QStringLiteral("CrudCashRegisterWidget"));
    // A press that hits no control takes the keyboard focus away from the fields.
    setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Just one of `m_sectorLine` and `m_sectors` is created here. The other stays null for the
    // widget's whole life, and refresh() relies on that to tell the modes apart.
    if (m_model->isEditing()) {
        auto *row = new QHBoxLayout;
        m_sectorLine = controlKit::label(this, appStyle::Text::bodyLarge, appStyle::Tone::primaryText);
        m_sectorLine->setObjectName(QStringLiteral("sectorLine"));
        row->addWidget(m_sectorLine, 1);
        QLabel *info = appStyle::iconLabel(QStringLiteral("info"), 20, appStyle::Tone::secondaryText, this);
        info->setObjectName(QStringLiteral("sectorInfo"));
        info->setToolTip(
            QStringLiteral("No es posible modificar el sector asociado a esta caja. Sin embargo, puedes "
                           "generar una nueva caja y eliminar la caja actual si no está en uso."));
        row->addWidget(info);
        column->addLayout(row);
    } else {
        // The choices start out empty. The refresh() call at the end of the constructor fills
        // them, so this block need not know where the sectors come from.
        m_sectors = formKit::dropDown(this, &m_model->sectorController, {}, {},
                                      QStringLiteral("Seleccione un sector"), {});
        m_sectors->setObjectName(QStringLiteral("sectorDropDown"));
        column->addWidget(m_sectors);
    }

    CorvaneTextField::Options name;
    name.label = QStringLiteral("Nombre de la Caja");
    name.hint = QStringLiteral("Ingrese un nombre...");
    name.validator = CrudCashRegisterModel::nameRule;
    name.bound = textBounds::of("CASH_REGISTERS", "cash_register_name");
    m_name = new CorvaneTextField(&m_model->nameController, name, this);
    m_name->setObjectName(QStringLiteral("nameField"));
    column->addWidget(m_name);

    m_description = formKit::descriptionField(this, &m_model->descriptionController,
                                              textBounds::of("CASH_REGISTERS", "description"));
    column->addWidget(m_description);
    m_name->setNext(m_description->input());

    // The signal reports later changes only, so refresh() also runs once by hand to fill the
    // sector part. Both come last because refresh() works on the controls created above. With
    // `this` as the receiver, Qt drops the connection when the widget is destroyed.
    connect(&session.appState(), &CvAppState::changed, this, &CrudCashRegisterWidget::refresh);
    refresh();
}

CrudCashRegisterWidget::~CrudCashRegisterWidget() = default;

void CrudCashRegisterWidget::refresh()
{
    if (m_sectorLine)
        m_sectorLine->setText(QStringLiteral("Sector: ") + m_model->sectorName());
    if (m_sectors)
        m_sectors->setChoices(
            choicesOf(m_model->sectorOptions(), &SectorsStruct::sectorId, &SectorsStruct::sectorName));
}

// In create mode a sector that is none and one that is an empty string count the same. Either way
// the model's save() runs at once and the name field is not validated, so no field error appears
// beside the sector message. In edit mode the sector is not looked at and the name check comes
// first.
QCoro::Task<bool> CrudCashRegisterWidget::save()
{
    // The sector comes first: without it only its dialog shows.
    if (!m_model->isEditing() && m_model->sectorController.value().value_or(QString()).isEmpty())
        co_return co_await m_model->save();
    if (!m_name->validate())
        co_return false;
    co_return co_await m_model->save();
}

QCoro::Task<> CrudCashRegisterWidget::openAndWait(CvSession &session, QWidget *parent,
                                                  std::optional<CashRegistersStruct> cashRegister)
{
    // Read before the register is moved into the view below; the titles and the delete button both
    // depend on it.
    const bool editing = cashRegister.has_value();
    const RecordDialogFrame::Options look =
        RecordDialogFrame::Texts{.createTitle = QStringLiteral("Crear Caja"),
                                 .editTitle = QStringLiteral("Editar Caja"),
                                 .createButton = QStringLiteral("Crear Caja")}
            .options(editing);
    const auto deleteButton =
        RecordDialogFrame::DeleteButton::inEditMode(editing, QStringLiteral("Eliminar"));
    co_await RecordDialogFrame::openView<CrudCashRegisterWidget>(session, parent, look, deleteButton,
                                                                 std::move(cashRegister));
}

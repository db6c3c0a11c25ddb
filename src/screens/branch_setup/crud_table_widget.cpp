/*
 * Shows a single number field over CrudTableModel and places it in a record dialog. The field
 * writes into the model's controller, and save() passes through the field's validation before the
 * model sends anything.
 */
#include "screens/branch_setup/crud_table_widget.h"

#include "kit/controls/corvane_text_field.h"
#include "ui/shared/record_dialog_frame.h"

#include <QVBoxLayout>

CrudTableWidget::CrudTableWidget(CvSession &session, TablesStruct table, QWidget *parent)
    : QWidget(parent), m_model(this, nullptr, session, std::move(table))
{
    setObjectName(QStringLiteral("CrudTableWidget"));
    // A press that hits no control takes the keyboard focus away from the field.
    setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    CorvaneTextField::Options number;
    number.label = QStringLiteral("Número");
    number.hint = QStringLiteral("Ingrese un número...");
    number.mode = CorvaneTextField::Mode::Digits;
    // The validator and the bound both come from the model, so the field and the model's own check
    // in save() apply the same limits.
    number.validator = CrudTableModel::textController1Validator;
    number.number = CrudTableModel::numberBound;
    m_number = new CorvaneTextField(&m_model->numberController, number, this);
    m_number->setObjectName(QStringLiteral("numberField"));
    column->addWidget(m_number);
}

CrudTableWidget::~CrudTableWidget() = default;

QCoro::Task<bool> CrudTableWidget::save()
{
    // A refused number ends here with false, before any request is made.
    if (!m_number->validate())
        co_return false;
    co_return co_await m_model->save();
}

QCoro::Task<> CrudTableWidget::openAndWait(CvSession &session, QWidget *parent, TablesStruct table)
{
    const RecordDialogFrame::Options look{.title = QStringLiteral("Editar mesa"),
                                          .mainButtonText = QStringLiteral("Guardar cambios")};
    // The delete button is unconditional, since this dialog is only opened for a table that
    // exists.
    const RecordDialogFrame::DeleteButton deleteButton{.text = QStringLiteral("Eliminar mesa")};
    co_await RecordDialogFrame::openView<CrudTableWidget>(session, parent, look, deleteButton,
                                                          std::move(table));
}

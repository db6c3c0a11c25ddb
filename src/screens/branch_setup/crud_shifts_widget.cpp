/*
 * Lays out the shift form over CrudShiftsModel, which holds the values. The text fields edit the
 * model's controllers directly, while a press on a time box runs pickTime(), which hands the
 * picked time to the model; showTimes() redraws both boxes whenever the model signals
 * timesChanged. save() lets the name field validate before the model takes over, and openAndWait()
 * puts the form in a record dialog whose title and buttons depend on whether a shift was given.
 */
#include "screens/branch_setup/crud_shifts_widget.h"

#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_time_picker.h"
#include "kit/util/busy_action.h"
#include "screens/branch_setup/shift_time_box.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/record_dialog_frame.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The guarded pointer is a parameter, so the coroutine keeps its own copy; if the form is gone
// when the task runs, it does nothing.
QCoro::Task<> pickOf(QPointer<CrudShiftsWidget> view, CrudShiftsModel::Box box)
{
    if (view)
        co_await view->pickTime(box);
}

} // namespace

// The model is made before the body runs because the text fields below take pointers to its
// controllers.
CrudShiftsWidget::CrudShiftsWidget(CvSession &session, std::optional<ShiftsStruct> shift, QWidget *parent)
    : QWidget(parent), m_model(this, nullptr, session, std::move(shift)),
      m_start(new ShiftTimeBox(QStringLiteral("Hora de inicio"), this)),
      m_end(new ShiftTimeBox(QStringLiteral("Hora de cierre"), this))
{
    setObjectName(QStringLiteral("CrudShiftsWidget"));
    // A press that hits no control takes the keyboard focus away from the fields.
    setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    CorvaneTextField::Options name;
    name.label = QStringLiteral("Turno");
    name.hint = QStringLiteral("Ingrese un nombre...");
    name.validator = CrudShiftsModel::textController1Validator;
    name.bound = textBounds::of("SHIFTS", "shift_name");
    m_name = new CorvaneTextField(&m_model->nameController, name, this);
    m_name->setObjectName(QStringLiteral("nameField"));
    column->addWidget(m_name);

    m_description = formKit::descriptionField(this, &m_model->descriptionController,
                                              textBounds::of("SHIFTS", "description"));
    column->addWidget(m_description);
    m_name->setNext(m_description->input());

    auto *times = new QHBoxLayout;
    times->setSpacing(12);
    m_start->setObjectName(QStringLiteral("startTimeBox"));
    m_end->setObjectName(QStringLiteral("endTimeBox"));
    times->addWidget(m_start, 1);
    times->addWidget(m_end, 1);
    column->addLayout(times);

    const QPointer<CrudShiftsWidget> view(this);
    for (const auto box : {CrudShiftsModel::Box::start, CrudShiftsModel::Box::end})
        connect(box == CrudShiftsModel::Box::start ? m_start : m_end, &QAbstractButton::clicked, this,
                [this, view, box] {
                    runBusyAction(
                        this, [view, box] { return pickOf(view, box); }, [] {});
                });
    connect(m_model.get(), &CrudShiftsModel::timesChanged, this, &CrudShiftsWidget::showTimes);
    // The signal only reports later changes, so the boxes are filled once here: the stored times
    // for an existing shift, "--:--" for a new one.
    showTimes();
}

CrudShiftsWidget::~CrudShiftsWidget() = default;

void CrudShiftsWidget::showTimes()
{
    m_start->setTimeText(m_model->shownText(CrudShiftsModel::Box::start));
    m_end->setTimeText(m_model->shownText(CrudShiftsModel::Box::end));
}

QCoro::Task<> CrudShiftsWidget::pickTime(CrudShiftsModel::Box box)
{
    // The dialog can be destroyed while the picker is open, so members may be touched after the
    // await only if self is still set. A dismissed picker yields no time and leaves the model as
    // it was.
    QPointer<CrudShiftsWidget> self(this);
    CvTimePicker::Options options;
    options.initialTime = m_model->pickerStart(box);
    const std::optional<QTime> time = co_await CvTimePicker::pick(this, options);
    if (self && time)
        m_model->pick(box, *time);
}

QCoro::Task<bool> CrudShiftsWidget::save()
{
    // Only the name is checked here; the model asks for missing times itself.
    if (!m_name->validate())
        co_return false;
    co_return co_await m_model->save();
}

QCoro::Task<> CrudShiftsWidget::openAndWait(CvSession &session, QWidget *parent,
                                            std::optional<ShiftsStruct> shift)
{
    // This one flag picks the title and decides on the delete button, so a new shift never offers
    // to delete itself.
    const bool editing = shift.has_value();
    const RecordDialogFrame::Options look =
        RecordDialogFrame::Texts{.createTitle = QStringLiteral("Crear Turno"),
                                 .editTitle = QStringLiteral("Editar Turno"),
                                 .createButton = QStringLiteral("Crear Turno")}
            .options(editing);
    const auto deleteButton =
        RecordDialogFrame::DeleteButton::inEditMode(editing, QStringLiteral("Eliminar Turno"));
    co_await RecordDialogFrame::openView<CrudShiftsWidget>(session, parent, look, deleteButton,
                                                           std::move(shift));
}

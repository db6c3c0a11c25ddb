/*
 * Fills a settings card with one row per shift of the current branch and a button that creates
 * another. The constructor hands setupRowList::make the functions that key, open and draw a shift.
 * refresh then passes the cached shifts to those rows and shows the placeholder when there are
 * none.
 */
#include "screens/branch_setup/shifts_card.h"

#include "app_state.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "screens/branch_setup/branch_setup_cards_model.h"
#include "screens/branch_setup/crud_shifts_request.h"
#include "screens/branch_setup/setup_row_list.h"
#include "screens/branch_setup/setup_row_widget.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/empty_list_widget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The shift is taken by value so that the coroutine owns it across the wait. Without a shift the
// request stands for a new one.
QCoro::Task<> openShift(CvSession &session, std::optional<ShiftsStruct> shift)
{
    CrudShiftsRequest request{.shift = std::move(shift)};
    co_await session.requests().open(request);
}

void showShift(SetupRowWidget *row, const ShiftsStruct &shift)
{
    row->setTitle(shift.shiftName());
    row->setLines({shift.description()});
    // The labels make both texts non-empty, so this line is drawn even for a shift without times.
    row->setEnds(QStringLiteral("Hora de Inicio: ") + branchSetupCards::shiftTimeText(shift.startTime()),
                 QStringLiteral("Hora de Cierre: ") + branchSetupCards::shiftTimeText(shift.endTime()));
}

} // namespace

ShiftsCard::ShiftsCard(const SettingsCardContext &context, QWidget *parent)
    : SettingsCard(QStringLiteral("shiftsCard"), Frame::common, parent), m_session(context.session),
      m_empty(new EmptyListWidget(QStringLiteral("No hay turnos"), QString(), this))
{
    addTitle(QStringLiteral("Turnos"));
    QLabel *explanation =
        addText(QStringLiteral(
                    "En esta sección encontrará los turnos asociados a su compañía que luego podrá asociar "
                    "a una caja."),
                Qt::AlignHCenter);
    appStyle::setTone(explanation, appStyle::Tone::secondaryText);
    column()->addWidget(controlKit::divider(this));

    auto *list = new QVBoxLayout;
    list->setSpacing(6);
    list->addWidget(m_empty);
    column()->addLayout(list);
    m_rows = setupRowList::make<ShiftsStruct>(
        list, m_session, this,
        {.keyOf = [](const ShiftsStruct &shift) { return shift.shiftId(); },
         .cached = [](CvSession &session) { return session.appState().cacheManager().shifts(); },
         .open = openShift,
         .show = showShift,
         .lockedTooltip = QString()},
        1);

    // Copied as a pointer so that the opening function reaches the session without going through
    // the card.
    CvSession *session = &m_session;
    m_create = controlKit::outlinedButton(this, QStringLiteral("Crear turno"), [this, session] {
        return setupRowList::createThenFocus(
            this, [session] { return openShift(*session, std::nullopt); }, [this] { return rows(); });
    });
    m_create->setObjectName(QStringLiteral("createShiftButton"));
    column()->addWidget(m_create);
}

ShiftsCard::~ShiftsCard() = default;

// isHidden() is true for a card hidden on its own account, not for one whose parent is not on
// screen yet.
void ShiftsCard::refresh()
{
    // Hidden on the settings page: its list is not read there.
    if (isHidden())
        return;
    const QList<ShiftsStruct> shifts = branchSetupCards::branchShifts(m_session.appState());
    m_rows->setRecords(shifts);
    m_empty->setVisible(shifts.isEmpty());
}

void ShiftsCard::showEvent(QShowEvent *event)
{
    // Refreshes that came while the card was hidden were skipped, so it catches up when it is
    // shown. The card no longer counts as hidden at this point, so refresh does read.
    SettingsCard::showEvent(event);
    refresh();
}

QList<SetupRowWidget *> ShiftsCard::rows() const
{
    return m_rows->rows();
}

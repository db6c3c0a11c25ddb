/*
 * Lists the current branch's cash registers as one group widget per sector, with a button that
 * creates a register. refresh() hands only the sectors to a keyed list; the make and update
 * callbacks then look up each sector's registers in the same app state, so both levels are drawn
 * from one source. Creating goes through a screen request, after which the rows of the groups are
 * offered to the focus helper.
 */
#include "screens/branch_setup/cash_registers_card.h"

#include "app_state.h"
#include "kit/controls/keyed_row_list.h"
#include "kit/cv_button_widget.h"
#include "screens/branch_setup/branch_setup_cards_model.h"
#include "screens/branch_setup/cash_register_group_widget.h"
#include "screens/branch_setup/crud_cash_register_request.h"
#include "screens/branch_setup/setup_row_list.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/control_kit.h"

#include <QVBoxLayout>

namespace {

// Sent without a register, unlike the pencil's request, which carries the one to edit.
QCoro::Task<> createRegister(CvSession &session)
{
    CrudCashRegisterRequest request;
    co_await session.requests().open(request);
}

} // namespace

CashRegistersCard::CashRegistersCard(const SettingsCardContext &context, QWidget *parent)
    : SettingsCard(QStringLiteral("cashRegistersCard"), Frame::common, parent), m_session(context.session)
{
    addTitle(QStringLiteral("Cajas"));
    addText(QStringLiteral(
                "Estas son las cajas que van a asociarse a un sector (mesas, mostrador, simple o delivery)."),
            Qt::AlignHCenter);
    column()->addWidget(controlKit::divider(this));

    auto *list = new QVBoxLayout;
    list->setSpacing(12);
    column()->addLayout(list);
    // Both pointers are copied into callbacks that run long after the constructor has returned, so
    // the session must outlive the card.
    CvSession *session = &m_session;
    const CvAppState *state = &m_session.appState();
    m_groups = std::make_unique<Groups>(
        list,
        Groups::Options{
            .keyOf = [](const SectorsStruct &sector, int) { return sector.sectorId(); },
            .make =
                [this, session, state](const SectorsStruct &sector, int) {
                    // Filled as soon as it is made, so a new group is complete without relying on
                    // a later update call.
                    auto *group = new CashRegisterGroupWidget(*session, this);
                    group->setGroup(sector, branchSetupCards::sectorRegisters(*state, sector.sectorId()));
                    return group;
                },
            .update =
                [state](CashRegisterGroupWidget *group, const SectorsStruct &sector, int) {
                    group->setGroup(sector, branchSetupCards::sectorRegisters(*state, sector.sectorId()));
                }});

    m_create = controlKit::outlinedButton(this, QStringLiteral("Crear caja"), [this, session] {
        return setupRowList::createThenFocus(
            this, [session] { return createRegister(*session); },
            [this] {
                // Gathered when the helper asks, not when the button is built, so groups added
                // since then count too. Sectors with 2, 0 and 3 registers give five rows, in the
                // order of the groups.
                QList<SetupRowWidget *> all;
                for (CashRegisterGroupWidget *group : groups())
                    all << group->rows();
                return all;
            });
    });
    m_create->setObjectName(QStringLiteral("createCashRegisterButton"));
    column()->addWidget(m_create);
    // Must come after m_groups is made, since refresh() uses it at once.
    refresh();
}

CashRegistersCard::~CashRegistersCard() = default;

void CashRegistersCard::refresh()
{
    m_groups->setRecords(branchSetupCards::branchSectors(m_session.appState()));
}

QList<CashRegisterGroupWidget *> CashRegistersCard::groups() const
{
    return m_groups->rows();
}

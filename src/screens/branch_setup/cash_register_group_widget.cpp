/*
 * Shows one sector as a heading, its register rows or an empty notice, and a closing divider. The
 * constructor builds the fixed parts and a keyed row list whose callbacks say how a register is
 * identified, drawn and opened; setGroup() then supplies the data and can be called again with
 * newer records. Opening a register goes through the session's screen requests, so the widget
 * needs no knowledge of the dialog itself.
 */
#include "screens/branch_setup/cash_register_group_widget.h"

#include "app_state.h"
#include "screens/branch_setup/crud_cash_register_request.h"
#include "screens/branch_setup/setup_row_list.h"
#include "screens/branch_setup/setup_row_widget.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/empty_list_widget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The register is held by value in the coroutine's frame, so it stays valid during the wait even
// if the rows get new records; the session is only referenced and must outlive the call.
QCoro::Task<> openRegister(CvSession &session, std::optional<CashRegistersStruct> cashRegister)
{
    CrudCashRegisterRequest request{.cashRegister = std::move(cashRegister)};
    co_await session.requests().open(request);
}

void showRegister(SetupRowWidget *row, const CashRegistersStruct &cashRegister)
{
    row->setTitle(cashRegister.cashRegisterName());
    // An empty description gives an empty string instead of a label with nothing after it.
    row->setLines({cashRegister.description().isEmpty()
                       ? QString()
                       : QStringLiteral("Descripción: ") + cashRegister.description()});
}

} // namespace

CashRegisterGroupWidget::CashRegisterGroupWidget(CvSession &session, QWidget *parent)
    : QWidget(parent), m_session(session), m_name(controlKit::label(this, appStyle::Text::titleSmall)),
      m_empty(new EmptyListWidget(QStringLiteral("No hay cajas"),
                                  QStringLiteral("Este sector no tiene cajas asociadas."), this))
{
    setObjectName(QStringLiteral("cashRegisterGroup"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_name->setObjectName(QStringLiteral("groupSectorName"));
    m_name->setWordWrap(true);
    column->addWidget(m_name);
    column->addWidget(m_empty);
    // The key is the register's id, so a renamed register keeps its key. The cached callback
    // returns the cache's whole register list, not just this sector's share.
    m_rows = setupRowList::make<CashRegistersStruct>(
        column, m_session, this,
        {.keyOf = [](const CashRegistersStruct &cashRegister) { return cashRegister.cashRegisterId(); },
         .cached = [](CvSession &session) { return session.appState().cacheManager().cashRegisters(); },
         .open = openRegister,
         .show = showRegister,
         .lockedTooltip = QString()},
        2);
    column->addWidget(controlKit::divider(this));
}

// Defined here because destroying the unique_ptr needs the complete row list type, which the
// header only declares.
CashRegisterGroupWidget::~CashRegisterGroupWidget() = default;

// The caller passes registers already narrowed to the sector; nothing here checks that they belong
// to it.
void CashRegisterGroupWidget::setGroup(const SectorsStruct &sector,
                                       const QList<CashRegistersStruct> &registers)
{
    m_name->setText(sector.sectorName());
    m_rows->setRecords(registers);
    m_empty->setVisible(registers.isEmpty());
}

QString CashRegisterGroupWidget::sectorName() const
{
    return m_name->text();
}

QList<SetupRowWidget *> CashRegisterGroupWidget::rows() const
{
    return m_rows->rows();
}

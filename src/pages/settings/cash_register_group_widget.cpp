/*
 * Shows one sector's name with its cash registers as rows, or a notice when there are none.
 * setGroup() brings in the data: the row list matches records to rows by register id, making a row
 * for a new id and updating the row of a known one. Pressing a row's edit action starts
 * editRegister(), which looks the register up again in the session's cache.
 */
#include "pages/settings/cash_register_group_widget.h"

#include "app_state.h"
#include "corvane/controls/keyed_row_list.h"
#include "custom_dialogs/crud/crud_cash_register_request.h"
#include "pages/settings/setup_row_widget.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/empty_list_widget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The id is taken by value because the coroutine still needs it after the caller's own string may
// be gone. An id that is no longer in the cache opens nothing.
QCoro::Task<> editRegister(CvSession &session, QString registerId)
{
    for (const CashRegistersStruct &cashRegister : session.appState().cacheManager().cashRegisters())
        if (cashRegister.cashRegisterId() == registerId) {
            CrudCashRegisterRequest request{.cashRegister = cashRegister};
            // Returning right after the wait keeps the loop from going on over a list that may
            // have changed while the request was open.
            co_await session.requests().open(request);
            co_return;
        }
}

void showRegister(SetupRowWidget *row, const CashRegistersStruct &cashRegister)
{
    row->setTitle(cashRegister.cashRegisterName());
    // One line is set in either case, empty when there is no description, so a reused row cannot
    // keep the description of an earlier record.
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
    CvSession *s = &m_session;
    m_rows = std::make_unique<Rows>(
        column,
        Rows::Options{.keyOf = [](const CashRegistersStruct &cashRegister,
                                  int) { return cashRegister.cashRegisterId(); },
                      .make =
                          [this, s](const CashRegistersStruct &cashRegister, int) {
                              const QString registerId = cashRegister.cashRegisterId();
                              // The callback holds the id and the session, not the record or this
                              // widget: a row that is updated later still edits the register as
                              // cached at that moment.
                              auto *row = new SetupRowWidget(
                                  [s, registerId] { return editRegister(*s, registerId); }, QString(), this);
                              showRegister(row, cashRegister);
                              return row;
                          },
                      .update = [](SetupRowWidget *row, const CashRegistersStruct &cashRegister,
                                   int) { showRegister(row, cashRegister); }},
        2);
    column->addWidget(controlKit::divider(this));
}

// Defined here, where the row list's type is complete, as std::unique_ptr needs to delete it.
CashRegisterGroupWidget::~CashRegisterGroupWidget() = default;

void CashRegisterGroupWidget::setGroup(const SectorsStruct &sector,
                                       const QList<CashRegistersStruct> &registers)
{
    m_name->setText(sector.sectorName());
    m_rows->setRecords(registers);
    // The notice stays in the column and is just hidden, so a group can go from empty to filled
    // and back.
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

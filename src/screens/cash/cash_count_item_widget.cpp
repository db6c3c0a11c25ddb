/*
 * Turns one cash count into a list row and opens its details on a press. The constructor fills a
 * CashListRow with eight cells, and titles() builds the bar above them with the same order, fixed
 * width and wide-only marks, so the two must change together. A press goes through openDetailsOf()
 * to openDetails(), which waits on a request of the session and then runs the callback. The texts
 * are set once, in the constructor: a changed count needs a new row.
 */
#include "screens/cash/cash_count_item_widget.h"

#include "app_state.h"
#include "backend/schema/util/cash_lookups.h"
#include "screens/cash/cash_count_details_request.h"
#include "screens/cash/cash_list_row.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Takes the guarded pointer by value, so that it lives in the coroutine's own frame and not in the
// lambda that started it. If the row is already gone, the coroutine ends without opening anything.
QCoro::Task<> openDetailsOf(QPointer<CashCountItemWidget> item)
{
    if (item)
        co_await item->openDetails();
}

// The same tone for each sign: the totals stay neutral, and the difference is the one amount
// coloured by its sign.
QLabel *money(double amount, QWidget *parent)
{
    return CashListRow::signedAmount(amount, appStyle::Tone::secondaryText, appStyle::Tone::secondaryText,
                                     appStyle::Tone::secondaryText, parent);
}

} // namespace

CashCountItemWidget::CashCountItemWidget(CvSession &session, CashCountsStruct count, CvAsyncAction onChanged,
                                         QWidget *parent)
    : QWidget(parent), m_session(session), m_count(std::move(count)), m_onChanged(std::move(onChanged)),
      m_row(new CashListRow(CashListRow::Kind::row, this))
{
    setObjectName(QStringLiteral("cashCountItem"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_row);

    // Decided once, so that the bar, the closing cell and the state word agree.
    const bool closed = isClosed();
    m_row->setStateTone(closed ? appStyle::Tone::success : appStyle::Tone::primary);
    const QString registerName =
        cashRegisterName(session.appState().cacheManager(), m_count.cashRegisterId());
    // Each cell is made under the row, so that it is not carried through a new parent afterwards.
    m_row->addCell({CashListRow::text(QString::number(m_count.cashCountNumber()), m_row), 35, false});
    m_row->addCell({CashListRow::text(registerName, m_row), {}, false});
    m_row->addCell({CashListRow::moment(m_count.createdAt(), m_row), {}, false});
    m_row->addCell({closed ? CashListRow::moment(m_count.closedAt(), m_row)
                           : CashListRow::text(QStringLiteral("En curso..."), m_row),
                    {},
                    false});
    // The last flag is wide-only: the three amounts from here on hide in a narrow row, and the
    // other five cells stay.
    m_row->addCell({money(m_count.totalSystem(), m_row), {}, true});
    m_row->addCell({money(m_count.totalUser(), m_row), {}, true});
    m_row->addCell({CashListRow::signedAmount(m_count.difference(), appStyle::Tone::success,
                                              appStyle::Tone::secondaryText, appStyle::Tone::error, m_row),
                    {},
                    true});
    m_row->addCell({CashListRow::text(closed ? QStringLiteral("Cerrado") : QStringLiteral("Abierto"), m_row),
                    {},
                    false});

    const QPointer<CashCountItemWidget> self(this);
    m_row->setAction([self] { auto opening = openDetailsOf(self); });
}

CashCountItemWidget::~CashCountItemWidget() = default;

CashListRow *CashCountItemWidget::titles(QWidget *parent)
{
    auto *titles = new CashListRow(CashListRow::Kind::titles, parent);
    titles->setObjectName(QStringLiteral("countTitles"));
    // These labels are made without a parent; addCell() puts them under the row.
    titles->addCell({CashListRow::title(QStringLiteral("#")), 35, false});
    for (const char *title : {"Caja", "Hora de Apertura", "Hora de cierre"})
        titles->addCell({CashListRow::title(QString::fromUtf8(title)), {}, false});
    for (const char *title : {"Sistema", "Usuario", "Diferencia"})
        titles->addCell({CashListRow::title(QString::fromUtf8(title)), {}, true});
    titles->addCell({CashListRow::title(QStringLiteral("Estado")), {}, false});
    return titles;
}

void CashCountItemWidget::setWide(bool wide)
{
    m_row->setWide(wide);
}

QCoro::Task<> CashCountItemWidget::openDetails()
{
    // Copies: the row may go (its list restarted) while the details are open.
    CvSession &session = m_session;
    const CvAsyncAction onChanged = m_onChanged;
    // Held in this coroutine's frame, so it stays valid while the details are open.
    CashCountDetailsRequest request{.count = m_count};
    co_await session.requests().open(request);
    // Only the local copies are used after the wait; an empty callback is skipped.
    if (onChanged)
        co_await onChanged();
}

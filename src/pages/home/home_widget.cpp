#include "pages/home/home_widget.h"

#include "app_state.h"
#include "components/welcome_widget.h"
#include "custom_code/actions/keyboard_shortcuts.h"
#include "orders/create_order_widget.h"
#include "orders/create_simple_order_request.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"

#include <QPointer>
#include <QTimer>

namespace {

// The first cached sector of the current branch that `wanted` accepts; empty when none.
QString branchSector(CvSession &session, const std::function<bool(const SectorsStruct &)> &wanted)
{
    const QString branchId = session.appState().currentCompany().branch().branchId();
    for (const SectorsStruct &sector : session.appState().cacheManager().sectors())
        if (sector.branchId() == branchId && wanted(sector))
            return sector.sectorId();
    return QString();
}

QCoro::Task<> nothingToDo()
{
    co_return;
}

QCoro::Task<> openCreation(QPointer<HomeWidget> page, QString sectorId)
{
    if (!page)
        co_return;
    co_await CreateOrderWidget::openAndWait(page->session(), page, sectorId, QString(),
                                            [] { return nothingToDo(); });
}

// Alt+M: an order at the branch's counter sector; nothing when the branch has none.
QCoro::Task<> counterOrder(QPointer<HomeWidget> page)
{
    if (!page)
        co_return;
    const QString sectorId =
        branchSector(page->session(), [](const SectorsStruct &s) { return s.isCounter(); });
    if (sectorId.isEmpty())
        co_return;
    co_await openCreation(page, sectorId);
}

// Alt+T: an order in the table sector chosen on the orders page, or the notice that none is.
QCoro::Task<> tableOrder(QPointer<HomeWidget> page)
{
    if (!page)
        co_return;
    const QString sectorId = page->session().appState().userPreferences().ordersDropdownSector();
    if (sectorId.isEmpty()) {
        ErrorDialogRequest request;
        request.title = QStringLiteral("No hay un sector seleccionado");
        request.description =
            QStringLiteral("Para poder crear una orden en el sector de mesas debe seleccionar un sector.");
        co_await page->session().prompts().showError(request);
        co_return;
    }
    co_await openCreation(page, sectorId);
}

// Alt+S: a simple order in the branch's simple sector; nothing when the branch has none.
QCoro::Task<> simpleOrder(QPointer<HomeWidget> page)
{
    if (!page)
        co_return;
    CvSession &session = page->session();
    const QString sectorId = branchSector(session, [](const SectorsStruct &s) { return s.isSimple(); });
    if (sectorId.isEmpty())
        co_return;
    const CvAsyncAction done = [] { return nothingToDo(); };
    SimpleOrderRequest simpleOrderRequest{.sectorId = sectorId, .onDone = done};
    co_await session.requests().open(simpleOrderRequest);
}

} // namespace

HomeWidget::HomeWidget(CvSession &session, QWidget *parent)
    : FramedPlaceholderPage(session, 0, QStringLiteral("Inicio"), QStringLiteral("Próximamente."), parent)
{
    setObjectName(QStringLiteral("HomeWidget"));
    // After the first frame: the key shortcuts (the first registration stays) and the greeting,
    // which the page does not wait for. Alt+M and Alt+T open the order creation, Alt+S the
    // simple order.
    QPointer<HomeWidget> self(this);
    QTimer::singleShot(0, this, [this, self] {
        auto registering = shortcuts(
            this, [self] { auto opening = counterOrder(self); }, [self] { auto opening = tableOrder(self); },
            [self] { auto opening = simpleOrder(self); }, true);
        WelcomeWidget::openIfWanted(this->session(), this);
    });
}

// The back office through the real window and widgets, against a seeded stand-in: per click, how
// long until the screen answers and until its arrival has settled.
//
// Run without arguments, the program starts a private stand-in of its own (a fresh folder, free
// ports, the demo data) and stops it at the end. Every run is a new start of the application on
// a fresh folder, signed in as the demo owner (Casa central); it walks the settings page and its
// dialogs, the cash registers page and a count's details, a cash movement and the closing of a
// count, the home page's period choices, the orders page and the clients page, each opened as a
// person does, from the home page through the side navigation or the account menu. A closed count
// is opened again behind the scenes after the run, so that every run finds the same. One
// unmeasured run warms the process first.
//
// Per step, the median over the runs of:
// - frame: from the input event to the first frame that shows the step's content (the first
//   paint of the step's widget, or one inside it, once its content is in place; counted as shown
//   when that painting pass has returned to the event loop, see frame_probe.h);
// - settled: from the input event to the end of the last frame of the step's arrival: the last
//   painting pass in the window before the step has been quiet (no request in flight, none
//   ended and nothing painted) for 150 ms; at most 3 s, for a screen that keeps drawing;
// - backend: how long within the frame's time at least one request was waiting for its answer,
//   and the same until settled;
// - requests: the requests that ended before the frame, and those after it until settled.
// The caret does not blink during the runs, so that a focused field does not count as drawing.
//
//   QT_QPA_PLATFORM=offscreen build/bench/back_office/back_office_bench [runs, 7 unless given]
//       [--names] [--only <step name part>]
//
// --names also prints, for the last run, the requests of each step in the order they ended;
// --only <part> walks only the part of the back office named: settings, cash, home or orders.
// BO_PAINTS=1 in the environment writes every paint (time, widget, area) and every pass to stderr.

#include "app_state.h"
#include "back_office_walk.h"
#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "bench_prompts.h"
#include "frame_probe.h"
#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "private_stand_in.h"
#include "request_meter.h"
#include "screens/branch_setup/branches_card.h"
#include "screens/branch_setup/crud_branch_widget.h"
#include "screens/branch_setup/setup_row_widget.h"
#include "screens/cash/cash_count_closing_widget.h"
#include "screens/cash/cash_count_details_widget.h"
#include "screens/cash/cash_count_item_widget.h"
#include "screens/cash/cash_list_row.h"
#include "screens/cash/cash_registers_widget.h"
#include "screens/cash/crud_cash_register_movement_widget.h"
#include "screens/clients/client_info_model.h"
#include "screens/clients/client_info_widget.h"
#include "screens/clients/clients_model.h"
#include "screens/clients/clients_widget.h"
#include "screens/home/home_model.h"
#include "screens/home/home_widget.h"
#include "screens/home/period_row_widget.h"
#include "screens/orders/create_order_widget.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/orders/order_list_widget.h"
#include "screens/orders/orders_widget.h"
#include "screens/orders/table_map_model.h"
#include "screens/orders/table_map_widget.h"
#include "screens/orders/table_widget.h"
#include "screens/settings/settings_widget.h"
#include "screens/users/crud_invited_user_widget.h"
#include "screens/users/crud_roles_and_role_permissions_widget.h"
#include "screens/users/role_row_widget.h"
#include "screens/users/roles_card.h"
#include "screens/users/users_card.h"
#include "support/flow_helpers.h"
#include "ui/navigation/nav_entry_button.h"
#include "ui/navigation/new_floating_widget.h"
#include "ui/shared/menu_item_widget.h"
#include "ui/shared/paged_list_model.h"
#include "ui/shared/paged_list_view.h"
#include "ui/shared/record_dialog_frame.h"
#include "ui/shared/select_payment_method_item_widget.h"
#include "window_driving.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QListView>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace velmora::test;
using namespace benchDriving;

namespace {

constexpr qint64 kQuiet = 150'000'000;       // ns without a request or a frame that end a step
constexpr qint64 kSettleCap = 3'000'000'000; // ns after the frame at most

struct StepFigures {
    double frameMs = -1;
    double settledMs = -1;
    double backendMs = 0;
    double backendSettledMs = 0;
    int requests = 0;
    int later = 0;
    QStringList names;
};

using RunFigures = std::map<QString, StepFigures>;

// The steps in the order they are taken and printed.
const QStringList kSteps{
    QStringLiteral("Inicio → configuración"),
    QStringLiteral("Lápiz de una sucursal"),
    QStringLiteral("Guardar la sucursal"),
    QStringLiteral("Lápiz de un rol"),
    QStringLiteral("Crear rol"),
    QStringLiteral("Invitar usuario"),
    QStringLiteral("Configuración → inicio"),
    QStringLiteral("Inicio → cajas"),
    QStringLiteral("Pestaña Arqueos"),
    QStringLiteral("Arqueo cerrado → detalles"),
    QStringLiteral("Finalizar un arqueo"),
    QStringLiteral("Movimiento de caja"),
    QStringLiteral("Cajas → inicio"),
    QStringLiteral("Período → 12 meses"),
    QStringLiteral("Rango propio → Buscar"),
    QStringLiteral("Inicio → pedidos"),
    QStringLiteral("Mesa libre → Crear orden"),
    QStringLiteral("Mesa → hoja de la orden"),
    QStringLiteral("Pedidos → clientes"),
    QStringLiteral("Información de un cliente"),
};

RecordDialogFrame *frameOf(QWidget *fields)
{
    for (QWidget *up = fields; up; up = up->parentWidget())
        if (auto *frame = qobject_cast<RecordDialogFrame *>(up))
            return frame;
    return nullptr;
}

void typeInto(CorvaneTextField *field, const QString &text)
{
    field->input()->setFocus();
    typeIntoField(field, text);
}

// The end of the last painting pass anywhere in the application, as the frame probe counts a
// pass's end: at the first event after it that only the event loop delivers. A pass that only
// draws the spinner of a busy button (one whose action waits for the dialog it opened) does not
// count: the spinner turns for as long as the dialog is open, while the step has long arrived.
class LastFrame final : public QObject
{
public:
    explicit LastFrame(const QElapsedTimer &clock) : m_clock(clock) { qApp->installEventFilter(this); }
    ~LastFrame() override { qApp->removeEventFilter(this); }
    qint64 endedAt() const { return m_ended; }
    bool painting() const { return m_painting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (m_painting &&
            (type == QEvent::Timer || type == QEvent::MetaCall || type == QEvent::UpdateRequest ||
             type == QEvent::SockAct || type >= QEvent::User)) {
            m_painting = false;
            if (!onlySpinners())
                m_ended = m_clock.nsecsElapsed();
            if (qEnvironmentVariableIsSet("BO_PAINTS"))
                std::fprintf(stderr, "pass %d,%d %dx%d spinner %d\n", m_painted.x(), m_painted.y(),
                             m_painted.width(), m_painted.height(), int(onlySpinners()));
        }
        if (type == QEvent::Paint && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (!m_painting)
                m_painted = QRect();
            m_painting = true;
            // What the pass brings to the screen is what the window repaints; a widget under a
            // graphics effect (a card's shadow) repaints all of itself for any part of it.
            const QRect box = static_cast<QPaintEvent *>(event)->rect();
            if (widget->isWindow() || m_painted.isNull())
                m_painted |= QRect(widget->mapTo(widget->window(), box.topLeft()), box.size());
            if (qEnvironmentVariableIsSet("BO_PAINTS"))
                std::fprintf(stderr, "paint %lld %s %s %d,%d %dx%d\n", m_clock.nsecsElapsed() / 1000000,
                             watched->metaObject()->className(), qPrintable(watched->objectName()),
                             widget->mapTo(widget->window(), box.topLeft()).x(),
                             widget->mapTo(widget->window(), box.topLeft()).y(), box.width(), box.height());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool onlySpinners() const
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            for (CvButtonWidget *button : top->findChildren<CvButtonWidget *>())
                if (button->isLoading() && button->isVisible() &&
                    QRect(button->mapTo(button->window(), QPoint()), button->size()).contains(m_painted))
                    return true;
        return false;
    }

    const QElapsedTimer &m_clock;
    bool m_painting = false;
    QRect m_painted;
    qint64 m_ended = -1;
};

class Run final
{
public:
    Run(const StandIn &standIn, const QElapsedTimer &clock, const QString &only)
        : m_clock(clock), m_only(only), m_app(m_folder.path(), standIn), m_meter(clock), m_probe(clock),
          m_lastFrame(clock), m_prompts(m_app.window, *m_app.session)
    {
        m_app.session->setPrompts(&m_prompts);
        m_meter.watch(m_app.session->api());
    }
    ~Run() { m_app.session->setPrompts(m_app.prompts.get()); }

    bool go(RunFigures &figures);
    // The count closed by the run, opened again on its register afterwards.
    bool reopenCount();

private:
    bool step(const QString &name, const std::function<void()> &input, FrameProbe::WidgetTest where,
              FrameProbe::Condition ready);
    bool fail(const QString &what)
    {
        std::fprintf(stderr, "the run stopped: %s %s\n", qPrintable(what),
                     qPrintable(m_prompts.errors.join(u'\n')));
        return false;
    }
    // Waits until nothing has been requested or painted for a while.
    void waitQuiet(qint64 from);
    QWidget *window() const { return m_app.window; }
    template <class Page> Page *page() const { return qobject_cast<Page *>(m_app.router()->currentPage()); }
    // Whether the requests of the step have ended: at least one has since `start` and none is
    // in flight.
    bool answeredSince(qint64 start) const
    {
        return m_meter.inFlight() == 0 && m_meter.countEnded(start, m_clock.nsecsElapsed()) > 0;
    }
    bool goTo(const QString &name, const QString &route, FrameProbe::WidgetTest where,
              FrameProbe::Condition ready);
    bool closeDialog(QWidget *fields);

    bool settings();
    bool cash();
    bool home();
    bool orders();
    bool clients();

    const QElapsedTimer &m_clock;
    QString m_only;
    TempDir m_folder;
    AppSession m_app;
    RequestMeter m_meter;
    FrameProbe m_probe;
    LastFrame m_lastFrame;
    BenchPrompts m_prompts;
    RunFigures *m_figures = nullptr;
    QString m_closedRegister;
    std::optional<QCoro::Task<>> m_closing;
};

void Run::waitQuiet(qint64 from)
{
    (void)waitUntil(
        [&] {
            const qint64 now = m_clock.nsecsElapsed();
            if (now - from >= kSettleCap)
                return true;
            return m_meter.inFlight() == 0 && m_meter.countEnded(now - kQuiet, now) == 0 &&
                   now - std::max(m_lastFrame.endedAt(), from) >= kQuiet;
        },
        60000);
}

bool Run::step(const QString &name, const std::function<void()> &input, FrameProbe::WidgetTest where,
               FrameProbe::Condition ready)
{
    m_probe.arm(std::move(where), std::move(ready));
    const qint64 start = m_clock.nsecsElapsed();
    if (qEnvironmentVariableIsSet("BO_PAINTS"))
        std::fprintf(stderr, "step %lld %s\n", start / 1000000, qPrintable(name));
    input();
    const qint64 shown = m_probe.waitShown(kStepWait);
    if (shown < 0)
        return fail(QStringLiteral("no frame for \"%1\"").arg(name));
    waitQuiet(shown);
    const qint64 settled = std::max(shown, m_lastFrame.endedAt());
    const qint64 end = m_clock.nsecsElapsed();
    StepFigures &f = (*m_figures)[name];
    f.frameMs = double(shown - start) / 1e6;
    f.settledMs = double(settled - start) / 1e6;
    f.backendMs = double(m_meter.waitingWithin(start, shown)) / 1e6;
    f.backendSettledMs = double(m_meter.waitingWithin(start, settled)) / 1e6;
    f.requests = m_meter.countEnded(start, shown);
    f.later = m_meter.countEnded(shown + 1, end);
    f.names = m_meter.namesEnded(start, end);
    return true;
}

bool Run::goTo(const QString &name, const QString &route, FrameProbe::WidgetTest where,
               FrameProbe::Condition ready)
{
    NavEntryButton *entry = sideNavEntry(m_app, route);
    if (!entry)
        return fail(QStringLiteral("no entry for \"%1\" in the side navigation").arg(route));
    return step(
        name, [&] { click(entry); }, std::move(where), std::move(ready));
}

bool Run::closeDialog(QWidget *fields)
{
    RecordDialogFrame *frame = frameOf(fields);
    if (!frame)
        return fail(QStringLiteral("no dialog frame to close"));
    m_closing.emplace(frame->requestClose());
    QPointer<QWidget> watched(fields);
    if (!waitUntil([&] { return !watched || !watched->isVisible(); }))
        return fail(QStringLiteral("the dialog stayed"));
    waitQuiet(m_clock.nsecsElapsed());
    return true;
}

bool Run::settings()
{
    MenuItemWidget *row = accountMenuRow(m_app, QStringLiteral("Configuración del Negocio"));
    if (!row)
        return fail(QStringLiteral("no \"Configuración del Negocio\" in the account menu"));
    // The page with every card drawn and the branches' and users' lists answered.
    const auto cardsIn = [this] {
        auto *settings = page<SettingsWidget>();
        if (!settings)
            return false;
        auto *branches = qobject_cast<BranchesCard *>(settings->card(SettingsWidget::branchesCard));
        auto *users = qobject_cast<UsersCard *>(settings->card(SettingsWidget::usersCard));
        return branches && !branches->showsSpinner() && !branches->rows().isEmpty() && users &&
               !users->userRows().isEmpty();
    };
    if (!step(
            kSteps[0], [&] { click(row); }, inside<SettingsWidget>(),
            [&] { return page<SettingsWidget>() != nullptr; }))
        return false;
    if (!waitUntil(cardsIn))
        return fail(QStringLiteral("the settings cards"));
    auto *settings = page<SettingsWidget>();

    // A branch's pencil, and "Guardar cambios" in its dialog.
    auto *branches = qobject_cast<BranchesCard *>(settings->card(SettingsWidget::branchesCard));
    CorvaneIconButton *pencil = branches->rows().first()->editButton();
    settings->scrollArea()->ensureWidgetVisible(pencil);
    if (!step(
            kSteps[1], [&] { click(pencil); }, inside<CrudBranchWidget>(),
            [&] { return visibleIn<CrudBranchWidget>(window()) != nullptr; }))
        return false;
    CrudBranchWidget *branch = visibleIn<CrudBranchWidget>(window());
    if (!step(
            kSteps[2], [&] { click(frameOf(branch)->mainButton()); }, inside<SettingsWidget>(),
            [&] { return visibleIn<CrudBranchWidget>(window()) == nullptr; }))
        return false;

    // A role's pencil, and "Crear rol".
    auto *roles = qobject_cast<RolesCard *>(settings->card(SettingsWidget::rolesCard));
    RoleRowWidget *role = nullptr;
    for (RoleRowWidget *candidate : roles->rows())
        if (!role && candidate->editButton() && !candidate->editButton()->isHidden())
            role = candidate;
    if (!role)
        return fail(QStringLiteral("no role with a pencil"));
    settings->scrollArea()->ensureWidgetVisible(role->editButton());
    if (!step(
            kSteps[3], [&] { click(role->editButton()); }, inside<CrudRolesAndRolePermissionsWidget>(),
            [&] { return visibleIn<CrudRolesAndRolePermissionsWidget>(window()) != nullptr; }))
        return false;
    if (!closeDialog(visibleIn<CrudRolesAndRolePermissionsWidget>(window())))
        return false;
    settings->scrollArea()->ensureWidgetVisible(roles->createButton());
    if (!step(
            kSteps[4], [&] { click(roles->createButton()); }, inside<CrudRolesAndRolePermissionsWidget>(),
            [&] { return visibleIn<CrudRolesAndRolePermissionsWidget>(window()) != nullptr; }))
        return false;
    if (!closeDialog(visibleIn<CrudRolesAndRolePermissionsWidget>(window())))
        return false;

    // "Invitar usuario".
    auto *users = qobject_cast<UsersCard *>(settings->card(SettingsWidget::usersCard));
    settings->scrollArea()->ensureWidgetVisible(users->inviteButton());
    if (!step(
            kSteps[5], [&] { click(users->inviteButton()); }, inside<CrudInvitedUserWidget>(),
            [&] { return visibleIn<CrudInvitedUserWidget>(window()) != nullptr; }))
        return false;
    CrudInvitedUserWidget *invite = visibleIn<CrudInvitedUserWidget>(window());
    click(invite->closeButton());
    if (!waitUntil([&] { return visibleIn<CrudInvitedUserWidget>(window()) == nullptr; }))
        return fail(QStringLiteral("the invitation dialog stayed"));
    waitQuiet(m_clock.nsecsElapsed());
    return goTo(kSteps[6], QStringLiteral("Home"), inside<HomeWidget>(),
                [&] { return page<HomeWidget>() != nullptr; });
}

bool Run::cash()
{
    if (!goTo(kSteps[7], QStringLiteral("cashRegisters"), inside<CashRegistersWidget>(), [&] {
            auto *cash = page<CashRegistersWidget>();
            return cash && cash->list(CashRegistersModel::sales)->shownRowCount() > 0;
        }))
        return false;
    auto *cash = page<CashRegistersWidget>();
    // The counts' page is made when its tab first shows: asked for only once it has.
    if (!step(
            kSteps[8], [&] { click(cash->tabBar()->tabButton(CashRegistersModel::counts)); },
            inside<CashRegistersWidget>(),
            [&] {
                return cash->shownTab() == int(CashRegistersModel::counts) &&
                       cash->list(CashRegistersModel::counts)->shownRowCount() > 0;
            }))
        return false;
    PagedListView *counts = cash->list(CashRegistersModel::counts);
    const auto countRow = [&](bool closed) -> CashCountItemWidget * {
        for (int i = 0; i < counts->shownRowCount(); ++i)
            if (auto *item = qobject_cast<CashCountItemWidget *>(counts->rowAt(i));
                item && item->isClosed() == closed)
                return item;
        return nullptr;
    };
    CashCountItemWidget *closed = countRow(true);
    if (!closed)
        return fail(QStringLiteral("no closed count"));
    if (!step(
            kSteps[9], [&] { click(closed->row()); }, inside<CashCountDetailsWidget>(),
            [&] { return visibleIn<CashCountDetailsWidget>(window()) != nullptr; }))
        return false;
    click(visibleIn<CashCountDetailsWidget>(window())->closeButton());
    if (!waitUntil([&] { return visibleIn<CashCountDetailsWidget>(window()) == nullptr; }))
        return fail(QStringLiteral("the count's details stayed"));
    waitQuiet(m_clock.nsecsElapsed());

    // An open count: its details, one line in cash, "Finalizar arqueo".
    if (!waitUntil([&] { return countRow(false) != nullptr; }))
        return fail(QStringLiteral("no open count"));
    CashCountItemWidget *open = countRow(false);
    m_closedRegister = open->count().cashRegisterId();
    click(open->row());
    CashCountDetailsWidget *details = nullptr;
    if (!waitUntil([&] { return (details = visibleIn<CashCountDetailsWidget>(window())) != nullptr; }))
        return fail(QStringLiteral("the open count's details"));
    waitQuiet(m_clock.nsecsElapsed());
    CashCountClosingWidget *closing = details->closing();
    click(closing->addButton());
    if (!waitUntil([&] { return closing->rows().size() == 1; }))
        return fail(QStringLiteral("no line to count"));
    CorvaneDropDown *method = closing->rows().at(0)->methodDropDown();
    if (method->choices().isEmpty())
        return fail(QStringLiteral("no payment method to count"));
    method->pick(method->choices().first());
    if (!waitUntil([&] { return closing->rows().size() == 1; }))
        return fail(QStringLiteral("the counted line"));
    typeInto(closing->rows().at(0)->amountField(), QStringLiteral("1000"));
    waitQuiet(m_clock.nsecsElapsed());
    if (!step(
            kSteps[10], [&] { click(closing->finishButton()); }, inside<CashRegistersWidget>(),
            [&] { return visibleIn<CashCountDetailsWidget>(window()) == nullptr; }))
        return false;

    // "Movimientos": an income in cash.
    click(cash->tabBar()->tabButton(CashRegistersModel::movements));
    if (!waitUntil(
            [&] { return cash->shownTab() == int(CashRegistersModel::movements) && cash->showsAddButton(); }))
        return fail(QStringLiteral("the movements tab"));
    waitQuiet(m_clock.nsecsElapsed());
    click(cash->floating()->addButton());
    CrudCashRegisterMovementWidget *movement = nullptr;
    if (!waitUntil(
            [&] { return (movement = visibleIn<CrudCashRegisterMovementWidget>(window())) != nullptr; }))
        return fail(QStringLiteral("the movement dialog"));
    waitQuiet(m_clock.nsecsElapsed());
    if (movement->methodDropDown()->choices().isEmpty() || movement->registerDropDown()->choices().isEmpty())
        return fail(QStringLiteral("no method or register for the movement"));
    movement->methodDropDown()->pick(movement->methodDropDown()->choices().first());
    movement->registerDropDown()->pick(movement->registerDropDown()->choices().first());
    typeInto(movement->amountField(), QStringLiteral("250"));
    typeInto(movement->commentField(), QStringLiteral("Fondo"));
    waitQuiet(m_clock.nsecsElapsed());
    const int shownBefore = cash->list(CashRegistersModel::movements)->shownRowCount();
    (void)shownBefore;
    if (!step(
            kSteps[11], [&] { click(frameOf(movement)->mainButton()); }, inside<CashRegistersWidget>(),
            [&] { return visibleIn<CrudCashRegisterMovementWidget>(window()) == nullptr; }))
        return false;
    return goTo(kSteps[12], QStringLiteral("Home"), inside<HomeWidget>(),
                [&] { return page<HomeWidget>() != nullptr; });
}

bool Run::home()
{
    auto *homePage = page<HomeWidget>();
    if (!homePage || !waitUntil([&] { return homePage->arrived(); }))
        return fail(QStringLiteral("the home page"));
    waitQuiet(m_clock.nsecsElapsed());
    CorvaneDropDown *period = homePage->periodRow()->periodDropDown();
    qint64 start = 0;
    if (!step(
            kSteps[13],
            [&] {
                start = m_clock.nsecsElapsed();
                period->pick(QStringLiteral("12M"));
            },
            inside<HomeWidget>(), [&] { return answeredSince(start); }))
        return false;
    period->pick(QStringLiteral("custom"));
    if (!waitUntil([&] { return homePage->periodRow()->showsCustomRange(); }))
        return fail(QStringLiteral("the custom range"));
    const QDate today = QDate::currentDate();
    homePage->model()->applyPick(HomeModel::RangeSide::start, today.addDays(-30), QTime(0, 0));
    homePage->model()->applyPick(HomeModel::RangeSide::end, today, QTime(23, 0));
    CvButtonWidget *search = homePage->periodRow()->searchButton();
    if (!waitUntil([&] { return search->isEnabled(); }))
        return fail(QStringLiteral("\"Buscar\" stays disabled"));
    waitQuiet(m_clock.nsecsElapsed());
    return step(
        kSteps[14],
        [&] {
            start = m_clock.nsecsElapsed();
            click(search);
        },
        inside<HomeWidget>(), [&] { return answeredSince(start); });
}

bool Run::orders()
{
    const QString branchId = m_app.state().currentCompany().branch().branchId();
    QString hall;
    for (const SectorsStruct &sector : m_app.state().cacheManager().sectors())
        if (sector.branchId() == branchId && sector.sectorName() == QStringLiteral("Salón"))
            hall = sector.sectorId();
    m_app.state().updateUserPreferencesStruct([&](UserPreferencesStruct &preferences) {
        preferences.setOrderTabIndex(0);
        preferences.setOrdersDropdownSector(hall);
    });
    const auto map = [&]() -> TableMapWidget * {
        auto *ordersPage = page<OrdersWidget>();
        return ordersPage ? ordersPage->tableMap() : nullptr;
    };
    if (!goTo(kSteps[15], QStringLiteral("orders"), inside<TableMapWidget>(),
              [&] { return map() && map()->showsGrid() && map()->model()->hasAnswer(); }))
        return false;
    TableWidget *free = nullptr;
    TableWidget *taken = nullptr;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (TableWidget *cell = map()->cellAt(x, y); cell && cell->table()) {
                if (cell->order() && !taken)
                    taken = cell;
                else if (!cell->order() && !free)
                    free = cell;
            }
    if (!free || !taken)
        return fail(QStringLiteral("no free or no taken table in the hall"));
    if (!step(
            kSteps[16], [&] { click(free); }, inside<CreateOrderWidget>(),
            [&] { return visibleIn<CreateOrderWidget>(window()) != nullptr; }))
        return false;
    click(visibleIn<CreateOrderWidget>(window())->closeButton());
    if (!waitUntil([&] { return visibleIn<CreateOrderWidget>(window()) == nullptr; }))
        return fail(QStringLiteral("the new order dialog stayed"));
    waitQuiet(m_clock.nsecsElapsed());
    if (!step(
            kSteps[17], [&] { click(taken); }, inside<OrderDetailWidget>(),
            [&] {
                auto *sheet = visibleIn<OrderDetailWidget>(window());
                return sheet && sheet->orderList() && !sheet->orderList()->showsSpinner();
            }))
        return false;
    auto *sheet = visibleIn<OrderDetailWidget>(window());
    CorvaneIconButton *close = sheet->button(QStringLiteral("titleCloseButton"));
    if (!close)
        close = sheet->button(QStringLiteral("cornerCloseButton"));
    if (!close)
        return fail(QStringLiteral("no close button on the sheet"));
    click(close);
    if (!waitUntil([&] { return visibleIn<OrderDetailWidget>(window()) == nullptr; }))
        return fail(QStringLiteral("the sheet stayed"));
    waitQuiet(m_clock.nsecsElapsed());
    return true;
}

bool Run::clients()
{
    if (!goTo(kSteps[18], QStringLiteral("Clients"), inside<ClientsWidget>(), [&] {
            auto *clientsPage = page<ClientsWidget>();
            return clientsPage && clientsPage->model()->hasAnswer() && clientsPage->model()->rowCount() > 0;
        }))
        return false;
    auto *clientsPage = page<ClientsWidget>();
    QListView *list = clientsPage->list();
    const QRect box = list->visualRect(list->model()->index(0, 0));
    if (!step(
            kSteps[19], [&] { click(list->viewport(), box.center()); }, inside<ClientInfoWidget>(),
            [&] {
                auto *dialog = visibleIn<ClientInfoWidget>(window());
                return dialog && dialog->model()->history()->hasAnswer();
            }))
        return false;
    auto *dialog = visibleIn<ClientInfoWidget>(window());
    click(dialog->button(QStringLiteral("closeButton")));
    if (!waitUntil([&] { return visibleIn<ClientInfoWidget>(window()) == nullptr; }))
        return fail(QStringLiteral("the client dialog stayed"));
    waitQuiet(m_clock.nsecsElapsed());
    return true;
}

bool Run::go(RunFigures &figures)
{
    m_figures = &figures;
    m_app.state().updateAppValuesStruct(
        [](AppValuesStruct &values) { values.setIsFirstTimeOpeningApp(false); });
    if (!signInThroughThePages(m_app, QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024"),
                               CardChoice(QStringLiteral("La Esquina Bodegón"),
                                          QStringLiteral("Casa central"), QStringLiteral("Dueño"))))
        return fail(QStringLiteral("the sign-in"));
    if (!waitUntil([&] {
            auto *homePage = page<HomeWidget>();
            return homePage && homePage->arrived();
        }))
        return fail(QStringLiteral("the home page's arrival"));
    waitQuiet(m_clock.nsecsElapsed());
    const auto wanted = [&](const char *part) {
        return m_only.isEmpty() || QString::fromUtf8(part).contains(m_only, Qt::CaseInsensitive);
    };
    const bool walked = (!wanted("settings") || settings()) && (!wanted("cash") || cash()) &&
                        (!wanted("home") || home()) && (!wanted("orders") || (orders() && clients()));
    if (!walked)
        return false;
    return m_prompts.errors.isEmpty() || fail(QStringLiteral("an error notice"));
}

bool Run::reopenCount()
{
    if (m_closedRegister.isEmpty())
        return true;
    PostCashCountCall::Args args;
    args.cashRegisterId = m_closedRegister;
    args.initialAmount = QStringLiteral("1000");
    args.initialComment = QStringLiteral("Apertura");
    bool done = false;
    ApiCallResponse answer;
    auto send = [&]() -> QCoro::Task<> {
        answer = co_await CashRegistersGroup::postCashCountCall.call(m_app.session->api(), args);
        done = true;
    };
    QCoro::Task<> sending = send();
    if (!waitUntil([&] { return done; }) || answer.statusCode < 200 || answer.statusCode > 299)
        return fail(QStringLiteral("opening the count again"));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.*.debug=false\nvelmora.*.info=false"));
    // A blinking caret would keep every step with a focused field drawing.
    QApplication::setCursorFlashTime(0);
    const QStringList arguments = application.arguments();
    const bool names = arguments.contains(QStringLiteral("--names"));
    QString only;
    int runs = 7;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QStringLiteral("--only") && i + 1 < arguments.size())
            only = arguments.at(++i);
        else if (arguments.at(i).toInt() > 0)
            runs = arguments.at(i).toInt();
    }
    if (qEnvironmentVariableIsEmpty("VELMORA_SOURCE_DIR"))
        qputenv("VELMORA_SOURCE_DIR", VELMORA_SOURCE_TREE);
    PrivateStandIn backend;
    TempDir environment;
    const std::optional<StandIn> standIn = backend.startFor(environment);
    if (!standIn)
        return 1;

    const QString loadBefore = loadAverage();
    QElapsedTimer clock;
    clock.start();
    std::vector<RunFigures> measured;
    for (int run = 0; run <= runs; ++run) {
        RunFigures figures;
        {
            Run walk(*standIn, clock, only);
            if (!walk.go(figures) || !walk.reopenCount())
                return 1;
        }
        if (run > 0) // the first run only warms the process
            measured.push_back(figures);
    }
    const QString loadAfter = loadAverage();

    std::printf("Back office, median of %d runs (after one unmeasured run)\n", runs);
    std::printf("load average before: %s   after: %s\n\n", qPrintable(loadBefore), qPrintable(loadAfter));
    std::printf("%-30s %9s %9s %9s %9s %6s %6s\n", "step", "frame ms", "settled", "backend", "(settled)",
                "reqs", "then");
    for (const QString &step : kSteps) {
        std::vector<double> frame, settled, backendMs, backendSettled, requests, later;
        for (const RunFigures &figures : measured) {
            const auto found = figures.find(step);
            if (found == figures.end())
                continue;
            const StepFigures &f = found->second;
            frame.push_back(f.frameMs);
            settled.push_back(f.settledMs);
            backendMs.push_back(f.backendMs);
            backendSettled.push_back(f.backendSettledMs);
            requests.push_back(f.requests);
            later.push_back(f.later);
        }
        if (frame.empty())
            continue;
        std::printf("%s %9.1f %9.1f %9.1f %9.1f %6.0f %6.0f\n", qPrintable(step.leftJustified(30)),
                    median(frame), median(settled), median(backendMs), median(backendSettled),
                    median(requests), median(later));
    }
    std::printf("\n(frame and settled from the input event; backend: time with a request waiting, until the\n"
                "frame and until settled; reqs: requests ended before the frame; then: after it)\n");
    if (names) {
        std::printf("\nRequests of the last run, per step:\n");
        for (const QString &step : kSteps) {
            const auto found = measured.back().find(step);
            if (found != measured.back().end())
                std::printf("  %s: %s\n", qPrintable(step), qPrintable(found->second.names.join(", ")));
        }
    }
    return 0;
}

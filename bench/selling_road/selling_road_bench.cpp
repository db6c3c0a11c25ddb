// The selling road through the real window and widgets, against a running stand-in: sign-in, the
// selection card, the home page, the orders page, a sector switch, a free table's new order and
// its sheet, the menu picker, a confirmed sub-order, closing, the payment dialog, paying, the
// paid panel, the control ticket printed to a sink that keeps it, and back to the map.
//
// A company is registered for the program once (a branch with the sample data and a second
// dining sector); every run is a new start of the application on a fresh folder, signs in, and
// sells one new order on the same table, which the previous run's payment left free, so that the
// runs are alike. One unmeasured run warms the process first.
//
// Per step, the median over the runs of:
// - frame: from the input event (the click, or the drop-down's choice as its list hands it over)
//   to the first frame that shows the step's content. A frame is the first QEvent::Paint
//   delivered to the step's widget, or a widget inside it, once the content is in place; it
//   counts as shown when that painting pass, its flush included, has returned to the event loop
//   (see frame_probe.h). Animations may go on after it. The printed ticket has no frame: its
//   figure is the time until the print sink holds it.
// - backend: how long within that time at least one request was waiting for its answer, as the
//   session's call layer reports each request's wait;
// - requests: the requests that ended before the frame, and those the step still sent after it
//   (until 150 ms pass without one).
// Then the process's resident memory after the sign-in and after the road, first and last run,
// and the machine's load average before and after.
//
//   VELMORA_BACKEND_STATUS_FILE=<folder>/local_backend/test-backend.env scripts/local-backend start
//   VELMORA_BINARY_DIR=<folder holding local_backend/test-backend.env> QT_QPA_PLATFORM=offscreen
//       build-release/bench/selling_road/selling_road_bench [runs] [--names]
//
// --names also prints, for the last run, the requests of each step in the order they ended, each
// with when it started and ended after the input event (ms).
// Build it in a release folder for figures that mean something.

#include "app_screens.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/branch_settings_group.h"
#include "bench_prompts.h"
#include "frame_probe.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/print/ticket_print_sink.h"
#include "request_meter.h"
#include "sales_setup.h"
#include "screens/home/home_widget.h"
#include "screens/menu/menu_category_item_widget.h"
#include "screens/menu/menu_management_widget.h"
#include "screens/menu/menu_product_item_widget.h"
#include "screens/orders/create_order_widget.h"
#include "screens/orders/edit_product_variant_model.h"
#include "screens/orders/edit_product_variant_widget.h"
#include "screens/orders/order_detail_model.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/orders/order_list_widget.h"
#include "screens/orders/orders_widget.h"
#include "screens/orders/paid_order_panel_widget.h"
#include "screens/orders/pay_order_widget.h"
#include "screens/orders/table_map_model.h"
#include "screens/orders/table_map_widget.h"
#include "screens/orders/table_widget.h"
#include "support/flow_helpers.h"
#include "ui/initial_config_widget.h"
#include "ui/navigation/nav_entry.h"
#include "ui/navigation/nav_entry_button.h"
#include "ui/shared/record_dialog_frame.h"
#include "ui/shared/select_payment_method_item_widget.h"
#include "window_driving.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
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

constexpr qint64 kQuiet = 150'000'000; // ns without a request that end a step

struct Road {
    flows::Company company;
    flows::Place place;
    QString companyName;
    QString roleName;
    QString terrace;
    flows::Methods methods;
};

struct StepFigures {
    double frameMs = -1;
    double backendMs = 0;
    int requests = 0;
    int later = 0;
    QStringList names;
};

using RunFigures = std::map<int, StepFigures>;

struct Memory {
    qint64 afterSignIn = 0;
    qint64 afterRoad = 0;
};

// The steps in the order they are taken and printed.
const QStringList kSteps{
    QStringLiteral("Ingresar → tarjeta de selección"),
    QStringLiteral("Rol elegido → inicio"),
    QStringLiteral("Inicio → pedidos (mapa)"),
    QStringLiteral("Cambio de sector"),
    QStringLiteral("Mesa libre → nueva orden"),
    QStringLiteral("Crear → hoja de la orden"),
    QStringLiteral("Agregar → menú"),
    QStringLiteral("Categoría → variantes"),
    QStringLiteral("Variante → sub-orden"),
    QStringLiteral("Confirmar sub-orden"),
    QStringLiteral("Cerrar orden"),
    QStringLiteral("Cobrar → diálogo de pago"),
    QStringLiteral("Finalizar → panel pagado"),
    QStringLiteral("Ticket de control → impresora"),
    QStringLiteral("Cerrar hoja → mapa"),
};

// Keeps the tickets handed over for printing.
class KeepingSink final : public TicketPrintSink
{
public:
    explicit KeepingSink(int *printed) : m_printed(printed) {}
    QCoro::Task<TicketPrintOutcome> print(QByteArray) override
    {
        ++*m_printed;
        co_return TicketPrintOutcome::printed();
    }

private:
    int *m_printed;
};

// The company of the program: the sample branch, and a second dining sector to switch to.
bool prepare(Road &road)
{
    using namespace flows;
    road.company = registerCompany(QStringLiteral("velocidad"));
    if (!road.company.error.isEmpty()) {
        std::fprintf(stderr, "registering the company: %s\n", qPrintable(road.company.error));
        return false;
    }
    road.place = populatedBranch(road.company, QStringLiteral("Sucursal prueba"), 2);
    if (!road.place.error.isEmpty()) {
        std::fprintf(stderr, "the sample branch: %s\n", qPrintable(road.place.error));
        return false;
    }
    const QString token = road.company.owner.token;
    const PostSectorCall::Args sector{.supabaseAccessToken = token,
                                      .branchId = road.place.branchId,
                                      .sectorName = QStringLiteral("Terraza"),
                                      .description = QString(),
                                      .userRoleId = road.place.userRoleId};
    road.terrace = firstRow(run(BranchSettingsGroup::postSectorCall, sector))
                       .value(QStringLiteral("sector_id"))
                       .toString();
    if (road.terrace.isEmpty())
        return false;
    for (qint64 x = 0; x < 3; ++x) {
        const PostTableCall::Args table{.supabaseAccessToken = token,
                                        .sectorId = road.terrace,
                                        .xAxis = x,
                                        .yAxis = 0,
                                        .userRoleId = road.place.userRoleId};
        if (!run(BranchSettingsGroup::postTableCall, table).succeeded())
            return false;
    }
    road.companyName = readRows(token, "/COMPANIES?company_id=eq." + road.company.companyId)
                           .at(0)
                           .toObject()
                           .value(QStringLiteral("company_name"))
                           .toString();
    road.roleName = readRows(token, "/ROLES?role_id=eq." + road.company.ownerRoleId)
                        .at(0)
                        .toObject()
                        .value(QStringLiteral("role_name"))
                        .toString();
    road.methods = paymentMethods(token, road.company.companyId);
    return !road.methods.cash.isEmpty();
}

// One run of the road; false (with the step that failed on stderr) when it did not get through.
class RoadRun final
{
public:
    RoadRun(const Road &road, const StandIn &standIn, const QElapsedTimer &clock)
        : m_road(road), m_clock(clock), m_folder(), m_app(m_folder.path(), standIn), m_meter(clock),
          m_probe(clock), m_prompts(m_app.window, *m_app.session)
    {
        m_app.session->setPrompts(&m_prompts);
        m_meter.watch(m_app.session->api());
    }
    ~RoadRun() { m_app.session->setPrompts(m_app.prompts.get()); }

    bool go(RunFigures &figures, Memory &memory);

private:
    // Gives the input, waits for the frame, then for the step's requests to end.
    bool step(int index, const std::function<void()> &input, FrameProbe::WidgetTest where,
              FrameProbe::Condition ready, RunFigures &figures);
    // Waits for the step's requests after `shown` to end and keeps its figures.
    void record(int index, qint64 start, qint64 shown, RunFigures &figures);
    bool fail(const char *what)
    {
        std::fprintf(stderr, "the road stopped: %s %s\n", what, qPrintable(m_prompts.errors.join(u'\n')));
        return false;
    }
    MyApp *window() const { return m_app.window; }
    OrdersWidget *ordersPage() const { return qobject_cast<OrdersWidget *>(m_app.router()->currentPage()); }
    TableMapWidget *map() const { return ordersPage() ? ordersPage()->tableMap() : nullptr; }

    const Road &m_road;
    const QElapsedTimer &m_clock;
    TempDir m_folder;
    AppSession m_app;
    RequestMeter m_meter;
    FrameProbe m_probe;
    BenchPrompts m_prompts;
    int m_printed = 0;
};

bool RoadRun::step(int index, const std::function<void()> &input, FrameProbe::WidgetTest where,
                   FrameProbe::Condition ready, RunFigures &figures)
{
    m_probe.arm(std::move(where), std::move(ready));
    const qint64 start = m_clock.nsecsElapsed();
    input();
    const qint64 shown = m_probe.waitShown(kStepWait);
    if (shown < 0) {
        std::fprintf(stderr, "no frame for \"%s\"\n", qPrintable(kSteps.at(index)));
        return false;
    }
    record(index, start, shown, figures);
    return true;
}

void RoadRun::record(int index, qint64 start, qint64 shown, RunFigures &figures)
{
    // The step's requests after the frame: until none has ended for a while.
    (void)waitUntil([&] {
        const qint64 now = m_clock.nsecsElapsed();
        return m_meter.countEnded(now - kQuiet, now) == 0 && now - shown >= kQuiet;
    });
    const qint64 end = m_clock.nsecsElapsed();
    StepFigures &f = figures[index];
    f.frameMs = double(shown - start) / 1e6;
    f.backendMs = double(m_meter.waitingWithin(start, shown)) / 1e6;
    f.requests = m_meter.countEnded(start, shown);
    f.later = m_meter.countEnded(shown + 1, end);
    f.names = m_meter.namesEnded(start, end);
}

bool RoadRun::go(RunFigures &figures, Memory &memory)
{
    const Road &road = m_road;
    LoginWidget *login = openLogin(m_app);
    if (!login)
        return fail("no sign-in page");
    QTest::keyClicks(login->emailField()->lineEdit(), road.company.owner.email);
    QTest::keyClicks(login->passwordField()->lineEdit(), QStringLiteral("Clave-2024"));
    auto *signIn = login->findChild<CvButtonWidget *>(QStringLiteral("signInButton"));
    if (!step(
            0, [&] { click(signIn); }, inside<InitialConfigWidget>(),
            [&] {
                auto *card = window()->findChild<InitialConfigWidget *>();
                return card && card->isVisible();
            },
            figures))
        return fail("sign-in");
    auto *card = window()->findChild<InitialConfigWidget *>();
    SelectBranchAndRoleWidget *selector = card->selector();
    if (!choose(selector->companyDropDown(), road.companyName) ||
        !choose(selector->branchDropDown(), QStringLiteral("Sucursal prueba")))
        return fail("the card's company or branch");
    if (!step(
            1, [&] { (void)choose(selector->roleDropDown(), road.roleName); }, inside<HomeWidget>(),
            [&] { return m_app.router()->currentRouteName() == QStringLiteral("Home"); }, figures))
        return fail("the card's role");
    if (!waitUntil([&] { return !userRolesLoading(*m_app.session); }))
        return fail("the roles");
    memory.afterSignIn = residentKb();

    registerTicketPrinting(*m_app.session, window(),
                           [this](QWidget *) { return std::make_unique<KeepingSink>(&m_printed); });
    m_app.state().updateUserPreferencesStruct([&](UserPreferencesStruct &p) {
        p.setOrderTabIndex(0);
        p.setOrdersDropdownSector(road.place.hallSector);
    });
    NavEntryButton *ordersEntry = nullptr;
    for (NavEntryButton *entry : window()->findChildren<NavEntryButton *>())
        if (entry->isVisible() && entry->entry().route == QStringLiteral("orders"))
            ordersEntry = entry;
    if (!ordersEntry)
        return fail("no orders entry in the navigation");
    const auto mapShows = [this](const QString &sector) {
        TableMapWidget *m = map();
        return m && m->showsGrid() && m->model()->requestSector() == sector && m->model()->hasAnswer();
    };
    if (!step(
            2, [&] { click(ordersEntry); }, inside<TableMapWidget>(),
            [&] { return mapShows(road.place.hallSector); }, figures))
        return fail("the orders page");
    if (!step(
            3, [&] { ordersPage()->sectorDropDown()->pick(road.terrace); }, inside<TableMapWidget>(),
            [&] { return mapShows(road.terrace); }, figures))
        return fail("the sector switch");
    ordersPage()->sectorDropDown()->pick(road.place.hallSector);
    if (!waitUntil([&] { return mapShows(road.place.hallSector); }))
        return fail("back to the hall");

    TableWidget *table = map()->cellAt(3, 0);
    if (!table || !table->table() || table->order())
        return fail("the hall's fourth table is not free");
    if (!step(
            4, [&] { click(table); }, inside<CreateOrderWidget>(),
            [&] { return visibleIn<CreateOrderWidget>(window()) != nullptr; }, figures))
        return fail("the new order dialog");
    CreateOrderWidget *create = visibleIn<CreateOrderWidget>(window());
    OrderDetailWidget *detail = nullptr;
    if (!step(
            5, [&] { click(create->createButton()); }, inside<OrderDetailWidget>(),
            [&] {
                detail = visibleIn<OrderDetailWidget>(window());
                return detail && detail->sidePanel()->isVisible();
            },
            figures))
        return fail("the order sheet");
    EditProductVariantWidget *panel = detail->sidePanel();
    MenuManagmentWidget *menu = nullptr;
    if (!step(
            6, [&] { click(panel->addButton()); }, inside<MenuManagmentWidget>(),
            [&] {
                menu = visibleIn<MenuManagmentWidget>(window());
                return menu && !menu->categoryItems().isEmpty();
            },
            figures))
        return fail("the menu picker");
    MenuCategoryItemWidget *drinks = nullptr;
    int soft = -1;
    for (MenuCategoryItemWidget *item : menu->categoryItems())
        if (item->headerLine().text == QStringLiteral("Bebidas"))
            drinks = item;
    for (int i = 0; drinks && i < drinks->subcategoryLines().size(); ++i)
        if (drinks->subcategoryLines().at(i).text == QStringLiteral("Gaseosas"))
            soft = i;
    if (soft < 0)
        return fail("no \"Bebidas\" / \"Gaseosas\" in the menu");
    const QString variant = QStringLiteral("Gaseosa 500 ml");
    MenuProductItemWidget *product = nullptr;
    int line = -1;
    QTest::mouseMove(drinks, drinks->lineRect(soft).center());
    if (!step(
            7, [&] { click(drinks, drinks->lineRect(soft).center()); }, inside<MenuManagmentWidget>(),
            [&] {
                for (MenuProductItemWidget *candidate : menu->productItems())
                    for (int i = 0; i < candidate->lines().size(); ++i)
                        if (candidate->lines().at(i).text == variant) {
                            product = candidate;
                            line = i;
                        }
                return product != nullptr;
            },
            figures))
        return fail("the variants");
    QTest::mouseMove(product, product->lineRect(line).center());
    if (!step(
            8, [&] { click(product, product->lineRect(line).center()); }, inside<EditProductVariantWidget>(),
            [&] {
                return visibleIn<MenuManagmentWidget>(window()) == nullptr &&
                       panel->model()->subOrderItems().size() == 1;
            },
            figures))
        return fail("the variant's pick");
    if (!step(
            9, [&] { click(panel->confirmButton()); }, inside<OrderListWidget>(),
            [&] {
                return detail->orderList() && panel->model()->subOrderItems().isEmpty() &&
                       detail->orderList()->button(QStringLiteral("Cerrar orden")) &&
                       !detail->orderList()->showsSpinner() && !detail->orderList()->tables().isEmpty();
            },
            figures))
        return fail("the confirmed sub-order");
    if (!step(
            10, [&] { click(detail->orderList()->button(QStringLiteral("Cerrar orden"))); },
            inside<OrderListWidget>(),
            [&] { return detail->orderList() && detail->orderList()->button(QStringLiteral("Cobrar")); },
            figures))
        return fail("closing");
    PayOrderWidget *pay = nullptr;
    if (!step(
            11, [&] { click(detail->orderList()->button(QStringLiteral("Cobrar"))); },
            inside<PayOrderWidget>(),
            [&] {
                pay = visibleIn<PayOrderWidget>(window());
                return pay && pay->rows().size() == 1;
            },
            figures))
        return fail("the payment dialog");
    pay->registerDropDown()->pick(road.place.hallRegister);
    pay->rows().first()->methodDropDown()->pick(road.methods.cash);
    RecordDialogFrame *payFrame = visibleIn<RecordDialogFrame>(window());
    if (!payFrame || !waitUntil([&] { return payFrame->mainButton()->isEnabled(); }))
        return fail("the payment's button");
    const auto paidPanel = [&]() -> PaidOrderPanelWidget * {
        PaidOrderPanelWidget *panel = detail->orderList() ? detail->orderList()->paidPanel() : nullptr;
        return panel && panel->isVisible() ? panel : nullptr;
    };
    if (!step(
            12, [&] { click(payFrame->mainButton()); }, inside<PaidOrderPanelWidget>(),
            [&] {
                return visibleIn<PayOrderWidget>(window()) == nullptr && paidPanel() &&
                       !paidPanel()->paymentLines().isEmpty();
            },
            figures))
        return fail("the paid panel");
    const auto printButton = [&]() -> CvButtonWidget * {
        PaidOrderPanelWidget *panel = paidPanel();
        return panel ? panel->button(QStringLiteral("Imprimir Ticket de Control")) : nullptr;
    };
    if (!waitUntil([&] { return printButton() && printButton()->isVisible(); }))
        return fail("the control ticket's button");
    // No frame for the printer: the figure is the time until the sink holds the ticket.
    {
        const qint64 start = m_clock.nsecsElapsed();
        click(printButton());
        if (!waitUntil([&] { return m_printed == 1; }))
            return fail("the control ticket");
        record(13, start, m_clock.nsecsElapsed(), figures);
    }
    if (!step(
            14, [&] { click(detail->button(QStringLiteral("titleCloseButton"))); }, inside<TableMapWidget>(),
            [&] {
                TableWidget *cell = map() ? map()->cellAt(3, 0) : nullptr;
                return visibleIn<OrderDetailWidget>(window()) == nullptr && cell && !cell->order();
            },
            figures))
        return fail("back to the map");
    memory.afterRoad = residentKb();
    return m_prompts.errors.isEmpty() || fail("an error notice");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.*.debug=false\nvelmora.*.info=false"));
    const QStringList arguments = app.arguments();
    const bool names = arguments.contains(QStringLiteral("--names"));
    int runs = 7;
    for (const QString &argument : arguments.mid(1))
        if (argument.toInt() > 0)
            runs = argument.toInt();
    if (qEnvironmentVariableIsEmpty("VELMORA_SOURCE_DIR"))
        qputenv("VELMORA_SOURCE_DIR", VELMORA_SOURCE_TREE);
    if (!flows::standInRunning()) {
        std::fprintf(stderr, "no stand-in: set VELMORA_BINARY_DIR to the folder of its status file\n");
        return 1;
    }
    TempDir environment;
    const std::optional<StandIn> standIn = useStandIn(environment);
    Road road;
    if (!standIn || !prepare(road)) {
        std::fprintf(stderr, "the stand-in or the company could not be prepared\n");
        return 1;
    }

    const QString loadBefore = loadAverage();
    QElapsedTimer clock;
    clock.start();
    std::vector<RunFigures> measured;
    std::vector<Memory> memories;
    for (int run = 0; run <= runs; ++run) {
        RunFigures figures;
        Memory memory;
        {
            RoadRun road_run(road, *standIn, clock);
            if (!road_run.go(figures, memory))
                return 1;
        }
        if (run > 0) { // the first run only warms the process
            measured.push_back(figures);
            memories.push_back(memory);
        }
    }
    const QString loadAfter = loadAverage();

    std::printf("Selling road, median of %d runs (after one unmeasured run)\n", runs);
    std::printf("load average before: %s   after: %s\n\n", qPrintable(loadBefore), qPrintable(loadAfter));
    std::printf("%-34s %10s %10s %8s %6s\n", "step", "frame ms", "backend ms", "requests", "then");
    for (int i = 0; i < kSteps.size(); ++i) {
        std::vector<double> frames;
        std::vector<double> backend;
        std::vector<double> requests;
        std::vector<double> later;
        for (const RunFigures &figures : measured) {
            const StepFigures &f = figures.at(i);
            frames.push_back(f.frameMs);
            backend.push_back(f.backendMs);
            requests.push_back(f.requests);
            later.push_back(f.later);
        }
        // Padded by display width: the step names hold accented letters and arrows.
        const QString name = kSteps.at(i).leftJustified(34);
        std::printf("%s %10.1f %10.1f %8.0f %6.0f\n", qPrintable(name), median(frames), median(backend),
                    median(requests), median(later));
    }
    std::printf(
        "\n(\"then\": requests the step still sent after its first frame; the ticket's figure is the\n"
        "time until the print sink holds it)\n");
    std::printf("resident memory after sign-in: first run %.1f MB, last run %.1f MB\n",
                double(memories.front().afterSignIn) / 1024, double(memories.back().afterSignIn) / 1024);
    std::printf("resident memory after the road: first run %.1f MB, last run %.1f MB\n",
                double(memories.front().afterRoad) / 1024, double(memories.back().afterRoad) / 1024);
    if (names) {
        std::printf("\nRequests of the last run, per step:\n");
        for (int i = 0; i < kSteps.size(); ++i)
            std::printf("  %s: %s\n", qPrintable(kSteps.at(i)),
                        qPrintable(measured.back().at(i).names.join(", ")));
    }
    return 0;
}

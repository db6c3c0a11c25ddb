// The branch set-up cards on the settings page: what each lists of the cached reference lists
// (or, for the branches, of the backend's live answer), which rows are defaults without a pencil,
// the registers grouped by the branch's sectors, the hidden shifts card, and the dialog each
// button opens.
#include "actions/cache_actions.h"
#include "app_pages.h"
#include "backend/api_requests/api_manager.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/keyboard_rules.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/asset_paths.h"
#include "screens/branch_setup/branches_card.h"
#include "screens/branch_setup/cash_register_group_widget.h"
#include "screens/branch_setup/cash_registers_card.h"
#include "screens/branch_setup/crud_branch_request.h"
#include "screens/branch_setup/crud_cash_register_request.h"
#include "screens/branch_setup/crud_payment_method_request.h"
#include "screens/branch_setup/crud_sector_request.h"
#include "screens/branch_setup/crud_shifts_request.h"
#include "screens/branch_setup/payment_methods_card.h"
#include "screens/branch_setup/sectors_card.h"
#include "screens/branch_setup/setup_row_widget.h"
#include "screens/branch_setup/shifts_card.h"
#include "screens/settings/settings_model.h"
#include "screens/settings/settings_widget.h"
#include "support/answer_waits.h"
#include "support/branch_setup_fixture.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/tag_component_widget.h"

#include <QApplication>
#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <ctime>

using namespace branch_setup_test;

namespace {

template <class R> R recordOf(const char *json)
{
    return *R::maybeFromMap(QJsonDocument::fromJson(json).object());
}

template <class R, class Rows = std::initializer_list<const char *>> QList<R> records(const Rows &rows)
{
    QList<R> list;
    for (const char *row : rows)
        list << recordOf<R>(row);
    return list;
}

void cache(SetupBackend &backend, const std::function<void(CacheManagerStruct &)> &change)
{
    backend.session->appState().updateCacheManagerStruct(change);
    backend.session->appState().update();
}

QStringList titles(const QList<SetupRowWidget *> &rows)
{
    QStringList shown;
    for (const SetupRowWidget *row : rows)
        shown << row->title();
    return shown;
}

// "title | line | line", and "[Predeterminado]" for a row without a pencil.
QStringList described(const QList<SetupRowWidget *> &rows)
{
    QStringList shown;
    for (const SetupRowWidget *row : rows) {
        QStringList parts{row->title()};
        parts << row->lines();
        if (row->isDefault()) {
            parts << QStringLiteral("[%1]").arg(row->defaultTag()->caption());
            if (!row->editButton()->isHidden())
                parts << QStringLiteral("and a pencil");
        } else if (row->editButton()->isHidden()) {
            parts << QStringLiteral("no pencil");
        }
        shown << parts.join(QStringLiteral(" | "));
    }
    return shown;
}

// The card's GET of the company's branches, as distinct from the cache's read of them.
QList<RecordedRequest> branchReads(const SetupBackend &backend)
{
    QList<RecordedRequest> reads;
    for (const RecordedRequest &request : backend.server.requests())
        if (request.method == "GET" && SetupBackend::pathOf(request) == QStringLiteral("/BRANCHES") &&
            SetupBackend::queryOf(request).contains(QStringLiteral("order=branch_number")))
            reads << request;
    return reads;
}

// The current branch's sectors: a simple-sales default, two of the owner's own, and one of
// another branch; the registers of two of them and of a sector of another branch.
const std::array kSectorRows{
    R"({"sector_id":"s-simple","branch_id":"branch-1","sector_name":"Venta simple",
        "description":"Ventas rápidas","is_simple":true,"is_counter":false,"is_delivery":false})",
    R"({"sector_id":"s-hall","branch_id":"branch-1","sector_name":"Salón","description":"Planta baja"})",
    R"({"sector_id":"s-other","branch_id":"branch-2","sector_name":"Patio ajeno"})",
    R"({"sector_id":"s-terrace","branch_id":"branch-1","sector_name":"Terraza","description":""})"};
const std::array kRegisterRows{
    R"({"cash_register_id":"r-1","sector_id":"s-simple","cash_register_name":"Caja principal",
        "description":"Ventas simples"})",
    R"({"cash_register_id":"r-2","sector_id":"s-hall","cash_register_name":"Caja salón"})",
    R"({"cash_register_id":"r-3","sector_id":"s-other","cash_register_name":"Caja ajena"})",
    R"({"cash_register_id":"r-4","sector_id":"s-simple","cash_register_name":"Caja rápida"})"};

void cacheSectorsAndRegisters(SetupBackend &backend)
{
    cache(backend, [](CacheManagerStruct &lists) {
        lists.setSectors(records<SectorsStruct>(kSectorRows));
        lists.setCashRegisters(records<CashRegistersStruct>(kRegisterRows));
    });
}

// The rows as the backend lists them.
template <class Rows> QByteArray listBody(const Rows &rows)
{
    QByteArrayList answered;
    for (const char *row : rows)
        answered << row;
    return '[' + answered.join(',') + ']';
}

// Waits until the shown page's opening synchronisation has ended (every request answered and
// none new for a moment), so that its lists do not replace the ones a test puts in the cache.
void settle(const SetupBackend &backend)
{
    qsizetype seen = -1;
    (void)QTest::qWaitFor(
        [&] {
            const QList<RecordedRequest> &sent = backend.server.requests();
            bool statusRead = false;
            for (const RecordedRequest &request : sent) {
                if (request.answeredStatus == 0)
                    return false;
                statusRead =
                    statusRead || SetupBackend::pathOf(request) == QStringLiteral("/CACHE_MANAGER_STATUS");
            }
            if (!statusRead)
                return false;
            const bool quiet = sent.size() == seen;
            seen = sent.size();
            return quiet;
        },
        velmora::test::kPatience);
}

} // namespace

class TestBranchSetupCards final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The keys act as in the application.
        KeyboardRules::install(*qApp);
        qputenv("TZ", "ART3");
        tzset();
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        setAssetsDirectory(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets"));
    }

    // The current branch's sectors in cache order, a default one tagged and without a pencil;
    // the registers grouped under every one of them, the default's included, with the
    // placeholder where a sector has none; nothing of another branch.
    void sectorsAndTheirRegisters()
    {
        SetupBackend backend;
        SettingsWidget page(*backend.session, otherAreaSettingsCard);
        cacheSectorsAndRegisters(backend);

        auto *sectors = qobject_cast<SectorsCard *>(page.card(SettingsWidget::sectorsCard));
        QCOMPARE(
            described(sectors->rows()),
            QStringList({QStringLiteral("Venta simple | Descripción: Ventas rápidas | [Predeterminado]"),
                         QStringLiteral("Salón | Descripción: Planta baja"), QStringLiteral("Terraza")}));
        QCOMPARE(sectors->rows().first()->defaultTag()->tooltipText(),
                 QStringLiteral("Los sectores predeterminados no pueden ser editados ni eliminados."));

        auto *registers = qobject_cast<CashRegistersCard *>(page.card(SettingsWidget::cashRegistersCard));
        QStringList groups;
        for (CashRegisterGroupWidget *group : registers->groups()) {
            const auto *empty = group->findChild<EmptyListWidget *>();
            groups << group->sectorName() + QStringLiteral(": ") +
                          (empty->isHidden()
                               ? described(group->rows()).join(QStringLiteral(", "))
                               : empty->shownTitle() + QStringLiteral(" / ") + empty->shownDescription());
        }
        QCOMPARE(groups, QStringList({QStringLiteral("Venta simple: Caja principal | Descripción: Ventas "
                                                     "simples, Caja rápida"),
                                      QStringLiteral("Salón: Caja salón"),
                                      QStringLiteral("Terraza: No hay cajas / Este sector no tiene cajas "
                                                     "asociadas.")}));

        // Another branch chosen: its own sectors only.
        backend.session->appState().updateCurrentCompanyStruct([](CurrentCompanyStruct &current) {
            BranchesStruct branch = current.branch();
            branch.setBranchId(QStringLiteral("branch-2"));
            current.setBranch(branch);
        });
        backend.session->appState().update();
        QCOMPARE(titles(sectors->rows()), QStringList{QStringLiteral("Patio ajeno")});
        QCOMPARE(registers->groups().size(), 1);
        QCOMPARE(titles(registers->groups().first()->rows()), QStringList{QStringLiteral("Caja ajena")});
    }

    void paymentMethods_data()
    {
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("defaults, own, change and others'")
            << QStringList{R"({"payment_method_id":"m-1","company_id":"company-1","payment_method_name":"Efectivo",
                              "description":"Pago en efectivo","is_default":true,"is_change":false})",
                           R"({"payment_method_id":"m-2","company_id":"company-1","payment_method_name":"Vuelto",
                              "is_default":true,"is_change":true})",
                           R"({"payment_method_id":"m-3","company_id":"company-1","payment_method_name":"Mercado",
                              "description":"","is_active":false})",
                           R"({"payment_method_id":"m-4","company_id":"company-2","payment_method_name":"Ajeno"})",
                           R"({"payment_method_id":"m-5","company_id":"company-1","payment_method_name":"Vale",
                              "description":"Vales de comida","is_change":false})"}
            << QStringList{QStringLiteral("Efectivo | Pago en efectivo | [Predeterminado]"),
                           QStringLiteral("Mercado"), QStringLiteral("Vale | Vales de comida")};
        QTest::newRow("only change methods")
            << QStringList{R"({"payment_method_id":"m-2","company_id":"company-1","payment_method_name":"Vuelto",
                              "is_default":false,"is_change":true})"}
            << QStringList{};
    }

    // The company's methods in cache order, whatever the branch; a change method never, an
    // inactive one like any other; the placeholder when none is left.
    void paymentMethods()
    {
        QFETCH(QStringList, methods);
        QFETCH(QStringList, listed);
        SetupBackend backend;
        SettingsWidget page(*backend.session, otherAreaSettingsCard);
        cache(backend, [&](CacheManagerStruct &lists) {
            QList<PaymentMethodsStruct> rows;
            for (const QString &method : methods)
                rows << recordOf<PaymentMethodsStruct>(method.toUtf8().constData());
            lists.setPaymentMethods(rows);
        });
        auto *card = qobject_cast<PaymentMethodsCard *>(page.card(SettingsWidget::paymentMethodsCard));
        QCOMPARE(described(card->rows()), listed);
        const auto *empty = card->findChild<EmptyListWidget *>();
        QCOMPARE(empty->isHidden(), !listed.isEmpty());
        QCOMPARE(empty->shownTitle(), QStringLiteral("No hay método de pago"));
        QCOMPARE(empty->shownDescription(), QString());
        if (!listed.isEmpty())
            QCOMPARE(card->rows().first()->defaultTag()->tooltipText(),
                     QStringLiteral("Los métodos de pagos predeterminados no pueden ser editados ni "
                                    "eliminados."));
    }

    // The branches as the backend answers them, read again at every drawing: a spinner only
    // until the first answer, then the rows stay until a new answer replaces them, and an answer
    // that is no list keeps them.
    void branchesFromTheBackend()
    {
        SetupBackend backend;
        backend.bodies.insert(
            QStringLiteral("GET /BRANCHES"),
            R"([{"branch_id":"branch-1","company_id":"company-1","branch_name":"Casa central",
                 "address":"Av. Corrientes 1234","branch_number":1,"phone_number":"1143210001"},
                {"branch_id":"branch-3","company_id":"company-1","branch_name":"Sin número",
                 "address":"","phone_number":""},
                "not a row"])");
        SettingsWidget page(*backend.session, otherAreaSettingsCard);
        auto *card = qobject_cast<BranchesCard *>(page.card(SettingsWidget::branchesCard));
        QVERIFY(card->showsSpinner());
        // The page's arrival reads the branches for the cache too, which a refusal would answer
        // with the error dialog: the refusal below comes after it.
        QVERIFY(QTest::qWaitFor([&] { return card->rows().size() == 2 && page.arrived(); },
                                velmora::test::kPatience));
        QVERIFY(!card->showsSpinner());
        QCOMPARE(described(card->rows()),
                 QStringList({QStringLiteral("1 - Casa central | Dirección: Av. Corrientes 1234 | Teléfono: "
                                             "1143210001"),
                              QStringLiteral("0 - Sin número")}));
        const RecordedRequest read = branchReads(backend).last();
        QVERIFY2(SetupBackend::queryOf(read).contains(QStringLiteral("company_id=eq.company-1")),
                 read.target.constData());

        // A refused read: no error shown, the rows stay.
        backend.statuses.insert(QStringLiteral("GET /BRANCHES"), 500);
        backend.bodies.insert(QStringLiteral("GET /BRANCHES"), kRefusal);
        const qsizetype before = branchReads(backend).size();
        QSignalSpy answered(card->model(), &BranchesCardModel::changed);
        backend.session->appState().update();
        QVERIFY(
            QTest::qWaitFor([&] { return branchReads(backend).size() > before; }, velmora::test::kPatience));
        // The card has taken the refused answer.
        QTRY_VERIFY(!answered.isEmpty());
        QCOMPARE(card->rows().size(), 2);
        QVERIFY(!card->showsSpinner());
        QCOMPARE(backend.session.prompts.titles(), QStringList());
    }

    // The shifts card keeps its place in the grid but never shows, and reads no list there;
    // shown on its own, it lists the branch's shifts with their times on this computer's clock.
    void shiftsCardIsBuiltButHidden()
    {
        static constexpr const char *kShiftRows[] = {
            R"({"shift_id":"t-1","branch_id":"branch-1","shift_name":"Noche","description":"Cierre tarde",
                "start_time":"2024-01-01 22:00:00.000Z","end_time":"2024-01-02 04:30:00.000Z"})",
            R"({"shift_id":"t-2","branch_id":"branch-1","shift_name":"Sin horas"})",
            R"({"shift_id":"t-3","branch_id":"branch-2","shift_name":"Ajeno"})"};
        SetupBackend backend;
        // The page's synchronisations read the shifts the test puts in the cache: one that ends
        // after the test has written them leaves the same.
        backend.bodies.insert(QStringLiteral("GET /SHIFTS"), listBody(kShiftRows));
        SettingsWidget page(*backend.session, otherAreaSettingsCard);
        page.resize(1400, 900);
        page.show();
        settle(backend);
        cache(backend, [](CacheManagerStruct &lists) { lists.setShifts(records<ShiftsStruct>(kShiftRows)); });
        auto *hidden = qobject_cast<ShiftsCard *>(page.card(SettingsWidget::shiftsCard));
        QVERIFY(hidden);
        QVERIFY(!hidden->isVisible());
        QVERIFY(hidden->rows().isEmpty());

        ShiftsCard card(SettingsCardContext{*backend.session, *page.model()});
        card.show();
        QCOMPARE(titles(card.rows()), QStringList({QStringLiteral("Noche"), QStringLiteral("Sin horas")}));
        const SetupRowWidget *night = card.rows().first();
        QCOMPARE(night->lines(), QStringList{QStringLiteral("Cierre tarde")});
        // 22:00 and 04:30 in UTC are 19:00 and 1:30 three hours behind it.
        QCOMPARE(night->startEnd(), QStringLiteral("Hora de Inicio: 19:00"));
        QCOMPARE(night->endEnd(), QStringLiteral("Hora de Cierre: 1:30"));
        QCOMPARE(card.rows().last()->startEnd(), QStringLiteral("Hora de Inicio: "));
        QVERIFY(card.findChild<EmptyListWidget *>()->isHidden());
    }

    // Each card's button opens its dialog empty and each pencil with the row's record as cached
    // (or, for a branch, as last answered).
    void buttonsOpenTheirDialogs()
    {
        static constexpr const char *kMethodRows[] = {
            R"({"payment_method_id":"m-5","company_id":"company-1","payment_method_name":"Vale"})"};
        SetupBackend backend;
        backend.bodies.insert(
            QStringLiteral("GET /BRANCHES"),
            R"([{"branch_id":"branch-1","company_id":"company-1","branch_name":"Casa central","branch_number":1}])");
        // The page's synchronisations read the lists the test puts in the cache: one that ends
        // after the test has written them leaves the same records under the pencils.
        backend.bodies.insert(QStringLiteral("GET /SECTORS"), listBody(kSectorRows));
        backend.bodies.insert(QStringLiteral("GET /CASH_REGISTERS"), listBody(kRegisterRows));
        backend.bodies.insert(QStringLiteral("GET /PAYMENT_METHODS"), listBody(kMethodRows));
        QStringList &opened = backend.screens.opened;
        backend.screens
            .on<CrudBranchRequest>([](const CrudBranchRequest &r) {
                return QStringLiteral("branch ") +
                       (r.branch ? r.branch->branchName() : QStringLiteral("new"));
            })
            .on<CrudSectorRequest>([](const CrudSectorRequest &r) {
                return QStringLiteral("sector ") +
                       (r.sector ? r.sector->sectorName() : QStringLiteral("new"));
            })
            .on<CrudPaymentMethodRequest>([](const CrudPaymentMethodRequest &r) {
                return QStringLiteral("method ") +
                       (r.paymentMethod ? r.paymentMethod->paymentMethodName() : QStringLiteral("new"));
            })
            .on<CrudCashRegisterRequest>([](const CrudCashRegisterRequest &r) {
                return QStringLiteral("register ") +
                       (r.cashRegister ? r.cashRegister->cashRegisterName() : QStringLiteral("new"));
            })
            .on<CrudShiftsRequest>([](const CrudShiftsRequest &r) {
                return QStringLiteral("shift ") + (r.shift ? r.shift->shiftName() : QStringLiteral("new"));
            });
        SettingsWidget page(*backend.session, otherAreaSettingsCard);
        page.resize(1400, 900);
        page.show();
        settle(backend);
        cacheSectorsAndRegisters(backend);
        cache(backend, [](CacheManagerStruct &lists) {
            lists.setPaymentMethods(records<PaymentMethodsStruct>(kMethodRows));
        });
        auto *branches = qobject_cast<BranchesCard *>(page.card(SettingsWidget::branchesCard));
        QVERIFY(QTest::qWaitFor([&] { return branches->rows().size() == 1; }, velmora::test::kPatience));
        auto *sectors = qobject_cast<SectorsCard *>(page.card(SettingsWidget::sectorsCard));
        auto *methods = qobject_cast<PaymentMethodsCard *>(page.card(SettingsWidget::paymentMethodsCard));
        auto *registers = qobject_cast<CashRegistersCard *>(page.card(SettingsWidget::cashRegistersCard));

        const auto click = [](QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); };
        click(branches->createButton());
        click(branches->rows().first()->editButton());
        click(page.card(SettingsWidget::sectorsCard)->findChild<CvButtonWidget *>("createSectorButton"));
        click(sectors->rows().at(1)->editButton());
        click(methods->findChild<CvButtonWidget *>("createPaymentMethodButton"));
        click(methods->rows().first()->editButton());
        click(registers->findChild<CvButtonWidget *>("createCashRegisterButton"));
        // A register of the default sector keeps its pencil.
        click(registers->groups().first()->rows().last()->editButton());
        QVERIFY(QTest::qWaitFor([&] { return opened.size() == 8; }, velmora::test::kPatience));
        QCOMPARE(opened,
                 QStringList({QStringLiteral("branch new"), QStringLiteral("branch Casa central"),
                              QStringLiteral("sector new"), QStringLiteral("sector Salón"),
                              QStringLiteral("method new"), QStringLiteral("method Vale"),
                              QStringLiteral("register new"), QStringLiteral("register Caja rápida")}));
        // The hidden shifts card offers nothing to press.
        QVERIFY(!page.card(SettingsWidget::shiftsCard)->isVisible());
    }

    // A record created from the keyboard: its new row's pencil takes the keyboard, where a person
    // checks or edits it next, and Tab goes through the pencils in the list's order, the new one
    // before the create button rather than at the end of the page.
    void aNewRowTakesTheKeyboardOnItsPencil()
    {
        static constexpr const char *kMethodRows[] = {
            R"({"payment_method_id":"m-5","company_id":"company-1","payment_method_name":"Vale"})",
            R"({"payment_method_id":"m-6","company_id":"company-1","payment_method_name":"Transferencia"})"};
        SetupBackend backend;
        backend.bodies.insert(QStringLiteral("GET /PAYMENT_METHODS"), listBody(std::array{kMethodRows[0]}));
        SettingsWidget page(*backend.session, otherAreaSettingsCard);
        page.resize(1400, 900);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page, velmora::test::kPatience));
        settle(backend);
        cache(backend, [](CacheManagerStruct &lists) {
            lists.setPaymentMethods(records<PaymentMethodsStruct>(std::array{kMethodRows[0]}));
        });
        // The dialog saves the new method, and the synchronisation after it brings it.
        backend.screens.on<CrudPaymentMethodRequest>(
            [](const CrudPaymentMethodRequest &) { return QStringLiteral("method new"); },
            [&backend](const CrudPaymentMethodRequest &) {
                backend.bodies.insert(QStringLiteral("GET /PAYMENT_METHODS"), listBody(kMethodRows));
                cache(backend, [](CacheManagerStruct &lists) {
                    lists.setPaymentMethods(records<PaymentMethodsStruct>(kMethodRows));
                });
            });
        auto *card = qobject_cast<PaymentMethodsCard *>(page.card(SettingsWidget::paymentMethodsCard));
        QCOMPARE(card->rows().size(), 1);
        card->createButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card->createButton(), Qt::Key_Return);
        QTRY_COMPARE(card->rows().size(), 2);
        const QPointer<QWidget> pencil = card->rows().last()->editButton();
        QTRY_COMPARE(QApplication::focusWidget(), pencil.data());
        QTRY_VERIFY(pencil->isVisible());
        QTest::keyClick(pencil, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), card->createButton());
        QTest::keyClick(card->createButton(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), pencil);
        QTest::keyClick(pencil, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), card->rows().first()->editButton());
    }

    // A save re-synchronises the cache, which notifies the page (arrived, here without being
    // shown): the cards show the new lists at once and the branches card asks the backend again.
    void aSynchronisationRedrawsTheCards()
    {
        SetupBackend backend;
        SettingsWidget page(*backend.session, otherAreaSettingsCard);
        auto *sectors = qobject_cast<SectorsCard *>(page.card(SettingsWidget::sectorsCard));
        QVERIFY(sectors->rows().isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return !branchReads(backend).isEmpty() && page.arrived(); },
                                velmora::test::kPatience));
        const qsizetype reads = branchReads(backend).size();
        backend.bodies.insert(QStringLiteral("GET /SECTORS"),
                              R"([{"sector_id":"s-new","branch_id":"branch-1","sector_name":"Patio"}])");
        velmora::test::runSync(cacheManager(*backend.session));
        QCOMPARE(titles(sectors->rows()), QStringList{QStringLiteral("Patio")});
        QVERIFY(
            QTest::qWaitFor([&] { return branchReads(backend).size() > reads; }, velmora::test::kPatience));
    }

    // The page's arrival (the synchronisation it starts, with the notifications of it) reads the
    // branches once, as the page is built; a drawing while the page arrives reads them again only
    // once the user has acted on the page (a press on any of its cards: what its dialog writes
    // may be in a list a card reads from the backend), and every drawing after the arrival reads
    // them again.
    void theArrivalReadsTheBranchesOnce_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("the branches' create") << int(SettingsWidget::branchesCard) << "branch";
        QTest::newRow("the sectors' create") << int(SettingsWidget::sectorsCard) << "sector";
    }
    void theArrivalReadsTheBranchesOnce()
    {
        QFETCH(int, card);
        QFETCH(QString, dialog);
        SetupBackend backend;
        backend.screens
            .on<CrudBranchRequest>([](const CrudBranchRequest &) { return QStringLiteral("branch"); })
            .on<CrudSectorRequest>([](const CrudSectorRequest &) { return QStringLiteral("sector"); });
        // The arrival's synchronisation waits on its first read until the test lets it go.
        bool holding = true;
        backend.handler = [&backend, &holding](const RecordedRequest &request,
                                               const QString &path) -> std::optional<ScriptedReply> {
            std::optional<ScriptedReply> reply = backend.standing(request, path);
            if (reply && holding && path == QStringLiteral("/CACHE_MANAGER_STATUS")) {
                holding = false;
                reply->held = true;
            }
            return reply;
        };
        SettingsWidget page(*backend.session, otherAreaSettingsCard);
        page.resize(1400, 900);
        page.show();
        QVERIFY(QTest::qWaitFor([&] { return backend.server.heldCount() == 1; }, velmora::test::kPatience));
        QVERIFY(page.model()->arriving());
        QVERIFY(QTest::qWaitFor([&] { return branchReads(backend).size() == 1; }, velmora::test::kPatience));
        backend.session->appState().update();
        QVERIFY(velmora::test::quiet(*backend.session->api().network(), "/BRANCHES"));
        QCOMPARE(branchReads(backend).size(), 1);

        auto *create = page.card(SettingsWidget::Position(card))
                           ->findChild<CvButtonWidget *>(card == SettingsWidget::branchesCard
                                                             ? QStringLiteral("createBranchButton")
                                                             : QStringLiteral("createSectorButton"));
        QVERIFY(create);
        QTest::mouseClick(create, Qt::LeftButton);
        QTRY_COMPARE(backend.screens.opened, QStringList{dialog});
        QVERIFY(!page.model()->arriving());
        backend.session->appState().update();
        QVERIFY(QTest::qWaitFor([&] { return branchReads(backend).size() == 2; }, velmora::test::kPatience));

        backend.server.releaseHeld();
        QVERIFY(QTest::qWaitFor([&] { return page.arrived(); }, velmora::test::kPatience));
        settle(backend);
        const qsizetype reads = branchReads(backend).size();
        backend.session->appState().update();
        QVERIFY(QTest::qWaitFor([&] { return branchReads(backend).size() == reads + 1; },
                                velmora::test::kPatience));
    }
};

VELMORA_TEST(TestBranchSetupCards)
#include "tst_branch_setup_cards.moc"

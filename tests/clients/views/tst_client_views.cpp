// The clients' screens through their real widgets on a scripted loopback backend: the page's
// columns by width, its placeholder and the rows that open a client; the client dialog's data,
// balance, history and contact buttons; a movement's dialog; the loyalty dialog's controls; and
// the order's client picker.
#include "backend/app_settings.h"
#include "clients/model/clients_fixture.h"
#include "kit/controls/corvane_count_controller.h"
#include "kit/controls/corvane_switch_list_tile.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "screens/clients/balance_history_info_widget.h"
#include "screens/clients/balance_history_item_widget.h"
#include "screens/clients/client_info_model.h"
#include "screens/clients/client_info_widget.h"
#include "screens/clients/client_item_delegate.h"
#include "screens/clients/clients_widget.h"
#include "screens/clients/search_client_item_widget.h"
#include "screens/clients/search_clients_widget.h"
#include "screens/orders/select_client_widget.h"
#include "screens/settings/crud_loyalty_widget.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/widget_waits.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/paged_list_model.h"
#include "ui/shared/paged_list_view.h"
#include "ui/shared/record_dialog_frame.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

using namespace clients_test;
using velmora::test::runSync;
using velmora::test::shown;

namespace {

// The colour an icon is drawn in: that of its most opaque pixel.
QColor inkOf(const QIcon &icon)
{
    const QImage image = icon.pixmap(40, 40).toImage().convertToFormat(QImage::Format_ARGB32);
    QColor ink(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() > ink.alpha())
                ink = pixel;
    return ink;
}

} // namespace

class TestClientViews final : public QObject
{
    Q_OBJECT

private slots:
    // Each title stands over its own column: between 479 and 767 five of each, from 767 six. An absent
    // balance shows $0 and an absent movement two empty lines.
    void pageColumnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("600") << 600 << QStringList{"Nombre y Apellido", "DNI", "Email", "Télefono", "Saldo"}
                             << QStringList{"Ana\nLópez", "30a", "a@correo.test", "11a", "$1,250.5"};
        QTest::newRow("1000")
            << 1000
            << QStringList{"Nombre y Apellido", "DNI", "Email", "Télefono", "Último movimiento", "Saldo"}
            << QStringList{"Ana\nLópez", "30a", "a@correo.test", "11a", "03/05/24 - 14:22:11\n", "$1,250.5"};
        QTest::newRow("phone") << 420 << QStringList{"Nombre y Apellido", "Saldo"}
                               << QStringList{"Ana\nLópez", "$1,250.5"};
    }

    void pageColumnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, cells);
        ClientsBackend backend;
        QJsonObject ana = clientRow("a", "Ana", "López", 1250.5, "2024-05-03T14:22:11+00:00");
        QJsonObject nobody = clientRow("b", "", "", 0);
        nobody.remove("balance");
        backend.bodies.insert("/vw_clients_info_for_company", json(QJsonArray{ana, nobody}));
        backend.bodies.insert("/vw_clients_quantity_by_company", R"([{"company_id":"company-1","count":2}])");
        ClientsWidget page(*backend.session);
        page.resize(width, 700);
        page.show();
        QTRY_COMPARE(page.list()->model()->rowCount(), 2);
        QTRY_COMPARE(page.shownCount(), QStringLiteral("2"));
        QCOMPARE(page.shownTitles(), titles);
        QStringList first = page.rowPainter()->cellTexts(0);
        if (width >= 767) // the relative time depends on today
            first[4] = first[4].section('\n', 0, 0) + '\n';
        QCOMPARE(first, cells);
        const QStringList second = page.rowPainter()->cellTexts(1);
        QCOMPARE(second.first(), QStringLiteral("N/A\nN/A"));
        QCOMPARE(second.last(), QStringLiteral("$0"));
        if (width >= 767)
            QCOMPARE(second.at(4), QStringLiteral("\n"));
    }

    // The marks of a search field (the clients page's clear, the client search's magnifier and
    // clear) are drawn in the theme's secondary text colour, and in the other palette's after a
    // theme change, as every look of a view built once.
    void searchMarksFollowTheTheme_data()
    {
        QTest::addColumn<bool>("page");
        QTest::newRow("the clients page") << true;
        QTest::newRow("the client search") << false;
    }
    void searchMarksFollowTheTheme()
    {
        QFETCH(bool, page);
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        ClientsBackend backend;
        std::unique_ptr<QWidget> view;
        if (page)
            view = std::make_unique<ClientsWidget>(*backend.session);
        else
            view = std::make_unique<SearchClientsWidget>(*backend.session);
        view->show();
        auto *field = view->findChild<CorvaneTextField *>();
        QVERIFY(field);
        const QList<QAction *> marks = field->lineEdit()->actions();
        QCOMPARE(marks.size(), page ? 1 : 2);
        for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
            ThemeNotifier::instance().setThemeMode(mode);
            const QColor expected = CorvaneTheme::of(view.get()).secondaryText();
            for (const QAction *mark : marks)
                QCOMPARE(inkOf(mark->icon()).name(), expected.name());
        }
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
    }

    // A press on a row, or Enter on the row the keyboard is on, opens that client; a search that
    // finds nobody shows the placeholder; the help opens the manual's clients page.
    void rowsOpenTheirClientAndNothingFoundSaysSo()
    {
        ClientsBackend backend;
        backend.bodies.insert(
            "/vw_clients_info_for_company",
            json(QJsonArray{clientRow("a", "Ana", "López", 1), clientRow("b", "Bruno", "Martínez", 2)}));
        // The help is offered only with the manual's address set.
        AppSettings settings = backend.session->settings();
        settings.setValue(QStringLiteral("manualUrl"), QStringLiteral("https://docs.example/manual"));
        backend.session->setSettings(settings);
        ClientsWidget page(*backend.session);
        page.resize(1000, 700);
        page.show();
        QTRY_COMPARE(page.list()->model()->rowCount(), 2);
        QTRY_VERIFY(page.list()->isVisible());
        const QRect second = page.list()->visualRect(page.list()->model()->index(1, 0));
        QTest::mouseClick(page.list()->viewport(), Qt::LeftButton, {}, second.center());
        QTRY_COMPARE(backend.screens.opened, QStringList{"clientInfo:b"});
        page.list()->setFocus();
        page.list()->setCurrentIndex(page.list()->model()->index(0, 0));
        QTest::keyClick(page.list(), Qt::Key_Return);
        QTRY_COMPARE(backend.screens.opened, (QStringList{"clientInfo:b", "clientInfo:a"}));
        QTest::mouseClick(page.helpButton(), Qt::LeftButton);
        QTRY_COMPARE(backend.screens.opened.last(), QStringLiteral("help:/menu/clientes"));

        backend.bodies.insert("/vw_clients_info_for_company", "[]");
        QTest::keyClicks(page.searchField()->lineEdit(), "zzz");
        QTRY_VERIFY(page.emptyList()->isVisible());
        QCOMPARE(page.emptyList()->findChild<QLabel *>() != nullptr, true);
        QVERIFY(page.clearAction()->isVisible());
        page.clearAction()->trigger();
        QCOMPARE(page.searchField()->lineEdit()->text(), QString());
        QVERIFY(!page.clearAction()->isVisible());
    }

    // The client's data ("N/A" where absent, no birth date as nothing), the balance after its
    // read, the history read as it is scrolled, the copy button's notice and the contact actions.
    void clientDialogShowsTheClientAndItsHistory()
    {
        ClientsBackend backend;
        backend.handler = [](const RecordedRequest &request,
                             const QString &path) -> std::optional<ScriptedReply> {
            if (path != "/BALANCE_HISTORY")
                return std::nullopt;
            ScriptedReply reply;
            QJsonArray rows;
            const bool newestOnly = request.query().contains("limit=1");
            const QList<QByteArray> range = request.header("range").split('-');
            const int first = newestOnly ? 0 : range.value(0).toInt();
            const int last = newestOnly ? 0 : range.value(1).toInt();
            for (int i = first; i <= last && i < 20; ++i)
                rows.append(movementRow(20 - i, i % 2 ? -50 : 100, 1000 - i));
            reply.body = json(rows);
            return reply;
        };
        QWidget window;
        window.resize(1000, 900);
        window.show();
        ClientsStruct client;
        client.setClientId("c-1");
        client.setClientName("Ana");
        client.setNationalIdentityNumber("33444555");
        client.setEmail("ana@correo.test");
        auto opening = ClientInfoWidget::openAndWait(*backend.session, &window, client);
        ClientInfoWidget *dialog = shown<ClientInfoWidget>(&window);
        QVERIFY(dialog);
        QTRY_VERIFY(!dialog->showsBalanceSpinner());
        QCOMPARE(dialog->shownTexts(),
                 (QStringList{"Ana N/A", "33444555", "", "N/A", "ana@correo.test", "$1,000"}));
        PagedListView *history = dialog->historyList();
        QTRY_VERIFY(history->shownRowCount() >= 15);
        for (int i = 0; i < 6 && history->shownRowCount() < 20; ++i) {
            QScrollBar *bar = history->scrollArea()->verticalScrollBar();
            const int had = history->shownRowCount();
            bar->setValue(bar->maximum());
            // The next page shown, or room to scroll further.
            (void)QTest::qWaitFor(
                [&] {
                    return history->shownRowCount() > had ||
                           (!dialog->model()->history()->isLoading() && bar->value() < bar->maximum());
                },
                velmora::test::kPatience);
        }
        QTRY_COMPARE(history->shownRowCount(), 20);
        auto *row = qobject_cast<BalanceHistoryItemWidget *>(history->rowAt(1));
        QVERIFY(row);
        QCOMPARE(row->shownTexts().mid(2),
                 (QStringList{"Cashback", "Cashback de la orden #19", "$-50", "$999"}));
        QVERIFY(row->showsDetail());

        QTest::mouseClick(dialog->button("copyEmailButton"), Qt::LeftButton);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ana@correo.test"));
        QTRY_COMPARE(backend.session.prompts.snackBars.last().message, QStringLiteral("¡Copiado!"));
        QTest::mouseClick(dialog->button("mailButton"), Qt::LeftButton);
        QTest::mouseClick(dialog->button("callButton"), Qt::LeftButton);
        QTRY_COMPARE(backend.screens.opened, QStringList{"open:mailto:ana@correo.test"});
        QTRY_COMPARE(backend.session.prompts.snackBars.last().message,
                     QStringLiteral("El cliente no tiene un teléfono cargado."));
        QTest::mouseClick(dialog->button("closeButton"), Qt::LeftButton);
        QVERIFY(velmora::test::gone<ClientInfoWidget>(&window));
    }

    // Before and after a movement, its colours and the way to its order.
    void movementDialog()
    {
        ClientsBackend backend;
        QWidget window;
        window.resize(800, 700);
        window.show();
        const BalanceHistoryStruct credit =
            BalanceHistoryStruct::fromMap(movementRow(7, 100, 350)).value_or(BalanceHistoryStruct());
        auto opening = BalanceHistoryInfoWidget::openAndWait(*backend.session, &window, credit);
        BalanceHistoryInfoWidget *dialog = shown<BalanceHistoryInfoWidget>(&window);
        QVERIFY(dialog);
        const QStringList texts = dialog->shownTexts();
        QCOMPARE(texts.at(0), QStringLiteral("ID: m7"));
        QCOMPARE(texts.at(3), QStringLiteral("$100"));
        QCOMPARE(texts.mid(4), (QStringList{"Cashback", "Cashback de la orden #7", "$250", "$350"}));
        QTest::mouseClick(dialog->orderButton(), Qt::LeftButton);
        QTRY_COMPARE(backend.screens.opened, QStringList{"detail:order-7"});
        QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("m7"));
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        QVERIFY(velmora::test::gone<BalanceHistoryInfoWidget>(&window));

        // Without an order, an amount or an identifier.
        const BalanceHistoryStruct bare =
            BalanceHistoryStruct::fromMap(QJsonObject{{"balance", 40}}).value_or(BalanceHistoryStruct());
        auto second = BalanceHistoryInfoWidget::openAndWait(*backend.session, &window, bare);
        dialog = shown<BalanceHistoryInfoWidget>(&window);
        QVERIFY(dialog);
        QCOMPARE(dialog->shownTexts(), (QStringList{"ID: N/A", " - ", "", "$0", "N/A", "N/A", "$40", "$40"}));
        QTest::mouseClick(dialog->orderButton(), Qt::LeftButton);
        QTRY_COMPARE(backend.session.prompts.snackBars.last().message,
                     QStringLiteral("Este movimiento no corresponde a ninguna orden."));
        QCOMPARE(backend.screens.opened.size(), 1);
    }

    // An unconfigured company: both switches off and "Configuración general" hidden until one is
    // on; the minutes go to 120 in fifteens and stop; closing unchanged asks nothing, closing
    // changed asks "Hay información sin guardar".
    void loyaltyDialog()
    {
        ClientsBackend backend;
        QWidget window;
        window.resize(900, 900);
        window.show();
        auto opening = CrudLoyaltyWidget::openAndWait(*backend.session, &window);
        CrudLoyaltyWidget *fields = shown<CrudLoyaltyWidget>(&window);
        QVERIFY(fields);
        QVERIFY(!fields->showsAmount() && !fields->showsCashback() && !fields->showsGeneral());
        QTest::mouseClick(fields->cashbackSwitch(), Qt::LeftButton, {},
                          fields->cashbackSwitch()->switchRect().center());
        QTRY_VERIFY(fields->showsCashback() && fields->showsGeneral());
        QCOMPARE(fields->percentageLabel()->text(), QStringLiteral("2.5 %"));
        fields->slider()->setValue(fields->slider()->maximum());
        QCOMPARE(fields->percentageLabel()->text(), QStringLiteral("10.0 %"));
        CorvaneCountController *minutes = fields->minutesCounter();
        for (int i = 0; i < 5; ++i)
            minutes->tapPlus();
        QCOMPARE(fields->model()->minutesToRedeem(), 120);
        QVERIFY(!minutes->canIncrement());

        RecordDialogFrame *frame = shown<RecordDialogFrame>(&window);
        QVERIFY(frame);
        QCOMPARE(frame->title(), QStringLiteral("Fidelización"));
        backend.session.prompts.confirmAnswer = false;
        QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(backend.session.prompts.questions.size(), 1);
        QCOMPARE(backend.session.prompts.questions.first().title,
                 QStringLiteral("Hay información sin guardar"));
        QVERIFY(frame->isVisible());
        QTest::mouseClick(frame->mainButton(), Qt::LeftButton);
        QVERIFY(velmora::test::gone<RecordDialogFrame>(&window));
        const auto patches = backend.requestsTo("/COMPANIES");
        QCOMPARE(patches.size(), 1);
        QVERIFY(patches.first().body.contains("\"cashback_percentage\": 0.1") ||
                patches.first().body.contains("\"cashback_percentage\":0.1"));
    }

    // The client search from the keyboard alone: it opens in its search field, Down goes to the
    // clients found and from one to the next (Up back to the search), Enter picks the client the
    // keyboard is on; Tab goes round the field, the clients and last the close control.
    void clientSearchFromTheKeyboard()
    {
        ClientsBackend backend;
        backend.bodies.insert(
            "/vw_clients_info_for_company",
            json(QJsonArray{clientRow("a", "Ana", "López", 1), clientRow("b", "Bruno", "Martínez", 2),
                            clientRow("c", "Carla", "Núñez", 3)}));
        QWidget window;
        window.resize(1000, 760);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, velmora::test::kPatience));
        std::optional<std::optional<ClientsStruct>> picked;
        QCoro::Task<std::optional<ClientsStruct>> picking =
            SearchClientsWidget::openAndWait(*backend.session, &window);
        picking.then([&picked](std::optional<ClientsStruct> client) { picked = client; });
        SearchClientsWidget *sheet = shown<SearchClientsWidget>(&window);
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->rows().size(), 3);
        // Rows made under a shown sheet show once the event loop runs.
        for (SearchClientItemWidget *row : sheet->rows())
            QTRY_VERIFY(row->isVisible());
        QCOMPARE(QApplication::focusWidget(), sheet->searchField()->lineEdit());

        const auto focusedName = [] {
            QWidget *focused = QApplication::focusWidget();
            return focused ? focused->accessibleName() : QString();
        };
        QStringList round{QStringLiteral("search")};
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == sheet->searchField()->lineEdit())
                break;
            round << focusedName();
        }
        QCOMPARE(round, (QStringList{"search", "Ana López", "Bruno Martínez", "Carla Núñez", "Cerrar"}));

        // The arrows: down into the list and along it, up again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("Ana López"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("Carla Núñez"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("Bruno Martínez"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(picked.has_value());
        QVERIFY(picked->has_value());
        QCOMPARE((*picked)->clientId(), QStringLiteral("b"));
    }

    // A picker given a client shows "Obteniendo ..." until its reads answer, then the client and
    // the balance; removing asks first and calls the owner once.
    void orderClientPicker()
    {
        ClientsBackend backend;
        backend.delays.insert("/CLIENTS", 300);
        backend.bodies.insert("/CLIENTS", json(QJsonArray{clientRow("c-9", "Ana", "López", 0)}));
        backend.bodies.insert("/BALANCE_HISTORY", json(QJsonArray{movementRow(3, 10, 1700.25)}));
        int removed = 0;
        SelectClientWidget picker(*backend.session, "c-9", [&removed]() -> QCoro::Task<> {
            ++removed;
            co_return;
        });
        picker.show();
        QCOMPARE(picker.shownName(), QStringLiteral("Cliente: Obteniendo ..."));
        QCOMPARE(picker.shownBalance(), QStringLiteral("Saldo disponible: Obteniendo..."));
        QTRY_COMPARE(picker.shownBalance(), QStringLiteral("Saldo disponible: $1,700.25"));
        QCOMPARE(picker.shownName(), QStringLiteral("Cliente: Ana López"));
        QTest::mouseClick(picker.infoButton(), Qt::LeftButton);
        QTRY_COMPARE(backend.screens.opened, QStringList{"clientInfo:c-9"});
        backend.session.prompts.confirmAnswer = true;
        QTest::mouseClick(picker.removeButton(), Qt::LeftButton);
        QTRY_COMPARE(removed, 1);
        QCOMPARE(backend.session.prompts.questions.first().title, QStringLiteral("Desvincular cliente"));
        QCOMPARE(picker.shownName(), QStringLiteral("Seleccione un cliente (Opcional)"));
    }
};

VELMORA_TEST(TestClientViews)
#include "tst_client_views.moc"

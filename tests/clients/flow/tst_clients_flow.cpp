// The clients' road against the seeded stand-in, through the real page and dialogs.
//
// The clients of the demo data's second company ("Café del Puerto") are only read: searched by
// part of a surname, by e-mail and by texts with quotes, commas and parentheses (which match
// literally and never widen the search), and the long history of its regular paged through to
// its end. The first company's client of the same surname never shows, whatever the page, the
// order's client search or a forged company id ask for. The
// writes happen in a company registered for this program: its loyalty programme is set in the
// loyalty dialog, a client joins it (as the redeem page outside this application adds them),
// is attached to an open order from the order's sheet and the order is paid; the cashback shows
// in the client's history at the company's rate to the cent, and after a new rate the next order
// earns that one.
#include "actions/cache_actions.h"
#include "actions/role_actions.h"
#include "app_screens.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/metrics_group.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/api_requests/api_manager.h"
#include "kit/controls/corvane_switch_list_tile.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/util/cv_money.h"
#include "sales_setup.h"
#include "screens/clients/balance_history_item_widget.h"
#include "screens/clients/client_info_widget.h"
#include "screens/clients/clients_widget.h"
#include "screens/clients/search_client_item_widget.h"
#include "screens/clients/search_clients_request.h"
#include "screens/clients/search_clients_widget.h"
#include "screens/orders/order_detail_request.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/settings/crud_loyalty_request.h"
#include "screens/settings/crud_loyalty_widget.h"
#include "session/screen_requests.h"
#include "support/answer_waits.h"
#include "support/branch_entry.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "support/widget_waits.h"
#include "test_backend.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/paged_list_model.h"
#include "ui/shared/paged_list_view.h"
#include "ui/shared/record_dialog_frame.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

using namespace flows;
using namespace velmora::test;

namespace {

const QString kRegular = QStringLiteral("d0000000-0000-4000-8000-000000000005");
const QString kQuoted = QStringLiteral("d0000000-0000-4000-8000-000000000006");
const QString kLorena = QStringLiteral("d0000000-0000-4000-8000-000000000007");
// Ana López of the first demo company.
const QString kOtherCompanysClient = QStringLiteral("d0000000-0000-4000-8000-000000000001");

qint64 cents(const QJsonObject &row, const char *key)
{
    return CvMoney::fromBackendNumber(row.value(QLatin1String(key)).toDouble()).value_or(CvMoney()).cents();
}

// One statement in the stand-in's database, as the redeem page's side adds a client; the first
// value of its answer.
QString database(const QString &sql)
{
    QFile status(qEnvironmentVariable("VELMORA_BINARY_DIR") +
                 QStringLiteral("/local_backend/test-backend.env"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    QString conninfo;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("DB_CONNINFO="))
            conninfo = QString::fromUtf8(line.mid(12));
    QProcess psql;
    psql.start(QStringLiteral("psql"),
               {conninfo, "-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", "-c", sql});
    if (!psql.waitForFinished(kPatience) || psql.exitCode() != 0) {
        qWarning() << psql.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(psql.readAllStandardOutput()).section('\n', 0, 0).trimmed();
}

// Types `text` key by key, letters outside ASCII included.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// The ids of the clients a page lists, in order.
QStringList listed(ClientsWidget *page)
{
    QStringList ids;
    for (int row = 0; row < page->model()->rowCount(); ++row)
        ids << page->model()->clientAt(row).clientId();
    return ids;
}

// Types a search as a person does and waits for the answer to that text. Typed once the page has
// arrived and the client waits for no answer, nothing redraws the page during the pause after
// typing (a redraw sends a search of its own): the search the pause sends, of the text typed, is
// the one to come, and once the client has received a search's answer and waits for no other, the
// page shows that one.
[[nodiscard]] bool search(ClientsWidget *page, const QString &text)
{
    QNetworkAccessManager &network = *page->session().api().network();
    if (!QTest::qWaitFor([&] { return page->arrived(); }, kPatience) || !quiet(network, QByteArray()))
        return false;
    int searches = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&network, &QNetworkAccessManager::finished, [&searches](QNetworkReply *reply) {
            searches += reply->url().path().endsWith(QLatin1String("/vw_clients_info_for_company"));
        });
    QLineEdit *edit = page->searchField()->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    typeText(edit, text);
    const bool answered = QTest::qWaitFor([&] { return searches > 0; }, kPatience) &&
                          quiet(network, "/vw_clients_info_for_company");
    QObject::disconnect(counting);
    return answered && page->model()->hasAnswer();
}

// Opens the client of a row the way a person does and waits for its dialog.
ClientInfoWidget *openRow(ClientsWidget *page, QWidget *window, int row)
{
    QListView *list = page->list();
    const QRect box = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    return shown<ClientInfoWidget>(window);
}

// Scrolls the history to its end and answers its movements, newest first.
QList<BalanceHistoryStruct> wholeHistory(ClientInfoWidget *dialog)
{
    PagedListView *history = dialog->historyList();
    PagedListModel *pages = dialog->model()->history();
    (void)QTest::qWaitFor([&] { return pages->hasAnswer(); }, kPatience);
    for (int i = 0; i < 40 && !pages->isComplete(); ++i) {
        QScrollBar *bar = history->scrollArea()->verticalScrollBar();
        const int had = pages->recordCount();
        bar->setValue(bar->maximum());
        // The next page in, or room to scroll further.
        (void)QTest::qWaitFor(
            [&] {
                return pages->isComplete() || pages->recordCount() > had ||
                       (!pages->isLoading() && bar->value() < bar->maximum());
            },
            kPatience);
    }
    (void)QTest::qWaitFor([&] { return pages->isComplete() && !pages->isLoading(); }, kPatience);
    return pages->records<BalanceHistoryStruct>();
}

void closeDialog(ClientInfoWidget *dialog, QWidget *window)
{
    QTest::mouseClick(dialog->button(QStringLiteral("closeButton")), Qt::LeftButton);
    QVERIFY(gone<ClientInfoWidget>(window));
}

} // namespace

class TestClientsFlow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(standInRunning(), "the local_backend fixture is not running");
        m_demoOwner = signIn(seed::kOtherOwner);
        QVERIFY2(m_demoOwner.error.isEmpty(), qPrintable(m_demoOwner.error));
        QVERIFY(enterBranch(m_demo, m_demoOwner, seed::kOtherOwnerRole, seed::kOtherBranch));
        registerScreens(*m_demo, &m_demoWindow);
        m_demoWindow.resize(1280, 860);
        m_demoPage = new ClientsWidget(*m_demo, &m_demoWindow);
        m_demoPage->resize(m_demoWindow.size());
        m_demoWindow.show();

        m_company = registerCompany(QStringLiteral("clientes"));
        QVERIFY2(m_company.error.isEmpty(), qPrintable(m_company.error));
        m_place = populatedBranch(m_company, QStringLiteral("Salón"), 2);
        QVERIFY2(m_place.error.isEmpty(), qPrintable(m_place.error));
        m_methods = paymentMethods(m_company.owner.token, m_company.companyId);
        QVERIFY(!m_methods.cash.isEmpty());
        QVERIFY(enterBranch(m_own, m_company.owner, m_place.userRoleId, m_place.branchId));
        registerScreens(*m_own, &m_ownWindow);
        m_ownWindow.resize(1280, 860);
        m_ownWindow.show();
    }

    void cleanupTestCase()
    {
        m_demoWindow.hide();
        m_ownWindow.hide();
    }

    // Part of a surname, an e-mail, and texts with quotes, commas and parentheses find exactly
    // the clients that hold them; texts that would widen an unprotected filter find nobody.
    void searchesMatchLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("part of a surname") << "Río" << QStringList{kRegular};
        QTest::newRow("part of an e-mail") << "lorena.lopez@pue" << QStringList{kLorena};
        QTest::newRow("quotes, parentheses and a comma") << "D'Angelo (h), Fe" << QStringList{kQuoted};
        QTest::newRow("double quotes") << "\"Luli\"" << QStringList{kQuoted};
        QTest::newRow("a quoted value closed early") << "x\",client_name.ilike.\"*" << QStringList{};
        QTest::newRow("an or-group closed early") << "x),or=(client_name.ilike.*" << QStringList{};
        QTest::newRow("a pattern character") << "%" << QStringList{};
        QTest::newRow("one letter of a name") << "_" << QStringList{};
    }

    void searchesMatchLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QVERIFY(search(m_demoPage, text));
        QCOMPARE(listed(m_demoPage), found);
        QCOMPARE(m_demoPage->emptyList()->isVisible(), found.isEmpty());
    }

    // The regular's 40 movements come page by page as the history is scrolled, each once, newest
    // first, and the balance box shows the newest balance.
    void historyPagesThroughEachMovementOnce()
    {
        QVERIFY(search(m_demoPage, QStringLiteral("hernan.rios@")));
        QCOMPARE(listed(m_demoPage), QStringList{kRegular});
        ClientInfoWidget *dialog = openRow(m_demoPage, &m_demoWindow, 0);
        QVERIFY(dialog);
        const QJsonArray ledger =
            readRows(m_demoOwner.token, "/BALANCE_HISTORY?client_id=eq." + kRegular + "&company_id=eq." +
                                            seed::kOtherCompany + "&order=balance_history_number.desc");
        QVERIFY(ledger.size() > PagedListModel::pageSize * 2);
        const QList<BalanceHistoryStruct> movements = wholeHistory(dialog);
        QStringList shownIds;
        for (const BalanceHistoryStruct &movement : movements)
            shownIds << movement.balanceHistoryId();
        QStringList ledgerIds;
        for (const QJsonValue &row : ledger)
            ledgerIds << row.toObject().value("balance_history_id").toString();
        QCOMPARE(shownIds, ledgerIds);
        QCOMPARE(dialog->historyList()->shownRowCount(), int(ledger.size()));
        QTRY_COMPARE(dialog->shownTexts().last(),
                     CvMoney::fromCents(cents(ledger.first().toObject(), "balance")).toDisplayText());
        closeDialog(dialog, &m_demoWindow);
    }

    // "López" is a surname in both demo companies: the page, the order's client search and the
    // reads of a forged company id never show the other company's client.
    void anotherCompanysClientsNeverShow()
    {
        QVERIFY(search(m_demoPage, QStringLiteral("López")));
        QCOMPARE(listed(m_demoPage), QStringList{kLorena});

        SearchClientRequest request;
        auto picking = m_demo->requests().open(request);
        SearchClientsWidget *sheet = shown<SearchClientsWidget>(&m_demoWindow);
        QVERIFY(sheet);
        typeText(sheet->searchField()->lineEdit(), QStringLiteral("López"));
        QTRY_VERIFY(sheet->model()->hasAnswer() && sheet->model()->text() == "López" &&
                    sheet->model()->results().size() == 1);
        // The searches typed before it have answered too, and none of them shows.
        QVERIFY(velmora::test::quiet(*m_demo->api().network(), "/vw_clients_info_for_company"));
        QCOMPARE(sheet->model()->results().size(), 1);
        QCOMPARE(sheet->model()->results().first().clientId(), kLorena);
        QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
        QVERIFY(gone<SearchClientsWidget>(&m_demoWindow));

        const QString token = m_demoOwner.token;
        const SearchClientsByCompanyCall::Args forged{
            .supabaseAccessToken = token, .companyId = seed::kCompany, .search = QString()};
        QCOMPARE(rows(run(UserAndClientsGroup::searchClientsByCompanyCall, forged)).size(), 0);
        const GetClientCall::Args direct{.supabaseAccessToken = token, .clientId = kOtherCompanysClient};
        QCOMPARE(rows(run(UserAndClientsGroup::getClientCall, direct)).size(), 0);
        const GetClientsQuantityByCompanyCall::Args counted{.supabaseAccessToken = token,
                                                            .companyId = seed::kCompany};
        QCOMPARE(rows(run(MetricsGroup::getClientsQuantityByCompanyCall, counted)).size(), 0);
    }

    // A company sets a 5 % cashback in the loyalty dialog; a client who joins it is found on the
    // page, attached to an open order from the order's sheet, and the order is paid: the client's
    // history shows the cashback at 5 % to the cent. At 7.5 % the next order earns 7.5 %.
    void cashbackAtTheCompanysCurrentRate()
    {
        setCashback(10); // 5.0 %
        QCOMPARE(readRows(m_company.owner.token, "/COMPANIES?company_id=eq." + m_company.companyId)
                     .at(0)
                     .toObject()
                     .value("cashback_percentage")
                     .toDouble(),
                 0.05);
        QTRY_COMPARE(m_own->appState().currentCompany().company().cashbackPercentage(), 0.05);

        const QString surname = QStringLiteral("Quiroga %1").arg(QDateTime::currentMSecsSinceEpoch());
        const QString clientId = database(
            QStringLiteral(
                "insert into \"CLIENTS\" (company_id, client_name, client_surname, email, phone_number) "
                "values ('%1', 'Flor', '%2', 'flor.quiroga@correo.test', '+54 9 11 5555-0101') "
                "returning client_id")
                .arg(m_company.companyId, surname));
        QVERIFY(!clientId.isEmpty());

        auto *page = new ClientsWidget(*m_own, &m_ownWindow);
        page->resize(m_ownWindow.size());
        page->show();
        QTRY_COMPARE(page->shownCount(), QStringLiteral("1"));
        QVERIFY(search(page, QStringLiteral("quiroga")));
        QCOMPARE(listed(page), QStringList{clientId});

        const qint64 first = paidOrderFor(clientId, surname, 0);
        QCOMPARE(first, 1310000);
        ClientInfoWidget *dialog = openRow(page, &m_ownWindow, 0);
        QVERIFY(dialog);
        QList<BalanceHistoryStruct> movements = wholeHistory(dialog);
        QCOMPARE(movements.size(), 1);
        QCOMPARE(movements.first().concept_(), QStringLiteral("Cashback"));
        QCOMPARE(CvMoney::fromBackendNumber(movements.first().amount())->cents(), 65500);
        QTRY_COMPARE(dialog->shownTexts().last(), QStringLiteral("$655"));
        auto *row = qobject_cast<BalanceHistoryItemWidget *>(dialog->historyList()->rowAt(0));
        QVERIFY(row);
        QCOMPARE(row->shownTexts().at(4), QStringLiteral("$655"));
        closeDialog(dialog, &m_ownWindow);

        setCashback(15); // 7.5 %
        QTRY_COMPARE(m_own->appState().currentCompany().company().cashbackPercentage(), 0.075);
        QCOMPARE(paidOrderFor(clientId, surname, 1), 1310000);
        dialog = openRow(page, &m_ownWindow, 0);
        QVERIFY(dialog);
        movements = wholeHistory(dialog);
        QCOMPARE(movements.size(), 2);
        QCOMPARE(CvMoney::fromBackendNumber(movements.first().amount())->cents(), 98250);
        QCOMPARE(CvMoney::fromBackendNumber(movements.first().balance())->cents(), 65500 + 98250);
        QTRY_COMPARE(dialog->shownTexts().last(), QStringLiteral("$1,637.5"));
        closeDialog(dialog, &m_ownWindow);
        delete page;
    }

private:
    // The loyalty dialog: the cashback switched on and the slider at `halves` half per cents.
    void setCashback(int halves)
    {
        CrudLoyaltyRequest request;
        auto opening = m_own->requests().open(request);
        CrudLoyaltyWidget *fields = shown<CrudLoyaltyWidget>(&m_ownWindow);
        QVERIFY(fields);
        if (!fields->model()->cashbackController.value())
            QTest::mouseClick(fields->cashbackSwitch(), Qt::LeftButton, {},
                              fields->cashbackSwitch()->switchRect().center());
        QTRY_VERIFY(fields->showsCashback());
        fields->slider()->setFocus();
        fields->slider()->setValue(halves);
        RecordDialogFrame *frame = shown<RecordDialogFrame>(&m_ownWindow);
        QVERIFY(frame);
        QTest::mouseClick(frame->mainButton(), Qt::LeftButton);
        QVERIFY(gone<RecordDialogFrame>(&m_ownWindow));
    }

    // An order of 13,100 at the `table`-th table, the client attached from its sheet, paid in
    // cash; its total in cents.
    qint64 paidOrderFor(const QString &clientId, const QString &surname, int table)
    {
        const QJsonArray tables = readRows(
            m_company.owner.token, "/TABLES?sector_id=eq." + m_place.hallSector + "&order=table_number");
        const QString orderId = tableOrder(m_own->api(), m_place,
                                           tables.at(table).toObject().value("table_id").toString(), false);
        if (orderId.isEmpty())
            return -1;
        OrderDetailRequest detail{.orderId = orderId, .onChanged = nothingDone};
        auto opening = m_own->requests().open(detail);
        OrderDetailWidget *sheet = shown<OrderDetailWidget>(&m_ownWindow);
        if (!sheet ||
            !QTest::qWaitFor([&] { return sheet->button("searchClientButton") != nullptr; }, kPatience))
            return -2;
        QTest::mouseClick(sheet->button("searchClientButton"), Qt::LeftButton);
        SearchClientsWidget *search = shown<SearchClientsWidget>(&m_ownWindow);
        if (!search)
            return -3;
        typeText(search->searchField()->lineEdit(), surname);
        if (!QTest::qWaitFor([&] { return search->model()->text() == surname && search->rows().size() == 1; },
                             kPatience))
            return -4;
        // The searches typed before it have answered too: the row clicked stays.
        if (!velmora::test::quiet(*m_own->api().network(), "/vw_clients_info_for_company") ||
            search->rows().size() != 1)
            return -4;
        QTest::mouseClick(search->rows().first(), Qt::LeftButton);
        if (!QTest::qWaitFor(
                [&] { return order(m_company.owner.token, orderId).value("client_id") == clientId; },
                kPatience))
            return -5;
        for (const QString &name : {QStringLiteral("titleCloseButton"), QStringLiteral("cornerCloseButton")})
            if (CorvaneIconButton *button = sheet->button(name); button && button->isVisible())
                QTest::mouseClick(button, Qt::LeftButton);
        if (!gone<OrderDetailWidget>(&m_ownWindow))
            return -6;
        const qint64 total = cents(order(m_company.owner.token, orderId), "total");
        PayOrderCall::Args pay;
        pay.supabaseAccessToken = m_company.owner.token;
        pay.pOrderPaymentMethodsJson = QList<OrderedJson>{payment(m_methods.cash, double(total) / 100.0)};
        pay.pCashRegisterId = m_place.hallRegister;
        pay.pOrderId = orderId;
        pay.userRoleId = m_place.userRoleId;
        const ApiCallResponse paid = run(OrdersGroup::payOrderCall, pay);
        if (!paid.succeeded()) {
            qWarning() << describe(paid);
            return -7;
        }
        return total;
    }

    static QCoro::Task<> nothingDone() { co_return; }

    Session m_demoOwner;
    TestSession m_demo;
    QWidget m_demoWindow;
    ClientsWidget *m_demoPage = nullptr;
    Company m_company;
    Place m_place;
    Methods m_methods;
    TestSession m_own;
    QWidget m_ownWindow;
};

VELMORA_TEST(TestClientsFlow)
#include "tst_clients_flow.moc"

// The clients page over a large company, against a running stand-in.
//
// A company is registered for the run and given 20,000 clients (one movement each) and one
// regular with 5,000 movements. Two figures, each the median of several runs:
// - the list: from the moment the answer to the last keystroke's search arrives to the page's
//   list painted with it, for a search that finds one client and for the empty search that
//   lists all 20,000 (goal: 50 ms);
// - the history: the 300th page of the regular's history (rows 4,485 to 4,499) against the
//   first, each read through the client's own call (goal: within twice the first).
// The backend's own time for the searches is printed too, for information. Last, the empty search
// (the field cleared with its clear icon) that lists all 20,000 end to end, from the clearing to
// the list painted (goal: 300 ms), split into the gateway's answer alone (its bytes), the client's
// call (the answer read into JSON) and the rest.
//
//   VELMORA_BACKEND_STATUS_FILE=<folder>/local_backend/test-backend.env scripts/local-backend start
//   VELMORA_BINARY_DIR=<folder holding local_backend/test-backend.env> QT_QPA_PLATFORM=offscreen
//       build/bench/clients/clients_bench [runs]
//
// The status file is the one the test fixture writes; `scripts/local-backend status` prints the
// same lines. Build in a release folder for figures that mean something.

#include "actions/cache_actions.h"
#include "actions/role_actions.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/api_requests/api_manager.h"
#include "flow_backend.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/theme/app_fonts.h"
#include "kit/theme/app_style.h"
#include "kit/util/asset_paths.h"
#include "screens/clients/clients_widget.h"
#include "session/cv_session.h"
#include "state/secure_store.h"
#include "support/answer_waits.h"
#include "test_backend.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace flows;

namespace {

constexpr int kClients = 20000;
constexpr int kMovements = 5000;
// The search's view, as the page reads it.
const QByteArray kSearchPath("/vw_clients_info_for_company");

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

QString statusValue(const QString &key)
{
    QFile status(qEnvironmentVariable("VELMORA_BINARY_DIR") +
                 QStringLiteral("/local_backend/test-backend.env"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key.toUtf8() + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    return {};
}

bool database(const QString &sql)
{
    QProcess psql;
    psql.start(QStringLiteral("psql"),
               {statusValue("DB_CONNINFO"), "-X", "-q", "-v", "ON_ERROR_STOP=1", "-c", sql});
    if (!psql.waitForFinished(600000) || psql.exitCode() != 0) {
        std::fprintf(stderr, "%s\n", psql.readAllStandardError().constData());
        return false;
    }
    return true;
}

// The company's data: clients "Nombre <n>" "Apellido <n>", each with one cashback; the regular
// (client 0) with 5,000 movements.
bool fill(const QString &companyId)
{
    return database(
        QStringLiteral(
            "insert into \"CLIENTS\" (company_id, client_name, client_surname, national_identity_number, "
            "email, phone_number) select '%1', 'Nombre ' || n, 'Apellido ' || lpad(n::text, 5, '0'), "
            "(20000000 + n)::text, 'cliente' || n || '@correo.test', '11' || (50000000 + n) "
            "from generate_series(0, %2 - 1) n;"
            "insert into \"BALANCE_HISTORY\" (client_id, company_id, amount, balance, concept, detail) "
            "select client_id, company_id, 100, 100, 'Cashback', 'Inicial' from \"CLIENTS\" "
            "where company_id = '%1';"
            "insert into \"BALANCE_HISTORY\" (client_id, company_id, amount, balance, concept, detail) "
            "select c.client_id, c.company_id, 10, 100 + 10 * n, 'Cashback', 'Orden ' || n "
            "from \"CLIENTS\" c, generate_series(1, %3 - 1) n "
            "where c.company_id = '%1' and c.client_surname = 'Apellido 00000';"
            "analyze \"CLIENTS\"; analyze \"BALANCE_HISTORY\";")
            .arg(companyId)
            .arg(kClients)
            .arg(kMovements));
}

// From the search answer's arrival to the list painted with it, for `text`; also the time the
// backend took (from the last keystroke's send to the arrival).
struct ListSample {
    double drawnMs = 0;
    double backendMs = 0;
    int rows = 0;
};

ListSample timeList(ClientsWidget &page, QWidget &window, const QString &text)
{
    ClientsModel *model = page.model();
    QNetworkAccessManager &network = *page.session().api().network();
    QLineEdit *edit = page.searchField()->lineEdit();
    edit->clear();
    QTest::qWait(ClientsModel::debounceMs * 3);
    // The cleared text's search answered first: the next answer is the one for `text`.
    (void)velmora::test::quiet(network, kSearchPath);
    QElapsedTimer sent;
    QElapsedTimer arrived;
    ListSample sample;
    bool drawn = false;
    // The answer's arrival is its reply's end, which the network tells before the model takes it.
    auto arrival = QObject::connect(&network, &QNetworkAccessManager::finished, [&](QNetworkReply *reply) {
        if (reply->url().path().toUtf8().endsWith(kSearchPath) && model->text() == text) {
            sample.backendMs = sent.nsecsElapsed() / 1e6;
            arrived.start();
        }
    });
    // Connected after the page's own redraw: runs once the page took the rows, then paints.
    auto painted = QObject::connect(model, &ClientsModel::changed, [&] {
        if (!arrived.isValid() || drawn)
            return;
        window.repaint();
        sample.drawnMs = arrived.nsecsElapsed() / 1e6;
        sample.rows = model->answerIsList() ? model->rowCount() : -1;
        drawn = true;
    });
    edit->setText(text);
    sent.start(); // the pause runs from the last keystroke
    (void)QTest::qWaitFor([&] { return drawn; }, 60000);
    sample.backendMs -= ClientsModel::debounceMs;
    QObject::disconnect(arrival);
    QObject::disconnect(painted);
    return sample;
}

// From clearing the field with its clear icon (after a search that found one client) to the list
// painted with every client.
double timeCleared(ClientsWidget &page, QWidget &window)
{
    ClientsModel *model = page.model();
    QLineEdit *edit = page.searchField()->lineEdit();
    edit->setText(QStringLiteral("Apellido 00001"));
    (void)QTest::qWaitFor(
        [&] { return model->text() == QStringLiteral("Apellido 00001") && model->rowCount() == 1; }, 60000);
    QElapsedTimer cleared;
    bool drawn = false;
    auto painted = QObject::connect(model, &ClientsModel::changed, [&] {
        if (drawn || !model->text().isEmpty() || model->rowCount() < 2)
            return;
        window.repaint();
        drawn = true;
    });
    // The clear icon is how the page's field is cleared; it searches at once, without the pause
    // that typing takes.
    cleared.start();
    page.clearAction()->trigger();
    (void)QTest::qWaitFor([&] { return drawn; }, 60000);
    QObject::disconnect(painted);
    return cleared.nsecsElapsed() / 1e6;
}

double timeHistoryPage(CvSession &session, const QString &clientId, const QString &companyId, int page)
{
    GetClientBalanceHistoryByCompanyCall::Args args;
    args.clientId = clientId;
    args.companyId = companyId;
    args.startRange = QString::number(page * 15);
    args.endRange = QString::number(page * 15 + 14);
    QElapsedTimer timer;
    timer.start();
    const ApiCallResponse response = velmora::test::runSync(
        UserAndClientsGroup::getClientBalanceHistoryByCompanyCall.call(session.api(), args));
    const double ms = timer.nsecsElapsed() / 1e6;
    if (response.jsonBody.toArray().size() != 15)
        std::fprintf(stderr, "page %d answered %lld rows\n", page,
                     qlonglong(response.jsonBody.toArray().size()));
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.*=false"));
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    setAssetsDirectory(QStringLiteral(VELMORA_ASSETS_DIR));
    loadAppFonts(assetPath(QStringLiteral("fonts")));
    appStyle::install(application);
    if (!standInRunning()) {
        std::fprintf(stderr,
                     "No stand-in: set VELMORA_BINARY_DIR to the folder of local_backend/test-backend.env\n");
        return 2;
    }

    const Company company = registerCompany(QStringLiteral("bench"));
    if (!company.error.isEmpty() || !fill(company.companyId)) {
        std::fprintf(stderr, "setting up the company failed: %s\n", qPrintable(company.error));
        return 1;
    }
    const QString regular = idAt(
        company.owner.token,
        "/CLIENTS?company_id=eq." + company.companyId + "&client_surname=eq.Apellido%2000000", "client_id");

    QTemporaryDir folder;
    SecureStore store(folder.path(), SecureStore::KeySource::KeyFile);
    CvSession session(store);
    const velmora::test::TestBackend &backend = velmora::test::TestBackend::instance();
    session.setBackend(backend.apiUrl, backend.anonKey);
    velmora::test::runSync(session.auth().signIn(company.owner.userId, company.owner.token, std::nullopt,
                                                 std::nullopt, std::nullopt));
    const auto role = UserRolesStruct::maybeFromMap(
        readRows(company.owner.token, "/USER_ROLES?user_role_id=eq." + company.ownerUserRoleId).at(0));
    if (!role) {
        std::fprintf(stderr, "the owner's role could not be read\n");
        return 1;
    }
    CvAppState &state = session.appState();
    state.update([&] {
        CurrentCompanyStruct selection;
        selection.setUserRole(*role);
        BranchesStruct branch;
        branch.setBranchId(company.branchId);
        selection.setBranch(branch);
        state.setCurrentCompany(selection);
    });
    velmora::test::runSync(cacheManager(session));
    velmora::test::runSync(updateCurrentCompany(session, *role));
    if (state.currentCompany().company().companyId() != company.companyId) {
        std::fprintf(stderr, "the session did not enter the company\n");
        return 1;
    }

    QWidget window;
    window.resize(1280, 800);
    ClientsWidget page(session, &window);
    page.resize(window.size());
    window.show();
    (void)QTest::qWaitFor([&] { return page.model()->hasAnswer(); }, 60000);

    std::vector<double> oneDrawn, oneBackend, allDrawn, allBackend;
    int allRows = 0;
    int oneRows = 0;
    timeList(page, window, QStringLiteral("Apellido 12345")); // warm-up
    for (int i = 0; i < runs; ++i) {
        const ListSample one = timeList(page, window, QStringLiteral("Apellido 1%1").arg(2345 + i));
        oneDrawn.push_back(one.drawnMs);
        oneBackend.push_back(one.backendMs);
        oneRows = one.rows;
        const ListSample all =
            timeList(page, window, i % 2 ? QStringLiteral("Apellido") : QStringLiteral("Nombre"));
        allDrawn.push_back(all.drawnMs);
        allBackend.push_back(all.backendMs);
        allRows = all.rows;
    }

    std::vector<double> emptyEnd, emptyGateway, emptyCall;
    const QString everything =
        QStringLiteral(
            "/rest/v1/vw_clients_info_for_company?company_id=eq.%1&or=(client_name.ilike.%22**%22,"
            "client_surname.ilike.%22**%22,national_identity_number.ilike.%22**%22,email.ilike.%22**%22)"
            "&order=client_surname,client_name")
            .arg(company.companyId);
    const velmora::test::HeaderPairs bearer{{"Authorization", "Bearer " + company.owner.token.toUtf8()}};
    (void)backend.send("GET", everything, {}, bearer); // warm-up
    for (int i = 0; i < runs; ++i) {
        emptyEnd.push_back(timeCleared(page, window));
        QElapsedTimer timer;
        timer.start();
        const velmora::test::BackendReply bytes = backend.send("GET", everything, {}, bearer);
        emptyGateway.push_back(timer.nsecsElapsed() / 1e6);
        if (bytes.status != 200)
            std::fprintf(stderr, "the empty search answered %d\n", bytes.status);
        SearchClientsByCompanyCall::Args args;
        args.companyId = company.companyId;
        args.search = QString();
        timer.restart();
        const ApiCallResponse read =
            velmora::test::runSync(UserAndClientsGroup::searchClientsByCompanyCall.call(session.api(), args));
        emptyCall.push_back(timer.nsecsElapsed() / 1e6);
        if (read.jsonBody.toArray().size() != kClients)
            std::fprintf(stderr, "the client's empty search read %lld rows\n",
                         qlonglong(read.jsonBody.toArray().size()));
    }

    std::vector<double> first, deep;
    timeHistoryPage(session, regular, company.companyId, 0); // warm-up
    for (int i = 0; i < runs * 3; ++i) {
        first.push_back(timeHistoryPage(session, regular, company.companyId, 0));
        deep.push_back(timeHistoryPage(session, regular, company.companyId, 299));
    }

    std::printf("clients page, %d clients (median of %d runs)\n", kClients, runs);
    std::printf("  %5d client found:  answer to drawn list %7.2f ms   (backend %7.2f ms)\n", oneRows,
                median(oneDrawn), median(oneBackend));
    std::printf("  %5d clients found: answer to drawn list %7.2f ms   (backend %7.2f ms)\n", allRows,
                median(allDrawn), median(allBackend));
    std::printf("  goal: drawn within 50 ms of the answer\n");
    std::printf("empty search, all %d clients (median of %d runs)\n", kClients, runs);
    std::printf("  cleared to drawn list %7.2f ms (goal: 300 ms); the gateway's answer alone %7.2f ms, the "
                "client's call with the answer read %7.2f ms\n",
                median(emptyEnd), median(emptyGateway), median(emptyCall));
    std::printf("history of %d movements (median of %d reads)\n", kMovements, runs * 3);
    std::printf("  first page %7.2f ms, 300th page %7.2f ms, ratio %.2f (goal: at most 2)\n", median(first),
                median(deep), median(deep) / std::max(median(first), 0.001));
    return 0;
}

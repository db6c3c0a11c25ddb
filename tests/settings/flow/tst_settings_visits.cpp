// Pages that go take what they started with them: the demo owner opens the settings page from
// the account menu and goes back home through the side navigation, again and again. A page the
// user left reads nothing more, so a move to the home page sends the same requests after ten
// visits of the settings page as after one, and the window holds one page. The page's arrival
// reads each of its cards' lists once.
#include "app_state.h"
#include "backend/api_requests/api_manager.h"
#include "screens/home/home_widget.h"
#include "screens/settings/settings_widget.h"
#include "support/app_session.h"
#include "support/flow_helpers.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "ui/account/dropdown_account_widget.h"
#include "ui/navigation/nav_entry.h"
#include "ui/navigation/nav_entry_button.h"
#include "ui/navigation/page_frame.h"
#include "ui/navigation/side_nav_widget.h"
#include "ui/navigation/top_header_widget.h"
#include "ui/shared/menu_item_widget.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <algorithm>

using namespace velmora::test;

namespace {

// The requests of a session's call layer: those sent and not yet answered, and the names of
// those answered.
class Requests final
{
public:
    explicit Requests(ApiManager &api) : m_api(api)
    {
        api.setRequestObserver([this](const QString &name, std::chrono::nanoseconds) { m_answered << name; });
    }
    ~Requests() { m_api.setRequestObserver({}); }
    Requests(const Requests &) = delete;
    Requests &operator=(const Requests &) = delete;

    int inFlight() const
    {
        // The network manager is the parent of every reply it makes until the reply goes.
        const QList<QNetworkReply *> replies = m_api.network()->findChildren<QNetworkReply *>();
        return int(std::count_if(replies.cbegin(), replies.cend(),
                                 [](const QNetworkReply *reply) { return !reply->isFinished(); }));
    }
    // Waits until nothing is in flight and nothing already queued sends more.
    [[nodiscard]] bool quiet() const
    {
        for (int round = 0; round < 20; ++round) {
            if (!QTest::qWaitFor([&] { return inFlight() == 0; }, kPatience))
                return false;
            const qsizetype answered = m_answered.size();
            settle();
            if (inFlight() == 0 && m_answered.size() == answered)
                return true;
        }
        return false;
    }
    // The names of the requests answered since the last call, sorted.
    QStringList take()
    {
        QStringList names = std::exchange(m_answered, {});
        names.sort();
        return names;
    }

private:
    ApiManager &m_api;
    QStringList m_answered;
};

} // namespace

class TestSettingsVisits final : public QObject
{
    Q_OBJECT

    TempDir m_environment;
    std::optional<StandIn> m_standIn;
    TempDir m_folder;
    std::unique_ptr<AppSession> m_app;
    std::unique_ptr<Requests> m_requests;

    PageFrame *page() const { return qobject_cast<PageFrame *>(m_app->router()->currentPage()); }

    // The settings page from the account menu, with its reads done.
    [[nodiscard]] bool visitSettings()
    {
        PageFrame *frame = page();
        auto *menu =
            frame ? qobject_cast<DropdownAccountWidget *>(frame->topHeader()->openAccountMenu()) : nullptr;
        MenuItemWidget *row = menu ? menu->row(QStringLiteral("Configuración del Negocio")) : nullptr;
        if (!row)
            return false;
        QTest::mouseClick(row, Qt::LeftButton);
        return QTest::qWaitFor([&] { return qobject_cast<SettingsWidget *>(m_app->router()->currentPage()); },
                               kPatience) &&
               m_requests->quiet();
    }

    // "Inicio" in the side navigation, with the home page's arrival done; the requests it sent.
    QStringList goHome()
    {
        m_requests->take();
        NavEntryButton *home = nullptr;
        for (NavEntryButton *entry : page()->sideNav()->entries())
            if (entry->entry().route == QStringLiteral("Home"))
                home = entry;
        if (!home)
            return {QStringLiteral("no \"Inicio\" in the side navigation")};
        QTest::mouseClick(home, Qt::LeftButton);
        if (!QTest::qWaitFor(
                [&] {
                    auto *arrived = qobject_cast<HomeWidget *>(m_app->router()->currentPage());
                    return arrived && arrived->arrived();
                },
                kPatience) ||
            !m_requests->quiet())
            return {QStringLiteral("the home page did not arrive")};
        return m_requests->take();
    }

    // The pages alive in the window, once those on their way out have gone.
    int pagesAlive() const
    {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(m_app->window->findChildren<PageFrame *>().size());
    }

private slots:
    void initTestCase()
    {
        m_standIn = useStandIn(m_environment);
        QVERIFY2(m_standIn, "the local_backend fixture did not leave a status file");
        m_app = std::make_unique<AppSession>(m_folder.path(), *m_standIn);
        // No welcome dialog over the home page.
        m_app->state().updateAppValuesStruct(
            [](AppValuesStruct &values) { values.setIsFirstTimeOpeningApp(false); });
        QVERIFY(signInThroughThePages(*m_app, QStringLiteral("dueno@velmora.test"),
                                      QStringLiteral("Dueno-2024"),
                                      CardChoice(QStringLiteral("La Esquina Bodegón"),
                                                 QStringLiteral("Casa central"), QStringLiteral("Dueño"))));
        m_requests = std::make_unique<Requests>(m_app->session->api());
        QVERIFY(m_requests->quiet());
    }

    void cleanupTestCase()
    {
        m_requests.reset();
        m_app.reset();
    }

    void tenVisitsOfTheSettingsPageLeaveNoReaderBehind()
    {
        QVERIFY(visitSettings());
        const QStringList afterOneVisit = goHome();
        QVERIFY(!afterOneVisit.isEmpty());

        for (int visit = 2; visit <= 10; ++visit)
            QVERIFY2(visitSettings(), qPrintable(QStringLiteral("visit %1").arg(visit)));
        const QStringList afterTenVisits = goHome();
        QCOMPARE(afterTenVisits, afterOneVisit);
        QCOMPARE(pagesAlive(), 1);
        QVERIFY(m_app->window->findChildren<SettingsWidget *>().isEmpty());
        QVERIFY(m_app->errors().isEmpty());
    }

    // The page's arrival draws it several times within moments (its building, its first frame,
    // the synchronisation it starts and each notification of it): the lists the cards read from
    // the backend are asked for once all the same, and the synchronisation still runs.
    void theArrivalReadsEachListOnce()
    {
        m_requests->take();
        QVERIFY(visitSettings());
        const QStringList sent = m_requests->take();
        for (const QString &list : {QStringLiteral("getBranchesByCompany"),
                                    QStringLiteral("getUsersByCompany"), QStringLiteral("getInvitedUsers")})
            QVERIFY2(sent.count(list) == 1, qPrintable(list + QStringLiteral(": ") + sent.join(u' ')));
        QVERIFY2(sent.contains(QStringLiteral("getCacheManagerStatus")), qPrintable(sent.join(u' ')));
        QVERIFY(!goHome().isEmpty());
    }
};

VELMORA_TEST(TestSettingsVisits)
#include "tst_settings_visits.moc"

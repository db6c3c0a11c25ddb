/*
 * Checks that the application state keeps its four records across restarts, copes with damaged
 * ones and notifies listeners only when asked to. A restart is played by destroying one Session
 * and building another on the same folder, which then loads what the first one stored. Setters
 * change memory at once but only queue the write, so a test must run the store's whenIdle before
 * it drops a session or looks at the disk. Expected values come from the sample builders or from a
 * state that was never loaded.
 */
#include "app_state.h"
#include "state/secure_store.h"
#include "support/run_sync.h"
#include "support/temp_dir.h"
#include "support/test_main.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using velmora::test::runSync;
using velmora::test::TempDir;

namespace {

// A state and its store on a folder, as the application holds them between two starts.
struct Session {
    // Members are built in the order of their declaration, so store must stay above state: the
    // state receives it in its constructor. Destruction runs the other way round, and the state
    // goes first.
    explicit Session(const QString &folder) : store(folder, SecureStore::KeySource::KeyFile), state(store) {}
    SecureStore store;
    CvAppState state;
};

// Returns only after the stored records have been loaded, so callers can compare values straight
// away. On an empty folder this is a first start.
std::unique_ptr<Session> restart(const QString &folder)
{
    auto session = std::make_unique<Session>(folder);
    runSync(session->state.initializePersistedState());
    return session;
}

CategoriesStruct category(const QString &id, const QString &name)
{
    CategoriesStruct category;
    category.setCategoryId(id);
    category.setCategoryName(name);
    return category;
}

// The id is the same for each company; stateSurvivesARestart searches the files for it.
CompaniesStruct companyRow(const QString &name)
{
    CompaniesStruct company;
    company.setCompanyId("co1");
    company.setCompanyName(name);
    return company;
}

// The name with quotes and accents puts escaping and text encoding to the test when the nested
// records are written and read back. Only the first category has its active flag set, so both a
// set and an unset field make the trip.
CacheManagerStruct sampleCache()
{
    CategoriesStruct drinks = category("c1", "Bebidas \"fr\u00edas\"");
    drinks.setIsActive(true);
    CompaniesStruct company = companyRow("Caf\u00e9 Central");
    company.setCashbackPercentage(1500.0);
    company.setTimeToRedeem(7);
    CacheManagerStruct cache;
    cache.setCategories(QList<CategoriesStruct>{drinks, category("c2", "Postres")});
    cache.setCompanies(QList<CompaniesStruct>{company});
    return cache;
}

// Only the name varies, so two samples with the same name compare equal and a test can tell which
// write it got back.
CurrentCompanyStruct sampleCompany(const QString &name)
{
    CacheManagerStatusStruct status;
    status.setBranchId("b1");
    status.setMenuManagementUpdatedAt("2024-05-01T10:00:00+00:00");
    CurrentCompanyStruct company;
    company.setCompany(companyRow(name));
    company.setCacheManagerStatus(status);
    return company;
}

// Collects the debug output while alive.
class MessageLog final
{
public:
    // While the log is alive, messages go to the list only and not to the handler installed
    // before. QTest::ignoreMessage therefore can't be combined with it.
    MessageLog()
    {
        s_lines.clear();
        // qInstallMessageHandler takes a plain function pointer, so the lambda can't capture
        // anything. That is why the lines are static.
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { s_lines.append(text); });
    }
    ~MessageLog() { qInstallMessageHandler(m_previous); }
    // Returns a copy, which stays usable after the log is gone.
    QStringList lines() const { return s_lines; }

private:
    // Shared by all instances and emptied by the constructor, so only one log should be alive at a
    // time.
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class TestAppState final : public QObject
{
    Q_OBJECT

private slots:
    void firstStartHoldsTheInitialValues()
    {
        TempDir dir;
        // Declared outside the block because the session must outlive the log, which listens only
        // during the start.
        std::unique_ptr<Session> session;
        QStringList messages;
        {
            MessageLog log;
            session = restart(dir.path());
            messages = log.lines();
        }
        const CvAppState &state = session->state;
        QCOMPARE(state.userPreferences().ticketWidth(), 80);
        // Numbers are serialized as text, "80" and not 80. The unreadable-record rows below rely
        // on this.
        QCOMPARE(state.userPreferences().serialize(), QStringLiteral("{\"ticket_width\":\"80\"}"));
        QCOMPARE(state.cacheManager().serialize(), QStringLiteral("{}"));
        QCOMPARE(state.currentCompany().serialize(), QStringLiteral("{}"));
        QCOMPARE(state.appValues().serialize(), QStringLiteral("{}"));
        // The getter answers true although the record serializes to an empty object: the default
        // is not stored as a field.
        QVERIFY(state.appValues().isFirstTimeOpeningApp());
        // A record that was never stored must not be reported as one that failed to decode.
        QVERIFY(messages.filter("Can't decode").isEmpty());
    }

    void stateSurvivesARestart()
    {
        TempDir dir;
        CacheManagerStruct cache = sampleCache();
        const CurrentCompanyStruct company = sampleCompany("Sucursal \u00d1u\u00f1oa");
        UserPreferencesStruct preferences;
        AppValuesStruct values;
        {
            auto session = restart(dir.path());
            CvAppState &state = session->state;
            state.setCacheManager(cache);
            // Changes the record already set, so the store has to end up with the sample
            // categories and companies plus one table.
            state.updateCacheManagerStruct(
                [](CacheManagerStruct &c) { c.setTables(QList<TablesStruct>{TablesStruct()}); });
            state.setCurrentCompany(company);
            state.updateUserPreferencesStruct([](UserPreferencesStruct &p) {
                p.setMetricPeriod("30d");
                p.setOrderTabIndex(2);
                p.setShowListTables(true);
            });
            state.updateAppValuesStruct([](AppValuesStruct &v) {
                v.setUiIndex(-1);
                v.setIsFirstTimeOpeningApp(false);
            });
            // Copied back after the updates, so the expected values include the added table and
            // the default ticket width.
            cache = state.cacheManager();
            preferences = state.userPreferences();
            values = state.appValues();
            // Without this the session could be destroyed while writes are still queued, and the
            // checks below would see an older state.
            runSync(session->store.whenIdle());
        }

        // Nothing of what was stored can be read off the disk. Each marker is a piece of the
        // stored text at least five characters long: ciphertext is random bytes, which hold a
        // three-character piece somewhere now and then (a company id "co1" on its own once
        // showed in a sealed cache), but not a piece this long.
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
            const QByteArray bytes = dir.read(name);
            // Both contents and key names are searched for. The quotes are part of the short
            // markers: co1 has three characters, with its quotes five.
            for (const QByteArray &marker :
                 {QByteArray("Postres"), QByteArray("\"30d\""), QByteArray("\"co1\""),
                  QByteArray("ticket_width"), QByteArray("cv_cacheManager"), QByteArray("cv_currentCompany"),
                  QByteArray("cv_userPreferences"), QByteArray("cv_appValues")})
                QVERIFY2(!bytes.contains(marker), qPrintable(name + " shows " + marker));
        }

        auto session = restart(dir.path());
        const CvAppState &state = session->state;
        QCOMPARE(state.cacheManager(), cache);
        QCOMPARE(state.cacheManager().tables().size(), 1);
        QCOMPARE(state.currentCompany(), company);
        QCOMPARE(state.currentCompany().company().companyName(), QStringLiteral("Sucursal \u00d1u\u00f1oa"));
        QCOMPARE(state.userPreferences(), preferences);
        // The test never sets the width, so this shows that a default survives next to changed
        // fields.
        QCOMPARE(state.userPreferences().ticketWidth(), 80);
        QCOMPARE(state.userPreferences().metricPeriod(), QStringLiteral("30d"));
        QCOMPARE(state.appValues(), values);
        QCOMPARE(state.appValues().isFirstTimeOpeningApp(), false);
    }

    // Each row names one record and the text that replaces it. The texts range from broken JSON to
    // valid JSON of the wrong shape, and each must be rejected as a whole.
    void anUnreadableRecordKeepsItsInitialValue_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("app values not JSON") << CvAppState::appValuesKey << "ui_index=3";
        QTest::newRow("app values a list") << CvAppState::appValuesKey << "[\"3\"]";
        // Valid JSON, yet refused: the field has to be text, as in "3".
        QTest::newRow("app values number where text belongs")
            << CvAppState::appValuesKey << "{\"ui_index\":3}";
        QTest::newRow("preferences cut short") << CvAppState::userPreferencesKey << "{\"ticket_width\":\"5";
        QTest::newRow("preferences JSON null") << CvAppState::userPreferencesKey << "null";
        // The list is itself a string holding JSON. The outer object parses; the fault shows only
        // when the inner text yields numbers where category objects belong.
        QTest::newRow("cache list of numbers") << CvAppState::cacheManagerKey << "{\"CATEGORIES\":\"[1,2]\"}";
        QTest::newRow("current company nested number") << CvAppState::currentCompanyKey << "{\"company\":5}";
    }
    void anUnreadableRecordKeepsItsInitialValue()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        TempDir dir;
        const CacheManagerStruct cache = sampleCache();
        const CurrentCompanyStruct company = sampleCompany("Central");
        UserPreferencesStruct preferences;
        preferences.setMetricPeriod("24h");
        preferences.setTicketWidth(58);
        AppValuesStruct values;
        values.setDatabaseMessage("Mantenimiento");
        values.setUiIndex(3);
        {
            auto session = restart(dir.path());
            session->state.setCacheManager(cache);
            session->state.setCurrentCompany(company);
            session->state.setUserPreferences(preferences);
            session->state.setAppValues(values);
            // Queued after the setters, so for this key the bad text replaces the proper record
            // while the other three stay good.
            session->store.setString(key, stored);
            runSync(session->store.whenIdle());
        }

        // Must come before the restart that causes the warning. Qt Test also fails the row if no
        // such message arrives.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Can't decode persisted data type\\. Error: .+\\.$"));
        auto session = restart(dir.path());
        const CvAppState &state = session->state;
        // Never loaded from the store, so it still holds the initial values that the damaged
        // record should fall back to.
        const CvAppState initial(session->store);
        // In this and the next three checks only the record under key falls back. One bad record
        // must not stop the others from loading.
        QCOMPARE(state.cacheManager(), key == CvAppState::cacheManagerKey ? initial.cacheManager() : cache);
        QCOMPARE(state.currentCompany(),
                 key == CvAppState::currentCompanyKey ? initial.currentCompany() : company);
        QCOMPARE(state.userPreferences(),
                 key == CvAppState::userPreferencesKey ? initial.userPreferences() : preferences);
        QCOMPARE(state.appValues(), key == CvAppState::appValuesKey ? initial.appValues() : values);
    }

    // Unlike the rows above, the damage is to the stored file and not to the text inside it. The
    // store then gives no value, so the state takes its defaults without a decoding message.
    void aDamagedFileReadsAsNeverStored()
    {
        TempDir dir;
        QString path;
        {
            auto session = restart(dir.path());
            session->state.updateUserPreferencesStruct(
                [](UserPreferencesStruct &p) { p.setTicketWidth(58); });
            runSync(session->store.whenIdle());
            path = session->store.filePathFor(CvAppState::userPreferencesKey);
        }
        // Cut only after the session is gone, so no later write can replace the damaged file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.resize(file.size() / 2);
        file.close();

        MessageLog log;
        auto session = restart(dir.path());
        QCOMPARE(session->state.userPreferences().ticketWidth(), 80);
        QVERIFY(log.lines().filter("Can't decode").isEmpty());
    }

    // Setters, the update calls for single records and deletion all stay quiet; only update()
    // emits changed.
    void onlyUpdateNotifies()
    {
        TempDir dir;
        auto session = restart(dir.path());
        CvAppState &state = session->state;
        QSignalSpy changed(&state, &CvAppState::changed);

        state.setCurrentCompany(sampleCompany("A"));
        state.updateUserPreferencesStruct([](UserPreferencesStruct &p) { p.setOrderTabIndex(1); });
        state.updateAppValuesStruct([](AppValuesStruct &v) { v.setUiIndex(2); });
        state.setCacheManager(sampleCache());
        state.deleteAppValues();
        QCOMPARE(changed.count(), 0);
        // Quiet does not mean late: the new value is already in memory.
        QCOMPARE(state.userPreferences().orderTabIndex(), 1);

        bool ran = false;
        // The callback runs before update returns, and the one call gives exactly one signal.
        state.update([&] { ran = true; });
        QVERIFY(ran);
        QCOMPARE(changed.count(), 1);
        // Works without a callback too, as a plain request to notify.
        state.update();
        QCOMPARE(changed.count(), 2);
        runSync(session->store.whenIdle());
    }

    void theLastChangeReachesTheDisk_data()
    {
        QTest::addColumn<bool>("deleteAtEnd");
        QTest::newRow("many quick changes") << false;
        QTest::newRow("delete after the changes") << true;
    }
    void theLastChangeReachesTheDisk()
    {
        QFETCH(bool, deleteAtEnd);
        TempDir dir;
        {
            auto session = restart(dir.path());
            CvAppState &state = session->state;
            // The last round writes 199 to both records. Any other number after the restart means
            // that a write was lost or overtaken by an older one.
            for (int i = 0; i < 200; ++i) {
                state.updateUserPreferencesStruct([i](UserPreferencesStruct &p) { p.setOrderTabIndex(i); });
                state.setCurrentCompany(sampleCompany(QString::number(i)));
            }
            if (deleteAtEnd) {
                // Queued behind 200 writes of the same key, so it has to take effect after all of
                // them.
                state.deleteCurrentCompany();
                // The record in memory stays as it was.
                QCOMPARE(state.currentCompany().company().companyName(), QStringLiteral("199"));
            }
            runSync(session->store.whenIdle());
        }
        auto session = restart(dir.path());
        QCOMPARE(session->state.userPreferences().orderTabIndex(), 199);
        // After the deletion the record reads as empty, while the preferences above still give 199
        // in both rows.
        QCOMPARE(session->state.currentCompany(),
                 deleteAtEnd ? CurrentCompanyStruct() : sampleCompany(QStringLiteral("199")));
    }
};

VELMORA_TEST(TestAppState)
#include "tst_app_state.moc"

// The home page's order shortcuts, answered from a table: each asks for its dialog through its
// request, for the sector its key names, and asks for nothing when the branch has no such sector.
#include "support/home_fixture.h"
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/screen_answers.h"
#include "support/settle.h"
#include "support/test_main.h"

#include "app_state.h"
#include "screens/home/home_widget.h"
#include "screens/orders/create_order_request.h"
#include "screens/orders/create_simple_order_request.h"
#include "ui/navigation/keyboard_shortcuts.h"

#include <QKeyEvent>
#include <QTest>

#include <memory>

using namespace home_test;

namespace {

// The two flags tell the sectors apart: counter is what the Alt+M rows look for, simple what the
// Alt+S rows look for.
SectorsStruct sector(const QString &id, const QString &branchId, bool counter, bool simple)
{
    SectorsStruct row;
    row.setSectorId(id);
    row.setBranchId(branchId);
    row.setIsCounter(counter);
    row.setIsSimple(simple);
    return row;
}

void disableShortcuts()
{
    velmora::test::runSync(shortcuts(nullptr, {}, {}, {}, false));
}

} // namespace

class TestHomeShortcuts final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before each data row and cleanup after it, even when a check returned
    // early, so a failing row still ends with this call.
    void init() { disableShortcuts(); }
    void cleanup() { disableShortcuts(); }

    void eachShortcutAsksForItsDialog_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("branchHasSectors");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("Alt+M, the counter sector")
            << int(Qt::Key_M) << true << QStringList{"order s-counter"};
        QTest::newRow("Alt+T, the orders page's sector")
            << int(Qt::Key_T) << true << QStringList{"order s-room"};
        QTest::newRow("Alt+S, the simple sector") << int(Qt::Key_S) << true << QStringList{"simple s-simple"};
        // The sectors still exist in these two rows, but under another branch, so a lookup by flag
        // alone would find one and fail the row.
        QTest::newRow("Alt+M, no counter sector here") << int(Qt::Key_M) << false << QStringList{};
        QTest::newRow("Alt+S, no simple sector here") << int(Qt::Key_S) << false << QStringList{};
    }
    void eachShortcutAsksForItsDialog()
    {
        QFETCH(int, key);
        QFETCH(bool, branchHasSectors);
        QFETCH(QStringList, asked);

        HomeBackend backend;
        const QString branch = branchHasSectors ? kBranch : QStringLiteral("branch-other");
        backend.session->appState().updateCacheManagerStruct([&branch](CacheManagerStruct &cache) {
            cache.setSectors(QList<SectorsStruct>{sector(QStringLiteral("s-room"), branch, false, false),
                                                  sector(QStringLiteral("s-counter"), branch, true, false),
                                                  sector(QStringLiteral("s-simple"), branch, false, true)});
        });
        // The preference and the sectors are stored before the page is built. s-room has neither
        // flag, so Alt+T has to find it through this preference.
        backend.session->appState().updateUserPreferencesStruct([](UserPreferencesStruct &preferences) {
            preferences.setOrdersDropdownSector(QStringLiteral("s-room"));
        });
        velmora::test::ScreenAnswers answers(*backend.session);
        // The returned text is what lands in answers.opened. The table id is joined on as well, so
        // "order s-counter" also proves that no table was chosen.
        answers.on<CreateOrderRequest>([](const CreateOrderRequest &request) {
            return QStringLiteral("order ") + request.sectorId + request.tableId;
        });
        answers.on<SimpleOrderRequest>(
            [](const SimpleOrderRequest &request) { return QStringLiteral("simple ") + request.sectorId; });

        auto page = std::make_unique<HomeWidget>(*backend.session);
        page->resize(1280, 900);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get(), velmora::test::kPatience));
        QVERIFY(QTest::qWaitFor([&] { return page->arrived(); }, velmora::test::kPatience));
        // Read only after the page has arrived, and checked for null because it is dereferenced
        // below.
        KeyboardShortcuts *handler = KeyboardShortcuts::registered();
        QVERIFY(handler);

        const QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier);
        // The key goes straight to the handler, so window focus plays no part. It must count as
        // handled even in the rows that ask for nothing.
        QVERIFY(handler->handleKeyPress(press));
        // An empty list would match at once, before a late request could show up, so the rows that
        // expect nothing wait first.
        if (asked.isEmpty())
            velmora::test::settle();
        QTRY_COMPARE(answers.opened, asked);
        // A missing sector is passed over silently: no error prompt may appear either.
        QVERIFY(backend.session.prompts.errors.isEmpty());
    }
};

VELMORA_TEST(TestHomeShortcuts)
#include "tst_home_shortcuts.moc"

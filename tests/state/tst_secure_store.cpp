/*
 * Drives SecureStore through its asynchronous calls and checks both what comes back and what lies
 * on disk. The usual pattern is to write through one store inside a block, let the end of the
 * block destroy it, and read through a second store on the same folder, so that the answer has to
 * come from the files and not from memory. runSync waits for a call's result; a change made
 * without it is left to the store's queue, which is how ordering, reads of pending changes and
 * writing on close are tested. Each test has its own temporary folder, declared before its stores
 * so that it outlives them.
 */
#include "state/secure_store.h"
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/temp_dir.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using velmora::test::runSync;
using velmora::test::TempDir;

namespace {

// A store made here need not be opened by hand: several tests go straight to setString or
// getString, and call open() where the store key must be settled first.
std::unique_ptr<SecureStore> keyFileStore(const QString &folder)
{
    return std::make_unique<SecureStore>(folder, SecureStore::KeySource::KeyFile);
}

// Gives bare file names, not paths, so callers join them to the folder. The filter leaves out
// store.key, which lies in the same folder.
QStringList valueFiles(const QString &folder)
{
    return QDir(folder).entryList({"*.sealed"}, QDir::Files);
}

// The flag takes open()'s result once that has finished, so a caller can poll it while turning the
// event loop itself. Both pointers are used after a suspension and must outlive the coroutine.
QCoro::Task<> openInto(SecureStore *store, bool *opened)
{
    *opened = co_await store->open();
}

// Key and value are taken by value so that the coroutine owns them across its suspensions. The
// write's own result is dropped, as the read that follows it shows whether it took.
QCoro::Task<std::optional<QString>> writeThenRead(SecureStore *store, QString key, QString value)
{
    co_await store->setString(key, value);
    co_return co_await store->getString(key);
}

} // namespace

class TestSecureStore final : public QObject
{
    Q_OBJECT

private slots:
    void valuesSurviveARestart()
    {
        TempDir dir;
        // The emoji lies outside the Basic Multilingual Plane and takes two UTF-16 units in a
        // QString (0xD83D 0xDE00), so a conversion that treated units one by one would break the
        // round trip.
        const QString value = QStringLiteral("{\"name\":\"Mu\u00f1oz\",\"emoji\":\"\U0001F600\"}");
        {
            auto store = keyFileStore(dir.path());
            QVERIFY(runSync(store->setString("cv_appValues", value)));
            QVERIFY(runSync(store->setString("empty", QString())));
        }
        auto store = keyFileStore(dir.path());
        QCOMPARE(runSync(store->getString("cv_appValues")), std::optional<QString>(value));
        // An empty value counts as stored: the optional holds a string, unlike the nullopt of a
        // key without an entry. QString compares null and empty as equal, so either may come back.
        QCOMPARE(runSync(store->getString("empty")), std::optional<QString>(QString()));
        QCOMPARE(runSync(store->getString("never-written")), std::nullopt);
    }

    void nothingIsReadableOnDisk()
    {
        TempDir dir;
        const QString secret = QStringLiteral("refresh-token-0123456789");
        {
            auto store = keyFileStore(dir.path());
            QVERIFY(runSync(store->setString("_auth_refresh_token_", secret)));
        }
        const QStringList files = valueFiles(dir.path());
        QCOMPARE(files.size(), 1);
        const QByteArray bytes = dir.read(files.first());
        QVERIFY(!bytes.contains(secret.toUtf8()));
        QVERIFY(!bytes.contains("_auth_refresh_token_"));
        QVERIFY(!files.first().contains("auth"));

        // On Unix, Qt reports the rights of the user asking as the User flags beside the Owner
        // ones, so both pairs are masked off. Any bit left over, such as group read or owner
        // execute, fails the comparison with the empty set.
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QCOMPARE(QFile::permissions(dir.filePath(files.first())) &
                     ~(ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(dir.filePath("store.key")) &
                     ~(ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::Permissions());
        // A folder needs its owner's execute bit to be entered, so this mask picks out the bits
        // that would let the group or others list or enter it.
        QCOMPARE(QFile::permissions(dir.path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup |
                                                   QFileDevice::ExeOther | QFileDevice::ExeGroup),
                 QFileDevice::Permissions());
    }

    void damagedFilesReadAsAbsent_data()
    {
        // The test matches these strings literally. A row whose string had no branch there would
        // leave the file intact, and the read would return the original value instead of nothing.
        QTest::addColumn<QString>("damage");
        QTest::newRow("truncated to a few bytes") << "truncate-short";
        QTest::newRow("last byte cut off") << "truncate-end";
        QTest::newRow("one byte flipped") << "flip";
        QTest::newRow("plain text") << "plain";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("another key's file") << "swap";
        QTest::newRow("sealed with another store key") << "new-key";
    }
    void damagedFilesReadAsAbsent()
    {
        QFETCH(QString, damage);
        TempDir dir;
        QString victimPath;
        QString otherPath;
        {
            auto store = keyFileStore(dir.path());
            QVERIFY(runSync(store->setString("victim", "the original value")));
            QVERIFY(runSync(store->setString("other", "another value")));
            // Asked for after the writes, when the store key that the names depend on exists.
            victimPath = store->filePathFor("victim");
            otherPath = store->filePathFor("other");
        }
        QFile file(victimPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        // The flip changes the lowest bit of the middle byte and keeps the length: in a file of 61
        // bytes, index 30 would go from 0x41 to 0x40.
        if (damage == "truncate-short")
            bytes.truncate(10);
        else if (damage == "truncate-end")
            bytes.chop(1);
        else if (damage == "flip")
            bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x01);
        else if (damage == "plain")
            bytes = "{\"ticket_width\":\"80\"}";
        else if (damage == "empty")
            bytes.clear();
        else if (damage == "swap") {
            // These bytes are a whole file sealed under the same store key, so the row passes only
            // if a file is tied to the key it was written for.
            QFile other(otherPath);
            QVERIFY(other.open(QIODevice::ReadOnly));
            bytes = other.readAll();
        }
        // This case leaves the value file whole and replaces the store key, so it has its own
        // ending and skips the rewrite below.
        if (damage == "new-key") {
            QVERIFY(QFile::remove(dir.filePath("store.key")));
            // The file names follow the store key too: put the old file where the new key looks.
            auto store = keyFileStore(dir.path());
            // The new key must be settled before filePathFor is asked for the name that follows
            // from it.
            QVERIFY(runSync(store->open()));
            QVERIFY(QFile::rename(victimPath, store->filePathFor("victim")));
            QCOMPARE(runSync(store->getString("victim")), std::nullopt);
            return;
        }
        // No store is open on the folder at this point. Truncate keeps the old tail from surviving
        // a shorter replacement, and close() flushes the bytes before the next store reads them.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        auto store = keyFileStore(dir.path());
        QCOMPARE(runSync(store->getString("victim")), std::nullopt);
        // Damage to one file must not cost the neighbouring value.
        QCOMPARE(runSync(store->getString("other")), std::optional<QString>("another value"));
        // The key is usable again at once.
        QCOMPARE(runSync(writeThenRead(store.get(), "victim", "fresh")), std::optional<QString>("fresh"));
    }

    void lastChangeWinsUnderLoad_data()
    {
        QTest::addColumn<bool>("removeAtEnd");
        QTest::newRow("ends with a write") << false;
        QTest::newRow("ends with a removal") << true;
    }
    void lastChangeWinsUnderLoad()
    {
        QFETCH(bool, removeAtEnd);
        TempDir dir;
        {
            auto store = keyFileStore(dir.path());
            // Fired without waiting, as the application state does on every change.
            for (int i = 0; i < 300; ++i) {
                store->setString("counter", QString::number(i));
                store->setString(QStringLiteral("side-%1").arg(i % 7), QString::number(i));
                // Removes at i = 25, 75, and so on up to 275. Writes 276 to 299 follow the last of
                // these, so without the final removal the counter must end at 299.
                if (i % 50 == 25)
                    store->remove("counter");
            }
            if (removeAtEnd)
                store->remove("counter");
            // Waits for the queue to drain, so the result does not depend on what the destructor
            // writes.
            runSync(store->whenIdle());
        }
        auto store = keyFileStore(dir.path());
        const auto expected = removeAtEnd ? std::nullopt : std::optional<QString>("299");
        QCOMPARE(runSync(store->getString("counter")), expected);
        for (int k = 0; k < 7; ++k) {
            // The last i below 300 with i % 7 == k. For k = 6, (299 - 6) % 7 is 6, which gives
            // 293; for k = 5 the remainder is 0, which gives 299.
            const int last = 299 - ((299 - k) % 7);
            QCOMPARE(runSync(store->getString(QStringLiteral("side-%1").arg(k))),
                     std::optional<QString>(QString::number(last)));
        }
    }

    // Both keys have an older value on disk before the unwaited changes, so a read that went past
    // the queue to the file would return "on disk".
    void readsSeeQueuedChanges()
    {
        TempDir dir;
        {
            auto store = keyFileStore(dir.path());
            QVERIFY(runSync(store->setString("kept", "on disk")));
            QVERIFY(runSync(store->setString("removed", "on disk")));
            store->setString("kept", "queued");
            store->remove("removed");
            QCOMPARE(runSync(store->getString("kept")), std::optional<QString>("queued"));
            QCOMPARE(runSync(store->getString("removed")), std::nullopt);
            // Reading a queued value leaves it queued.
            QCOMPARE(runSync(store->getString("kept")), std::optional<QString>("queued"));
            runSync(store->whenIdle());
        }
        auto store = keyFileStore(dir.path());
        QCOMPARE(runSync(store->getString("kept")), std::optional<QString>("queued"));
        QCOMPARE(runSync(store->getString("removed")), std::nullopt);
    }

    void queuedChangesAreWrittenWhenTheStoreCloses()
    {
        TempDir dir;
        {
            auto store = keyFileStore(dir.path());
            // With the store already open, the change below is all that is outstanding when the
            // block ends, and no whenIdle() helps it along.
            QVERIFY(runSync(store->open()));
            store->setString("late", "written on close");
        }
        auto store = keyFileStore(dir.path());
        QCOMPARE(runSync(store->getString("late")), std::optional<QString>("written on close"));
    }

    void aFailedWriteReleasesTheQueue()
    {
        TempDir dir;
        auto store = keyFileStore(dir.path());
        QVERIFY(runSync(store->open()));
        // A folder where the file should be makes the write fail, even for a privileged user.
        QVERIFY(QDir().mkpath(store->filePathFor("blocked")));
        // Must be set before the write that warns; QTest also fails the test if the expected
        // message does not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Secure store: writing blocked failed"));
        QCOMPARE(runSync(store->setString("blocked", "x")), false);
        QCOMPARE(runSync(store->setString("free", "y")), true);
        QCOMPARE(runSync(store->getString("free")), std::optional<QString>("y"));
    }

    void keychainFallsBackToAKeyFileWithOneWarning()
    {
        if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") || qEnvironmentVariableIsSet("DISPLAY"))
            QSKIP("a desktop session may hold a real keychain; this checks the headless fallback");
        TempDir dir;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no system keychain answered"));
        {
            SecureStore store(dir.path(), SecureStore::KeySource::Keychain);
            QVERIFY(runSync(store.setString("k", "v")));
        }
        // The key file shows that the fallback took place, since this store was asked to use the
        // keychain.
        QVERIFY(QFile::exists(dir.filePath("store.key")));
        // The second store of the process finds the same key file, without another warning.
        SecureStore store(dir.path(), SecureStore::KeySource::Keychain);
        QCOMPARE(runSync(store.getString("k")), std::optional<QString>("v"));
    }

    // A loop that sends the deferred deletions between its passes (a test's wait does, and so may
    // a nested loop) can take a keychain request that has just answered before its answer reaches
    // the store: the store hears the answer all the same, and says so, where a store that lost it
    // would open only at its bound and say it timed out.
    void keychainAnswerOutlivesDeferredDeletionsSentFirst()
    {
        if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") || qEnvironmentVariableIsSet("DISPLAY"))
            QSKIP("a desktop session may hold a real keychain; this checks the headless fallback");
        TempDir dir;
        // This expected message is what tells a heard answer from a timeout: the store opens in
        // both cases, but without the message the test fails.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("^Secure store: the keychain answered the key's read"));
        SecureStore store(dir.path(), SecureStore::KeySource::Keychain);
        bool opened = false;
        // Runs at once up to its first suspension, then goes on from the loop below. The store and
        // the flag are declared earlier, so they outlive the task.
        QCoro::Task<> opening = openInto(&store, &opened);
        // Only a guard against a store that never opens: the store's own bound on the keychain
        // is 10 s, after which it opens on the key file without the keychain's answer.
        QElapsedTimer clock;
        clock.start();
        while (!opened && clock.elapsed() < velmora::test::kPatience) {
            // One pass over the calls posted so far (those a pass posts wait for the next one),
            // then the deletions, as QTest::qWait sends them.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Returns as soon as nothing is pending, or after about 5 ms of work, so the flag and
            // the clock are checked often.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QVERIFY2(opened, "the store never opened");
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included here, after
// the class.
VELMORA_TEST(TestSecureStore)
#include "tst_secure_store.moc"

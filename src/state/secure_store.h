#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <deque>
#include <memory>
#include <optional>

template <typename T> class QPromise;

// The encrypted key-value store that keeps what must survive a restart: the application state
// records and the sign-in tokens. Each key is one file in the store's folder (owner-only),
// sealed with a 32-byte secret key and replaced atomically on every write. The secret key lives
// in the system keychain; where no keychain answers (a headless session, CI) it is kept in an
// owner-only file beside the data and the log says so once.
//
// Writes and removals run one after another through a single queue, in the order they were
// asked for; a failed one is logged and the next one runs. A later write or removal of a key
// that is still waiting in the queue replaces the waiting one, so the last change wins without
// rewriting large values again and again. A stored value that cannot be opened (missing,
// truncated, tampered with, or sealed with another secret key) reads as absent.
class SecureStore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecureStore)

public:
    enum class KeySource {
        Keychain, // the system keychain, falling back to a key file when none answers
        KeyFile,  // always the owner-only key file (tests, and machines without a keychain)
    };

    explicit SecureStore(const QString &folder, KeySource keySource = KeySource::Keychain,
                         QObject *parent = nullptr);
    ~SecureStore() override;

    // The per-user application-data folder of the application's store.
    static QString defaultFolder();

    QString folder() const { return m_folder; }
    bool isOpen() const { return m_state == State::Open; }

    // Loads or creates the secret key. Every other operation opens the store itself; calling
    // this first only makes the moment explicit. False when no key could be had.
    QCoro::Task<bool> open();

    // The text stored under the key, or none. A value still waiting in the write queue is
    // answered from there, so a read always sees the caller's own last change.
    QCoro::Task<std::optional<QString>> getString(const QString &key);

    // Queue a write of the text under the key; completes when it is on disk (true) or failed.
    QCoro::Task<bool> setString(const QString &key, const QString &value);
    QCoro::Task<bool> writeSync(const QString &key, const QString &value);
    // Queue the removal of the key; completes when it is gone (true) or failed.
    QCoro::Task<bool> remove(const QString &key);

    // Completes once every queued write and removal has run.
    QCoro::Task<> whenIdle();

    // The file that holds the key's value (it need not exist).
    QString filePathFor(const QString &key) const;

signals:
    void opened(bool ok);
    void idle();

private:
    enum class State { Closed, Opening, Open, Failed };

    struct Operation {
        QString key;
        std::optional<QString> value; // none: remove the key
        std::vector<std::shared_ptr<QPromise<bool>>> waiters;
    };
    struct Outcome {
        bool ok = false;
        QString error;
    };

    QCoro::Task<bool> enqueue(const QString &key, std::optional<QString> value);
    QCoro::Task<bool> openStore();
    QCoro::Task<std::optional<QByteArray>> keyFromKeychain();
    std::optional<QByteArray> keyFromFile(bool create) const;
    void startNext();
    void finishCurrent(const Outcome &outcome);
    void failPending(const QString &reason);
    static Outcome perform(const QString &folder, const QString &path, const QByteArray &secret,
                           const QString &key, const std::optional<QString> &value);

    QString m_folder;
    KeySource m_keySource;
    State m_state = State::Closed;
    QByteArray m_secret;
    std::deque<Operation> m_pending;
    std::optional<Operation> m_current;
    QFutureWatcher<Outcome> m_watcher;
};

/*
 * Keeps text values as one encrypted file per key and passes every change through a single queue.
 * A change joins m_pending and opens the store if need be; startNext() moves it to m_current and
 * has perform() seal and write it on a worker thread, then finishCurrent() answers its callers and
 * starts the next. Reads look in the queue before they look on disk. The store must be open before
 * files are touched, because both the sealing and the file names depend on the secret key.
 */
#include "state/secure_store.h"
#include "kit/util/log_categories.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroSignal>

#include <qt6keychain/keychain.h>
#include <sodium.h>

#include <chrono>

namespace {

constexpr auto keychainService = "Velmora";
constexpr auto keychainEntry = "secure-store-key";
constexpr auto keyFileName = "store.key";
constexpr auto valueSuffix = ".sealed";
// A keychain that has not answered by then is treated as absent rather than holding up start-up.
constexpr std::chrono::milliseconds keychainTimeout{10000};

// Sealed value file: magic, nonce, then the secretbox of (key name length, key name, value).
// The key name inside the box ties the file to its key: a file copied over another key's file
// does not open as that key's value.
const QByteArray fileMagic = QByteArrayLiteral("VSS1");

constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// mkpath() also succeeds when the folder is already there, so the permissions are set again on
// each call, not just when the folder is created.
bool ensureFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, ownerOnlyFolder);
    return true;
}

// Goes through a temporary file that commit() renames over `path`, so a failure at any step leaves
// the former content in place. On false `error` holds the reason; it must not be null.
bool writeOwnerOnly(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Applies to the temporary file, so the data is never readable by others, not even briefly.
    file.setPermissions(ownerOnlyFile);
    if (file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// Builds the file for one value. Key "ab" with value "xyz" gives a plain text of 4 + 2 + 3 = 9
// bytes, and a file of 4 (magic) + 24 (nonce) + 16 (authentication tag) + 9 = 53 bytes.
QByteArray seal(const QByteArray &secret, const QString &key, const QString &value)
{
    const QByteArray name = key.toUtf8();
    const QByteArray text = value.toUtf8();
    QByteArray plain;
    plain.reserve(4 + name.size() + text.size());
    const quint32 nameLength = quint32(name.size());
    // The length goes in highest byte first, whatever the machine's byte order: 258 becomes 00 00
    // 01 02. unseal() reads it back in the same order.
    for (int shift = 24; shift >= 0; shift -= 8)
        plain.append(char((nameLength >> shift) & 0xff));
    plain.append(name);
    plain.append(text);

    QByteArray out(fileMagic.size() + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                   Qt::Uninitialized);
    auto *bytes = reinterpret_cast<unsigned char *>(out.data());
    memcpy(bytes, fileMagic.constData(), fileMagic.size());
    unsigned char *nonce = bytes + fileMagic.size();
    // Each write needs a fresh nonce: using one twice under the same key would break the secrecy
    // of secretbox. It is not secret itself, so it is stored in front of the box.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()), quint64(plain.size()),
                          nonce, reinterpret_cast<const unsigned char *>(secret.constData()));
    sodium_memzero(plain.data(), size_t(plain.size()));
    return out;
}

// Reverses seal(), giving none for whatever does not check out. For the 53-byte file of "ab" and
// "xyz" the header is 28, the box 25 and the plain text 9 bytes; the name takes 2, which leaves 9
// - 4 - 2 = 3 bytes of value.
std::optional<QString> unseal(const QByteArray &secret, const QString &key, const QByteArray &sealed)
{
    const qsizetype header = fileMagic.size() + crypto_secretbox_NONCEBYTES;
    // The shortest acceptable file is 28 + 16 + 4 = 48 bytes, an empty name with an empty value.
    // This check keeps the sizes below from going negative and the four length bytes readable.
    if (sealed.size() < header + qsizetype(crypto_secretbox_MACBYTES) + 4 || !sealed.startsWith(fileMagic))
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const unsigned char *>(sealed.constData());
    const unsigned char *nonce = bytes + fileMagic.size();
    const qsizetype boxSize = sealed.size() - header;
    QByteArray plain(boxSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), bytes + header,
                                   quint64(boxSize), nonce,
                                   reinterpret_cast<const unsigned char *>(secret.constData())) != 0)
        return std::nullopt;
    quint32 nameLength = 0;
    // The cast to quint8 matters where char is signed: a byte of 0x80 or more would otherwise be
    // sign-extended and set all the higher bits of the length.
    for (int i = 0; i < 4; ++i)
        nameLength = (nameLength << 8) | quint8(plain.at(i));
    // The length is held against the bytes that are left before it is used to slice, so the
    // value's size below cannot be negative.
    if (qsizetype(nameLength) > plain.size() - 4 || plain.mid(4, nameLength) != key.toUtf8())
        return std::nullopt;
    const QString value =
        QString::fromUtf8(plain.constData() + 4 + nameLength, plain.size() - 4 - nameLength);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return value;
}

void warnKeyFileOnce(const QString &why, const QString &path)
{
    // One flag for the whole process: a second store, or another attempt at opening this one, does
    // not repeat the warning.
    static bool warned = false;
    if (warned)
        return;
    warned = true;
    qCWarning(lcState).noquote() << "Secure store: no system keychain answered (" + why +
                                        "); the store key is kept in the owner-only file"
                                 << path;
}

} // namespace

SecureStore::SecureStore(const QString &folder, KeySource keySource, QObject *parent)
    : QObject(parent), m_folder(folder), m_keySource(keySource)
{
    // The watcher reports on the thread it lives in, the store's own, so finishCurrent() can
    // change the queue without a lock.
    connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this,
            [this] { finishCurrent(m_watcher.result()); });
}

SecureStore::~SecureStore()
{
    // Nothing queued is dropped: the running write is waited for and the rest are written here,
    // so a change made just before the application quits still reaches the disk.
    m_watcher.disconnect(this);
    if (m_current) {
        m_watcher.waitForFinished();
        finishCurrent(m_watcher.result());
    }
    if (m_state == State::Open) {
        while (!m_pending.empty()) {
            m_current = std::move(m_pending.front());
            m_pending.pop_front();
            finishCurrent(
                perform(m_folder, filePathFor(m_current->key), m_secret, m_current->key, m_current->value));
        }
    } else {
        failPending(QStringLiteral("the store was closed before its key was available"));
    }
    if (!m_secret.isEmpty())
        sodium_memzero(m_secret.data(), size_t(m_secret.size()));
}

QString SecureStore::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("secure");
}

// Depends on m_secret, so the result names the real file only once the store is open; before that
// the hash is made without a key and gives another name. The 16-byte digest becomes 32 hex digits,
// followed by the suffix.
QString SecureStore::filePathFor(const QString &key) const
{
    // The file name is a keyed hash of the key name, so the folder does not tell what it holds.
    const QByteArray name = key.toUtf8();
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char *>(name.constData()),
                       quint64(name.size()), reinterpret_cast<const unsigned char *>(m_secret.constData()),
                       size_t(m_secret.size()));
    const QByteArray hex = QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex();
    return QDir(m_folder).filePath(QString::fromLatin1(hex) + QLatin1String(valueSuffix));
}

QCoro::Task<bool> SecureStore::open()
{
    switch (m_state) {
    case State::Open:
        co_return true;
    // Another caller is already opening the store, so this one waits for its outcome instead of
    // asking for the key a second time.
    case State::Opening: {
        const auto ok = co_await qCoro(this, &SecureStore::opened);
        co_return ok;
    }
    // A failure is not final: the next open(), or the next queued change, tries again from the
    // start.
    case State::Closed:
    case State::Failed:
        break;
    }
    co_return co_await openStore();
}

QCoro::Task<bool> SecureStore::openStore()
{
    // Set before the first wait, so that calls to open() made in the meantime join this attempt.
    m_state = State::Opening;
    // sodium_init() gives 1 when the library is already initialised, so only a negative result is
    // a failure and a repeated attempt is harmless.
    if (sodium_init() < 0) {
        qCWarning(lcState) << "Secure store: the encryption library could not start";
        m_state = State::Failed;
    } else if (!ensureFolder(m_folder)) {
        qCWarning(lcState).noquote() << "Secure store: cannot create the folder" << m_folder;
        m_state = State::Failed;
    } else {
        // The keychain may take its full time limit twice, once for the read and once for the
        // write, about 20 seconds in all. The store can be destroyed meanwhile, so no member is
        // touched after the wait until this guard has been tested.
        const QPointer<SecureStore> self(this);
        std::optional<QByteArray> secret;
        if (m_keySource == KeySource::Keychain)
            secret = co_await keyFromKeychain();
        else
            secret = keyFromFile(true);
        if (!self)
            co_return false;
        if (secret) {
            m_secret = *secret;
            sodium_memzero(secret->data(), size_t(secret->size()));
            m_state = State::Open;
        } else {
            qCWarning(lcState) << "Secure store: no store key could be read or created; nothing will be kept";
            m_state = State::Failed;
        }
    }

    // Changes queued while the store was opening are started or failed before opened() is emitted,
    // so whoever waits for the signal finds the queue already dealt with.
    const bool ok = m_state == State::Open;
    if (ok)
        startNext();
    else
        failPending(QStringLiteral("the store could not be opened"));
    emit opened(ok);
    co_return ok;
}

// Tries the keychain entry, then a key file that already exists, then a new key written to the
// keychain. Where the keychain fails or does not answer in time, the key file takes over and is
// created if needed.
QCoro::Task<std::optional<QByteArray>> SecureStore::keyFromKeychain()
{
    const QPointer<SecureStore> self(this);
    // A job is deleted once its answer has been taken, never by itself as it finishes: one that
    // did could go before its queued answer reached this coroutine (a loop that sends deferred
    // deletions first, as a test's wait does), and the answer and the bound's timer with it, so
    // that the store, and the start-up behind it, waited for ever. A job still running at the
    // bound deletes itself when it ends; one running when the store goes goes with it.
    auto *read = new QKeychain::ReadPasswordJob(QLatin1String(keychainService), this);
    read->setAutoDelete(false);
    read->setKey(QLatin1String(keychainEntry));
    read->start();
    const auto readDone = co_await qCoro(read, &QKeychain::Job::finished, keychainTimeout);
    if (!self)
        co_return std::nullopt;
    const QString keyFile = QDir(m_folder).filePath(keyFileName);
    if (!readDone) {
        read->setAutoDelete(true);
        warnKeyFileOnce(QStringLiteral("timed out"), keyFile);
        co_return keyFromFile(true);
    }
    const QKeychain::Error readError = read->error();
    const QString readErrorText = read->errorString();
    qCDebug(lcState).noquote() << "Secure store: the keychain answered the key's read:"
                               << (readError == QKeychain::NoError ? QStringLiteral("an entry")
                                                                   : readErrorText);
    // The keychain entry is text, so the key is kept there as base64: 32 bytes make 44 characters.
    // The key file holds the raw bytes instead.
    QByteArray stored = QByteArray::fromBase64(read->textData().toLatin1());
    read->deleteLater();
    // Only a missing or unusable entry leads on to writing a new one. Any other error means the
    // keychain itself does not work, so no write to it is tried.
    if (readError == QKeychain::NoError) {
        if (stored.size() == crypto_secretbox_KEYBYTES)
            co_return stored;
        // An unusable entry: replace it below, as if there were none.
    } else if (readError != QKeychain::EntryNotFound) {
        warnKeyFileOnce(readErrorText, keyFile);
        co_return keyFromFile(true);
    }

    // No key in the keychain yet. A key file left by an earlier start without a keychain still
    // holds the key of the data on disk.
    if (auto existing = keyFromFile(false))
        co_return existing;

    // Reached only when neither the keychain nor the key file held a usable key. Values sealed
    // under an earlier key read as absent from here on.
    QByteArray secret(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(secret.data()));
    auto *write = new QKeychain::WritePasswordJob(QLatin1String(keychainService), this);
    write->setAutoDelete(false);
    write->setKey(QLatin1String(keychainEntry));
    write->setTextData(QString::fromLatin1(secret.toBase64()));
    write->start();
    const auto writeDone = co_await qCoro(write, &QKeychain::Job::finished, keychainTimeout);
    if (!self)
        co_return std::nullopt;
    if (!writeDone) {
        write->setAutoDelete(true);
        warnKeyFileOnce(QStringLiteral("timed out"), keyFile);
        co_return keyFromFile(true);
    }
    const bool written = write->error() == QKeychain::NoError;
    const QString writeErrorText = write->errorString();
    write->deleteLater();
    if (written)
        co_return secret;
    warnKeyFileOnce(writeErrorText, keyFile);
    co_return keyFromFile(true);
}

// Gives the key in the file or, with `create`, a new one saved there. Without `create` it only
// looks, which lets keyFromKeychain() offer a new key to the keychain first.
std::optional<QByteArray> SecureStore::keyFromFile(bool create) const
{
    const QString path = QDir(m_folder).filePath(keyFileName);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray secret = file.readAll();
        // Any other length cannot be a secretbox key and is treated like a missing file.
        if (secret.size() == crypto_secretbox_KEYBYTES)
            return secret;
        qCWarning(lcState).noquote() << "Secure store: the key file" << path
                                     << "is unusable; starting a new one";
    }
    if (!create)
        return std::nullopt;
    QByteArray secret(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(secret.data()));
    QString error;
    // A key that could not be saved is not handed out: values sealed with it could not be opened
    // after a restart.
    if (!writeOwnerOnly(path, secret, &error)) {
        qCWarning(lcState).noquote() << "Secure store: cannot write the key file" << path << ":" << error;
        return std::nullopt;
    }
    return secret;
}

// `key` is held by reference across the wait for the store to open, so the caller must keep it
// alive until the task completes.
QCoro::Task<std::optional<QString>> SecureStore::getString(const QString &key)
{
    const QPointer<SecureStore> self(this);
    if (!co_await open() || !self)
        co_return std::nullopt;
    // Copies: a non-const lvalue handed to co_return would be moved out of the queue.
    for (auto it = m_pending.crbegin(); it != m_pending.crend(); ++it) {
        // A waiting removal carries no value, so the read answers none although the old file is
        // still on disk.
        if (it->key == key)
            co_return std::optional<QString>(it->value);
    }
    // Looked at after the waiting changes, because one of those would be newer. While this
    // operation runs the file may still hold the older value.
    if (m_current && m_current->key == key)
        co_return std::optional<QString>(m_current->value);

    QFile file(filePathFor(key));
    if (!file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    co_return unseal(m_secret, key, file.readAll());
}

// QCoro tasks start running at once, so the change is in the queue before this returns, even if
// the caller does not await the result.
QCoro::Task<bool> SecureStore::setString(const QString &key, const QString &value)
{
    co_return co_await writeSync(key, value);
}

QCoro::Task<bool> SecureStore::writeSync(const QString &key, const QString &value)
{
    co_return co_await enqueue(key, value);
}

QCoro::Task<bool> SecureStore::remove(const QString &key)
{
    co_return co_await enqueue(key, std::nullopt);
}

// Takes copies of key and value into the operation before it first waits, then completes with the
// outcome of the operation that finally ran for the key.
QCoro::Task<bool> SecureStore::enqueue(const QString &key, std::optional<QString> value)
{
    // Shared because QPromise cannot be copied, while the waiters of a superseded operation are
    // copied into the one that replaces it.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> done = promise->future();

    Operation op{key, std::move(value), {promise}};
    // At most one operation per key waits, hence the break. With a=1 and b=5 waiting, a new a=2
    // leaves b=5, a=2: the change goes to the back, and both callers of `a` get its outcome. An
    // operation already running is not in this queue and finishes first.
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->key == key) {
            // Not started yet: this change supersedes it, and its callers learn the outcome of this one.
            op.waiters.insert(op.waiters.end(), it->waiters.begin(), it->waiters.end());
            m_pending.erase(it);
            break;
        }
    }
    // Must come before open() below: with a key file the store can open within that very call, and
    // it starts whatever is queued at that moment.
    m_pending.push_back(std::move(op));

    if (m_state == State::Open)
        startNext();
    else if (m_state == State::Closed || m_state == State::Failed)
        open(); // runs the queue once the key is there

    co_return co_await done;
}

QCoro::Task<> SecureStore::whenIdle()
{
    // idle() is emitted only when work ends, so waiting for it with nothing queued would not
    // complete.
    if (!m_current && m_pending.empty())
        co_return;
    co_await qCoro(this, &SecureStore::idle);
}

void SecureStore::startNext()
{
    // One operation at a time is what keeps changes in the order they were asked for. The method
    // can be called at any moment, since it does nothing when there is nothing to start.
    if (m_current || m_pending.empty() || m_state != State::Open)
        return;
    m_current = std::move(m_pending.front());
    m_pending.pop_front();
    // perform() is static and run() copies its arguments, so the worker shares no member with the
    // store. m_current keeps its own key and value for getString() to answer from.
    m_watcher.setFuture(QtConcurrent::run(&SecureStore::perform, m_folder, filePathFor(m_current->key),
                                          m_secret, m_current->key, m_current->value));
}

void SecureStore::finishCurrent(const Outcome &outcome)
{
    // The operation is moved out and m_current cleared first, because startNext() would otherwise
    // take it for still running and return.
    Operation op = std::move(*m_current);
    m_current.reset();
    if (!outcome.ok) {
        qCWarning(lcState).noquote() << "Secure store:" << (op.value ? "writing" : "removing") << op.key
                                     << "failed:" << outcome.error;
    }
    for (const auto &waiter : op.waiters) {
        waiter->addResult(outcome.ok);
        waiter->finish();
    }
    // Started before the test below, so idle() is emitted only when nothing was left to start.
    startNext();
    if (!m_current && m_pending.empty())
        emit idle();
}

void SecureStore::failPending(const QString &reason)
{
    // Without waiting changes nothing ends here, so idle() is not emitted either.
    if (m_pending.empty())
        return;
    while (!m_pending.empty()) {
        Operation op = std::move(m_pending.front());
        m_pending.pop_front();
        qCWarning(lcState).noquote() << "Secure store:" << (op.value ? "writing" : "removing") << op.key
                                     << "failed:" << reason;
        for (const auto &waiter : op.waiters) {
            waiter->addResult(false);
            waiter->finish();
        }
    }
    if (!m_current)
        emit idle();
}

SecureStore::Outcome SecureStore::perform(const QString &folder, const QString &path,
                                          const QByteArray &secret, const QString &key,
                                          const std::optional<QString> &value)
{
    Outcome outcome;
    // Checked for each operation, so a folder deleted while the application runs is made again.
    if (!ensureFolder(folder)) {
        outcome.error = QStringLiteral("cannot create the folder");
        return outcome;
    }
    if (!value) {
        QFile file(path);
        // A file that is not there counts as removed, so removing an unknown key succeeds.
        outcome.ok = !file.exists() || file.remove();
        if (!outcome.ok)
            outcome.error = file.errorString();
        return outcome;
    }
    // Sealing happens here, on the worker, so encrypting a large value does not hold up the
    // store's thread.
    outcome.ok = writeOwnerOnly(path, seal(secret, key, *value), &outcome.error);
    return outcome;
}

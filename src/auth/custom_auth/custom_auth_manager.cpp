/*
 * Keeps the sign-in in five member fields and passes it on in two directions: to the subject,
 * which the logged-in queries read, and to the secure store, from which initialize() restores it.
 * Sign-in, token update and sign-out share one order: raise m_generation and change the fields,
 * publish, then persist. validAccessToken() hands out the held token and, near its expiration,
 * runs a single renewal that waiting callers share through m_renewal. The generation number, noted
 * before the renewal's wait, tells afterwards whether the fields still belong to the same sign-in.
 */
#include "auth/custom_auth/custom_auth_manager.h"

#include "auth/custom_auth/velmora_auth_user_subject.h"
#include "kit/util/log_categories.h"
#include "state/secure_store.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPromise>

#include <QCoroFuture>

const QString CustomAuthManager::authenticationTokenKey = QStringLiteral("_auth_authentication_token_");
const QString CustomAuthManager::refreshTokenKey = QStringLiteral("_auth_refresh_token_");
const QString CustomAuthManager::tokenExpirationKey = QStringLiteral("_auth_token_expiration_");
const QString CustomAuthManager::uidKey = QStringLiteral("_auth_uid_");
const QString CustomAuthManager::userDataKey = QStringLiteral("_auth_user_data_");

namespace {

// The farthest instant from the epoch that a date-time holds, in milliseconds.
constexpr qint64 maxEpochMs = 8'640'000'000'000'000;

} // namespace

CustomAuthManager::CustomAuthManager(SecureStore &store, QObject *parent)
    : QObject(parent), m_store(&store), m_subject(new VelmoraAuthUserSubject(this))
{
}

CustomAuthManager::~CustomAuthManager()
{
    // Callers waiting on a shared renewal are answered now with the token still held, or ""; the
    // function running it later sees the manager gone and leaves the promise alone, so it is
    // answered once.
    if (m_renewal) {
        m_renewal->addResult(m_authenticationToken.value_or(QString()));
        m_renewal->finish();
    }
}

SecureStore *CustomAuthManager::store()
{
    return m_store;
}

QCoro::Task<> CustomAuthManager::initialize()
{
    QPointer<CustomAuthManager> self(this);
    // The store may go while a read waits (the module stopping): each read asks it only while it
    // is there.
    const QPointer<SecureStore> secure(store());
    // Each value is held the moment it has been read; a value that cannot be read stops the
    // restore there and nothing is published, so the application starts signed out.
    QString failure;
    try {
        // Read into locals, since the manager may go during a wait; no field changes until all
        // five reads are through, and a read that throws leaves them as they were.
        std::optional<QString> token, refresh, expiration, uid, userData;
        const std::pair<QString, std::optional<QString> *> reads[] = {{authenticationTokenKey, &token},
                                                                      {refreshTokenKey, &refresh},
                                                                      {tokenExpirationKey, &expiration},
                                                                      {uidKey, &uid},
                                                                      {userDataKey, &userData}};
        co_await secure->open();
        for (const auto &[key, value] : reads) {
            if (!secure)
                co_return;
            *value = co_await secure->getString(key);
        }
        if (!self)
            co_return;

        m_authenticationToken = token;
        m_refreshToken = refresh;
        if (expiration) {
            bool ok = false;
            // Undoes the text written by persistAuthData(): "60000" becomes one minute after the
            // epoch, while "" or "soon" leaves ok false and counts as a failure.
            const qint64 ms = expiration->trimmed().toLongLong(&ok);
            if (!ok || ms > maxEpochMs || ms < -maxEpochMs)
                failure = QStringLiteral("the token expiration is not a time");
            else
                m_tokenExpiration = QDateTime::fromMSecsSinceEpoch(ms);
        }
        if (failure.isEmpty())
            m_uid = uid;
        if (failure.isEmpty() && userData) {
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(userData->toUtf8(), &parseError);
            if (parseError.error != QJsonParseError::NoError) {
                failure = QStringLiteral("the user record is not JSON: ") + parseError.errorString();
            } else if (!document.isObject()) {
                failure = QStringLiteral("the user record is not a JSON object");
            } else {
                QString error;
                m_userData = UsersStruct::fromSerializableMapWithError(document.object(), &error);
                if (!m_userData)
                    failure = QStringLiteral("the user record does not decode: ") + error;
            }
        }
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    // Asked again because a read that threw may also have outlasted the manager, and the steps
    // below use its members.
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        qCWarning(lcState).noquote() << "The stored sign-in could not be restored:" << failure;
        co_return;
    }

    // A token without an expiration counts as valid; an expired one does not, even when a
    // refresh token is kept.
    const bool signedIn = m_authenticationToken && !(m_tokenExpiration && *m_tokenExpiration < now());
    // A token past its expiration gives a signed-out value that is still handed the uid and the
    // user record.
    publish(VelmoraAuthUser(signedIn, m_uid, m_userData));
}

QCoro::Task<VelmoraAuthUser> CustomAuthManager::signIn(std::optional<QString> uid,
                                                       std::optional<QString> authenticationToken,
                                                       std::optional<QString> refreshToken,
                                                       std::optional<QDateTime> tokenExpiration,
                                                       std::optional<UsersStruct> userData)
{
    storeSignIn(std::move(uid), std::move(authenticationToken), std::move(refreshToken),
                std::move(tokenExpiration));
    m_userData = std::move(userData);
    const VelmoraAuthUser user(true, m_uid, m_userData);
    publish(user);
    persistAuthData();
    co_return user;
}

void CustomAuthManager::updateAuthUserData(std::optional<QString> uid,
                                           std::optional<QString> authenticationToken,
                                           std::optional<QString> refreshToken,
                                           std::optional<QDateTime> tokenExpiration)
{
    // A call from elsewhere while a renewal runs raises the generation, so that renewal drops its
    // own result.
    storeSignIn(std::move(uid), std::move(authenticationToken), std::move(refreshToken),
                std::move(tokenExpiration));
    publish(VelmoraAuthUser(true, m_uid, m_userData));
    persistAuthData();
}

QCoro::Task<> CustomAuthManager::signOut()
{
    ++m_generation;
    m_authenticationToken.reset();
    m_refreshToken.reset();
    m_tokenExpiration.reset();
    m_uid.reset();
    m_userData.reset();
    // Published once all five fields are empty, so a listener that reads them finds nothing of the
    // old sign-in; persistAuthData() then removes all five keys.
    publish(VelmoraAuthUser(false, std::nullopt, std::nullopt));
    persistAuthData();
    co_return;
}

void CustomAuthManager::storeSignIn(std::optional<QString> uid, std::optional<QString> authenticationToken,
                                    std::optional<QString> refreshToken,
                                    std::optional<QDateTime> tokenExpiration)
{
    ++m_generation;
    m_authenticationToken = std::move(authenticationToken);
    m_refreshToken = std::move(refreshToken);
    m_tokenExpiration = std::move(tokenExpiration);
    m_uid = std::move(uid);
}

void CustomAuthManager::persistAuthData()
{
    SecureStore *secure = store();
    // A field without a value must remove its key: text left from an earlier sign-in would
    // otherwise be restored at the next start.
    const auto put = [secure](const QString &key, const std::optional<QString> &value) {
        if (value)
            secure->setString(key, *value);
        else
            secure->remove(key);
    };
    put(authenticationTokenKey, m_authenticationToken);
    put(refreshTokenKey, m_refreshToken);
    put(tokenExpirationKey,
        m_tokenExpiration ? std::optional<QString>(QString::number(m_tokenExpiration->toMSecsSinceEpoch()))
                          : std::nullopt);
    put(uidKey, m_uid);
    put(userDataKey, m_userData ? std::optional<QString>(m_userData->serialize()) : std::nullopt);
}

void CustomAuthManager::publish(const VelmoraAuthUser &value)
{
    m_subject->publish(value);
}

bool CustomAuthManager::loggedIn() const
{
    // The published value, not the fields: it stays true when the token runs out while the
    // application is open, as nothing here publishes at that moment.
    return m_subject->current().loggedIn();
}

QString CustomAuthManager::currentUserUid() const
{
    return m_subject->current().uid().value_or(QString());
}

std::optional<UsersStruct> CustomAuthManager::currentUserData() const
{
    return m_subject->current().userData();
}

bool CustomAuthManager::tokenExpired() const
{
    // No margin here: with an expiration of 12:00:30 this is still false at 12:00:00, when
    // validAccessToken() already finds the token due.
    return m_tokenExpiration && now() >= *m_tokenExpiration;
}

QCoro::Task<QString> CustomAuthManager::validAccessToken()
{
    if (!m_authenticationToken)
        co_return QString();
    // With the 30-second margin and an expiration of 12:00:30, a clock at 11:59:59 gives 12:00:29
    // and is not due; at 12:00:00 it is. Without an expiration a token is never due.
    const bool due = m_tokenExpiration && now().addSecs(renewalMargin.count()) >= *m_tokenExpiration;
    if (!due || !m_refresh || !m_refreshToken)
        co_return QString(*m_authenticationToken); // a copy: co_return moves from a member

    if (m_renewal) {
        QFuture<QString> running = m_renewal->future();
        co_return co_await running;
    }

    auto renewal = std::make_shared<QPromise<QString>>();
    renewal->start();
    // Set before the first wait, so that a caller arriving during it finds this renewal and does
    // not spend the refresh token a second time.
    m_renewal = renewal;
    const quint64 generation = m_generation;
    QPointer<CustomAuthManager> self(this);
    // A copy: what the function captured must outlive this manager while the renewal runs.
    const RefreshFunction refresh = m_refresh;
    // Stays empty when the exchange gives nothing or throws; the token held is then the answer.
    std::optional<RefreshedSession> fresh;
    try {
        fresh = co_await refresh(*m_refreshToken);
    } catch (const std::exception &e) {
        qCWarning(lcState).noquote() << "Renewing the access token failed:" << e.what();
    } catch (...) {
        qCWarning(lcState) << "Renewing the access token failed";
    }
    if (!self)
        co_return QString(); // the manager is gone; its destructor answered the waiters

    // A sign-in or sign-out while the renewal ran has the last word.
    if (fresh && generation == m_generation)
        updateAuthUserData(fresh->uid, fresh->authenticationToken, fresh->refreshToken,
                           fresh->tokenExpiration);
    // Read after the comparison, so it is the renewed token, the unchanged one, that of a newer
    // sign-in, or "" after a sign-out.
    const QString token = m_authenticationToken.value_or(QString());
    // Cleared before the waiters are answered, so that a later call can start a renewal of its
    // own; the local pointer keeps the promise for the two calls below.
    m_renewal.reset();
    renewal->addResult(token);
    renewal->finish();
    co_return token;
}

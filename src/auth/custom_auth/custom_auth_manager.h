#pragma once

#include "auth/custom_auth/velmora_auth_user.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class SecureStore;
class VelmoraAuthUserSubject;
template <typename T> class QPromise;

// The sign-in state of the person using the application: access token, refresh token, token
// expiration, user id and user record. It is kept in the secure store across restarts and every
// change is published as a VelmoraAuthUser, which the router follows.
class CustomAuthManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomAuthManager)

public:
    // Store keys; each is present exactly when its field is set.
    static const QString authenticationTokenKey; // the access token
    static const QString refreshTokenKey;        // the refresh token
    static const QString tokenExpirationKey;     // milliseconds since the epoch, as an integer text
    static const QString uidKey;                 // the user id
    static const QString userDataKey;            // the user record's persisted JSON text

    using Clock = std::function<QDateTime()>;

    // What a token refresh hands back.
    struct RefreshedSession {
        QString uid;
        QString authenticationToken;
        QString refreshToken;
        std::optional<QDateTime> tokenExpiration;
    };
    // Exchanges a refresh token for new tokens; none when the exchange failed.
    using RefreshFunction = std::function<QCoro::Task<std::optional<RefreshedSession>>(QString refreshToken)>;

    // A manager on the given store, which must outlive it.
    explicit CustomAuthManager(SecureStore &store, QObject *parent = nullptr);
    ~CustomAuthManager() override;

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setRefreshFunction(RefreshFunction refresh) { m_refresh = std::move(refresh); }

    VelmoraAuthUserSubject &subject() const { return *m_subject; }

    // Restores the state from the store and publishes it. Never fails outward.
    QCoro::Task<> initialize();
    // Stores a new sign-in, publishes it as signed in and persists it.
    QCoro::Task<VelmoraAuthUser> signIn(std::optional<QString> uid,
                                        std::optional<QString> authenticationToken,
                                        std::optional<QString> refreshToken,
                                        std::optional<QDateTime> tokenExpiration,
                                        std::optional<UsersStruct> userData);
    // Stores renewed tokens, keeping the user record already held; publishes and persists.
    void updateAuthUserData(std::optional<QString> uid, std::optional<QString> authenticationToken,
                            std::optional<QString> refreshToken, std::optional<QDateTime> tokenExpiration);
    // Clears the state, publishes signed out and removes every stored key.
    QCoro::Task<> signOut();
    // Writes the five fields to the store (a field that is none removes its key); not awaited.
    void persistAuthData();

    // The fields as they stand.
    const std::optional<QString> &authenticationToken() const { return m_authenticationToken; }
    const std::optional<QString> &refreshToken() const { return m_refreshToken; }
    const std::optional<QDateTime> &tokenExpiration() const { return m_tokenExpiration; }
    const std::optional<QString> &uid() const { return m_uid; }
    const std::optional<UsersStruct> &userData() const { return m_userData; }

    // The latest published state.
    bool loggedIn() const;
    QString currentUserUid() const;
    std::optional<UsersStruct> currentUserData() const;

    // True once the present moment has reached the token's expiration (never without one).
    bool tokenExpired() const;

    // An access token fit for a backend call: the current one, or, when it has expired (or is
    // about to), a renewed one obtained with the refresh token. Callers that ask while a renewal
    // runs share it, since a refresh token can be used only once. When no renewal is possible or
    // it fails, the current token is handed back and the backend's answer tells the caller.
    // "" when nobody is signed in.
    QCoro::Task<QString> validAccessToken();

    // How long before its expiration a token is already renewed, so that it does not run out
    // while a request is on its way.
    static constexpr std::chrono::seconds renewalMargin{30};

private:
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    SecureStore *store();
    void storeSignIn(std::optional<QString> uid, std::optional<QString> authenticationToken,
                     std::optional<QString> refreshToken, std::optional<QDateTime> tokenExpiration);
    void publish(const VelmoraAuthUser &value);

    SecureStore *m_store = nullptr;
    VelmoraAuthUserSubject *m_subject = nullptr;
    Clock m_clock;
    RefreshFunction m_refresh;
    std::optional<QString> m_authenticationToken;
    std::optional<QString> m_refreshToken;
    std::optional<QDateTime> m_tokenExpiration;
    std::optional<QString> m_uid;
    std::optional<UsersStruct> m_userData;
    quint64 m_generation = 0; // bumped by every sign-in, token update and sign-out
    std::shared_ptr<QPromise<QString>> m_renewal;
};

#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class ApiManager;
class AppSettings;
class AppStateNotifier;
class CustomAuthManager;
class CvAppState;
class CvPrompts;
class ScreenRequests;
class SecureStore;

// Everything a screen works with, handed to it when it is built: the application state, the
// sign-in state, the backend client (the one call path, which takes a valid access token and
// the current user role for every request of the signed-in user), the routing state, the
// prompts through which screen logic asks the user something and the requests through which
// one screen opens another. One session lives as long as the window; a test builds
// one over a temporary store and every page of that test sees the same state.
class CvSession final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CvSession)

public:
    // The session keeps its state in `store`, which must outlive it.
    explicit CvSession(SecureStore &store, QObject *parent = nullptr);
    ~CvSession() override;

    CvAppState &appState() const { return *m_appState; }
    CustomAuthManager &auth() const { return *m_auth; }
    ApiManager &api() const { return *m_api; }
    AppStateNotifier &routeState() const { return *m_routeState; }
    SecureStore &store() const { return m_store; }

    // The prompts in use. Until the window sets its own, every question is refused and every
    // notice only logged, so logic that runs before the window exists never hangs.
    CvPrompts &prompts() const;
    // Not owned; must outlive its use. nullptr goes back to the refusing prompts.
    void setPrompts(CvPrompts *prompts);

    // How a screen opens another (see ScreenRequests): the window answers each request with
    // its dialog, a test from a table. Until one answers, nothing opens.
    ScreenRequests &requests() const { return *m_requests; }

    // The backend's base address and key (the environment values).
    void setBackend(const QString &baseUrl, const QString &apiKey);
    // Help and form addresses, the other services' settings.
    const AppSettings &settings() const;
    void setSettings(const AppSettings &settings);

    // The signed-in user's id and the current user role's id; "" when absent.
    QString currentUserUid() const;
    QString currentUserRoleId() const;
    // The e-mail of the signed-in user's record; empty when there is no record or e-mail.
    QString currentUserEmail() const;
    // Whether the signed-in user belongs to the vendor's staff (see isStaffEmail).
    bool currentUserIsStaff() const;

    // Staff are the users whose e-mail domain, the text after the e-mail's last "@", equals the
    // configured staff domain exactly (letter case included). No "@", or no configured domain,
    // is never staff.
    static bool isStaffEmail(const QString &email, const QString &staffDomain);

    // Bookkeeping of the common actions: whether the roles are being loaded (the synchronisation
    // they start must not start them again), the selected branch this device is deleting (a
    // failure of a request about it says only that it is going, and the selection that replaces
    // it follows), and the numbering of synchronisations, so that an older one's late answer
    // never replaces what a newer one stored.
    struct SyncBook {
        int rolesLoading = 0;
        QString deletingBranch;
        quint64 lastSync = 0;
        QHash<QString, quint64> storedBy;

        // True when synchronisation `sync` may store `what` (no later one has).
        bool claim(const QString &what, quint64 sync);
    };
    SyncBook &syncBook() { return m_syncBook; }

private:
    SecureStore &m_store;
    CvAppState *m_appState;
    CustomAuthManager *m_auth;
    ApiManager *m_api;
    AppStateNotifier *m_routeState;
    std::unique_ptr<CvPrompts> m_refusingPrompts;
    CvPrompts *m_prompts = nullptr;
    ScreenRequests *m_requests;
    SyncBook m_syncBook;
};

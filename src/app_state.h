#pragma once

#include "backend/schema/structs/app_values_struct.h"
#include "backend/schema/structs/cache_manager_struct.h"
#include "backend/schema/structs/current_company_struct.h"
#include "backend/schema/structs/user_preferences_struct.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>

class SecureStore;

// The application state that outlives a page and survives a restart: the cached reference lists,
// the current selection, the preferences of this installation and a few application values.
// Each record is kept in the secure store under its own key and written again, whole, after
// every change. Views that show the state redraw on changed(), which only update() emits.
class CvAppState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CvAppState)

public:
    static const QString cacheManagerKey;
    static const QString currentCompanyKey;
    static const QString userPreferencesKey;
    static const QString appValuesKey;

    // A state on the given store, which must outlive it, holding the initial values until
    // initializePersistedState() restores it.
    explicit CvAppState(SecureStore &store, QObject *parent = nullptr);

    // The preferences of a fresh installation: ticket width 80, nothing else.
    static UserPreferencesStruct initialUserPreferences();

    SecureStore *secureStorage();

    // Restores the four records, each on its own: a record whose stored text cannot be read
    // keeps its initial value and the others are still restored. Never fails outward.
    QCoro::Task<> initializePersistedState();

    // Runs the change, then tells the views to redraw.
    void update(const std::function<void()> &change = {});

    // The number of the sign-in the records belong to; a new one at every sign-out. What a
    // sign-in set going carries the number it was started under and, once that is no longer this
    // one, writes nothing more (SignInScope, ApiManager::setSignInSource).
    quint64 signInGeneration() const { return m_signInGeneration; }
    // Signing out: a new sign-in number, then each record's stored key removed and its initial
    // value set again (which writes it again), in the order cache, selection, preferences,
    // values: the empty records and the preferences of a fresh installation (ticket width 80,
    // nothing else). The views are not told.
    void resetForSignOut();

    // Each setter and update…Struct holds the change and queues a write of the whole record; the
    // caller does not wait for it and the views are not told. delete… queues the removal of the
    // stored record and leaves the one in memory as it is.
    const CacheManagerStruct &cacheManager() const { return m_cacheManager; }
    void setCacheManager(CacheManagerStruct value);
    void updateCacheManagerStruct(const std::function<void(CacheManagerStruct &)> &change);
    void deleteCacheManager();

    const CurrentCompanyStruct &currentCompany() const { return m_currentCompany; }
    void setCurrentCompany(CurrentCompanyStruct value);
    void updateCurrentCompanyStruct(const std::function<void(CurrentCompanyStruct &)> &change);
    void deleteCurrentCompany();

    const UserPreferencesStruct &userPreferences() const { return m_userPreferences; }
    void setUserPreferences(UserPreferencesStruct value);
    void updateUserPreferencesStruct(const std::function<void(UserPreferencesStruct &)> &change);
    void deleteUserPreferences();

    const AppValuesStruct &appValues() const { return m_appValues; }
    void setAppValues(AppValuesStruct value);
    void updateAppValuesStruct(const std::function<void(AppValuesStruct &)> &change);
    void deleteAppValues();

signals:
    void changed();

private:
    template <class R> QCoro::Task<> restore(const QString &key, R CvAppState::*record);
    void persist(const QString &key, const BaseStruct &record);
    void remove(const QString &key);

    SecureStore *m_store = nullptr;
    CacheManagerStruct m_cacheManager;
    CurrentCompanyStruct m_currentCompany;
    UserPreferencesStruct m_userPreferences;
    AppValuesStruct m_appValues;
    quint64 m_signInGeneration = 0;
};

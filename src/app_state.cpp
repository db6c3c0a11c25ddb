/*
 * Holds four records in memory and mirrors each into the secure store as text under its own key.
 * At start-up initializePersistedState() opens the store and passes each key with its member to
 * restore(), which replaces the initial value only once the text has decoded. Afterwards data
 * flows the other way: a setter or update…Struct changes the member first, then persist() hands
 * the whole record to the store. Emitting changed() is left to update(), so a change that must
 * show on screen runs inside it.
 */
#include "app_state.h"

#include "kit/util/log_categories.h"
#include "state/secure_store.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

// The names under which the records are found again after a restart: under a changed name
// restore() finds nothing and the initial value stands.
const QString CvAppState::cacheManagerKey = QStringLiteral("cv_cacheManager");
const QString CvAppState::currentCompanyKey = QStringLiteral("cv_currentCompany");
const QString CvAppState::userPreferencesKey = QStringLiteral("cv_userPreferences");
const QString CvAppState::appValuesKey = QStringLiteral("cv_appValues");

CvAppState::CvAppState(SecureStore &store, QObject *parent)
    : QObject(parent), m_store(&store), m_userPreferences(initialUserPreferences())
{
}

UserPreferencesStruct CvAppState::initialUserPreferences()
{
    if (auto preferences = UserPreferencesStruct::fromSerializableMap(QJsonObject{{"ticket_width", "80"}}))
        return *preferences;
    UserPreferencesStruct preferences;
    preferences.setTicketWidth(80);
    return preferences;
}

SecureStore *CvAppState::secureStorage()
{
    return m_store;
}

QCoro::Task<> CvAppState::initializePersistedState()
{
    // Each wait may outlast this object, so `self` is asked after it before a member is used
    // again.
    QPointer<CvAppState> self(this);
    try {
        co_await secureStorage()->open();
    } catch (...) {
        // An unusable store leaves every record at its initial value; the reads below say so.
    }
    if (!self)
        co_return;
    co_await restore(cacheManagerKey, &CvAppState::m_cacheManager);
    if (!self)
        co_return;
    co_await restore(currentCompanyKey, &CvAppState::m_currentCompany);
    if (!self)
        co_return;
    co_await restore(userPreferencesKey, &CvAppState::m_userPreferences);
    if (!self)
        co_return;
    co_await restore(appValuesKey, &CvAppState::m_appValues);
}

// The failed checks and the exceptions all end in the one warning at the bottom, while success, an
// absent key and a vanished state leave early. A text such as [1] parses but is an array, so it is
// reported and the member keeps its value.
template <class R> QCoro::Task<> CvAppState::restore(const QString &key, R CvAppState::*record)
{
    // `record` names a member: it is written only while the state is here.
    const QPointer<CvAppState> self(this);
    QString error;
    try {
        const std::optional<QString> text = co_await secureStorage()->getString(key);
        if (!self)
            co_return;
        if (!text)
            co_return; // never stored, or removed: the initial value stands
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            error = parseError.errorString();
        } else if (!document.isObject()) {
            error = QStringLiteral("the stored value is not a JSON object");
        } else if (std::optional<R> restored = R::fromSerializableMapWithError(document.object(), &error)) {
            // Assigned directly rather than through a setter: the store already holds this text,
            // so it is not written again.
            this->*record = std::move(*restored);
            co_return;
        }
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    qCWarning(lcState).noquote() << "Can't decode persisted data type. Error: " + error + ".";
}

void CvAppState::update(const std::function<void()> &change)
{
    if (change)
        change();
    emit changed();
}

void CvAppState::resetForSignOut()
{
    // Raised before any record is touched, so work started under the old number already fails its
    // comparison while the records are replaced.
    ++m_signInGeneration;
    // Removal is requested before the write; the other way round the key would be asked to go
    // after its new value had been set.
    deleteCacheManager();
    setCacheManager(CacheManagerStruct());
    deleteCurrentCompany();
    setCurrentCompany(CurrentCompanyStruct());
    deleteUserPreferences();
    setUserPreferences(initialUserPreferences());
    deleteAppValues();
    setAppValues(AppValuesStruct());
}

void CvAppState::persist(const QString &key, const BaseStruct &record)
{
    // The record is turned into text here, at the call, so a later change in memory needs a write
    // of its own.
    secureStorage()->setString(key, record.serialize());
}

void CvAppState::remove(const QString &key)
{
    secureStorage()->remove(key);
}

void CvAppState::setCacheManager(CacheManagerStruct value)
{
    m_cacheManager = std::move(value);
    persist(cacheManagerKey, m_cacheManager);
}

void CvAppState::updateCacheManagerStruct(const std::function<void(CacheManagerStruct &)> &change)
{
    // The change edits the member in place and must hold a callable: unlike update(), this does
    // not skip an empty one.
    change(m_cacheManager);
    persist(cacheManagerKey, m_cacheManager);
}

void CvAppState::deleteCacheManager()
{
    remove(cacheManagerKey);
}

void CvAppState::setCurrentCompany(CurrentCompanyStruct value)
{
    m_currentCompany = std::move(value);
    persist(currentCompanyKey, m_currentCompany);
}

void CvAppState::updateCurrentCompanyStruct(const std::function<void(CurrentCompanyStruct &)> &change)
{
    change(m_currentCompany);
    persist(currentCompanyKey, m_currentCompany);
}

void CvAppState::deleteCurrentCompany()
{
    remove(currentCompanyKey);
}

void CvAppState::setUserPreferences(UserPreferencesStruct value)
{
    m_userPreferences = std::move(value);
    persist(userPreferencesKey, m_userPreferences);
}

void CvAppState::updateUserPreferencesStruct(const std::function<void(UserPreferencesStruct &)> &change)
{
    change(m_userPreferences);
    persist(userPreferencesKey, m_userPreferences);
}

void CvAppState::deleteUserPreferences()
{
    remove(userPreferencesKey);
}

void CvAppState::setAppValues(AppValuesStruct value)
{
    m_appValues = std::move(value);
    persist(appValuesKey, m_appValues);
}

void CvAppState::updateAppValuesStruct(const std::function<void(AppValuesStruct &)> &change)
{
    change(m_appValues);
    persist(appValuesKey, m_appValues);
}

void CvAppState::deleteAppValues()
{
    remove(appValuesKey);
}

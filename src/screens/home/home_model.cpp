/*
 * Keeps the home page's chosen period and date range, and fetches the selected branch's metrics
 * into the application state. Period choices, range searches and branch changes all end in
 * requestMetrics, which numbers each request so that only the latest one's answer is used. The
 * work runs in coroutines, so after a wait the code first checks that the object it needs still
 * exists and that the question still stands. Renewing an expired sign-in token is a separate path
 * that touches only the session.
 */
#include "screens/home/home_model.h"

#include "actions/error_actions.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/authentication_group.h"
#include "backend/api_requests/api_calls/metrics_group.h"
#include "backend/schema/structs/login_struct.h"
#include "backend/schema/structs/metrics_struct.h"
#include "backend/schema/util/record_rows.h"
#include "kit/util/corvane_util.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

#include <QJsonArray>
#include <QPointer>

const QString HomeModel::customPeriod = QStringLiteral("custom");
const QString HomeModel::placeholderDate = QStringLiteral("04/04/1998");

// The keys go out unchanged as the request's period filter, and their case matters: "30m" is
// minutes while "3M" is months.
const QList<HomeModel::Period> &HomeModel::periods()
{
    static const QList<Period> list = {
        {QStringLiteral("15m"), QStringLiteral("Últimos 15 minutos")},
        {QStringLiteral("30m"), QStringLiteral("Últimos 30 minutos")},
        {QStringLiteral("45m"), QStringLiteral("Últimos 45 minutos")},
        {QStringLiteral("1h"), QStringLiteral("Última hora")},
        {QStringLiteral("3h"), QStringLiteral("Últimas 3 horas")},
        {QStringLiteral("6h"), QStringLiteral("Últimas 6 horas")},
        {QStringLiteral("9h"), QStringLiteral("Últimas 9 horas")},
        {QStringLiteral("12h"), QStringLiteral("Últimas 12 horas")},
        {QStringLiteral("24h"), QStringLiteral("Últimas 24 horas")},
        {QStringLiteral("3d"), QStringLiteral("Últimos 3 días")},
        {QStringLiteral("7d"), QStringLiteral("Últimos 7 días")},
        {QStringLiteral("30d"), QStringLiteral("Últimos 30 días")},
        {QStringLiteral("3M"), QStringLiteral("Últimos 3 meses")},
        {QStringLiteral("6M"), QStringLiteral("Últimos 6 meses")},
        {QStringLiteral("9M"), QStringLiteral("Últimos 9 meses")},
        {QStringLiteral("12M"), QStringLiteral("Últimos 12 meses")},
        {QStringLiteral("lifetime"), QStringLiteral("Histórico")},
        {customPeriod, QStringLiteral("Personalizado")},
    };
    return list;
}

HomeModel::HomeModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), m_session(session),
      m_periodValue(session.appState().userPreferences().metricPeriod()),
      m_periodValueController(std::optional<QString>(m_periodValue))
{
    // choosePeriod sets m_periodValue before it writes to the controller, so the signal from that
    // write finds the two equal and stops here instead of choosing again.
    connect(&m_periodValueController, &FormFieldNotifier::valueChanged, this, [this] {
        const QString chosen = m_periodValueController.value().value_or(QString());
        if (chosen != m_periodValue)
            auto choosing = choosePeriod(chosen);
    });
    connect(&session.appState(), &CvAppState::changed, this, &HomeModel::followSelection);
}

HomeModel::~HomeModel() = default;

QDateTime HomeModel::pickerStart(RangeSide side) const
{
    const std::optional<QDateTime> &picked = side == RangeSide::start ? m_pickedStart : m_pickedEnd;
    return picked.value_or(QDateTime::currentDateTime());
}

// Without both a day and a time the earlier pick is kept, and the range side is set from it all
// the same.
void HomeModel::applyPick(RangeSide side, std::optional<QDate> day, std::optional<QTime> time)
{
    std::optional<QDateTime> &picked = side == RangeSide::start ? m_pickedStart : m_pickedEnd;
    // Seconds are dropped: a time of 14:35:48 is kept as 14:35:00, local time.
    if (day && time)
        picked = QDateTime(*day, QTime(time->hour(), time->minute()), Qt::LocalTime);
    (side == RangeSide::start ? m_rangeStart : m_rangeEnd) = picked;
    emit changed();
}

QCoro::Task<> HomeModel::refreshTokenIfExpired()
{
    CvSession &session = m_session;
    CustomAuthManager &auth = session.auth();
    // A token with no known expiration is left alone, not treated as expired.
    if (!auth.tokenExpiration() || !auth.tokenExpired())
        co_return;
    // Guards the session and not this model: nothing after the wait uses the model's members, so
    // the renewed tokens are stored even if the page has gone meanwhile.
    const QPointer<CvSession> alive(&session);
    RefreshTokenCall::Args args;
    args.refreshToken = auth.refreshToken().value_or(QString());
    const ApiCallResponse response = co_await AuthenticationGroup::refreshTokenCall.call(session.api(), args);
    if (!alive)
        co_return;
    const std::optional<LoginStruct> login =
        response.succeeded() ? recordOf<LoginStruct>(response.jsonBody) : std::nullopt;
    // An answer without new tokens or without the user would sign the user out with empty
    // tokens; it is taken as a failed refresh instead, and the tokens held stay.
    const bool renewed = login && !login->accessToken().isEmpty() && !login->refreshToken().isEmpty() &&
                         !login->user().id().isEmpty();
    if (!renewed) {
        co_await checkApiError(session, response);
        co_return;
    }
    // Without an expiration the token counts as expired from the start, so that the next
    // arrival renews it again.
    const QDateTime expiration =
        dateTimeFromSecondsSinceEpoch(login->hasExpiresAt() ? login->expiresAt() : 0);
    auth.updateAuthUserData(login->user().id(), login->accessToken(), login->refreshToken(), expiration);
    ErrorDialogRequest alert;
    alert.title = QStringLiteral("JWT Actualizado");
    alert.acceptText = QStringLiteral("Ok");
    co_await session.prompts().showError(alert);
}

QCoro::Task<> HomeModel::updateMetricsHome()
{
    co_await requestMetrics(m_periodValue, placeholderDate, placeholderDate, Answer::preset);
}

// The value is taken by copy because it is read again after the wait, when a caller's string may
// no longer exist. The choice is also written to the user preferences, from which the constructor
// takes the starting period.
QCoro::Task<> HomeModel::choosePeriod(QString value)
{
    CvSession &session = m_session;
    m_periodValue = value;
    m_periodValueController.setValue(value);
    session.appState().updateUserPreferencesStruct(
        [value](UserPreferencesStruct &preferences) { preferences.setMetricPeriod(value); });

    // A custom range asks for nothing yet: the held metrics are cleared and the figures come only
    // with search. Raising m_latestRequest makes an answer still on its way fail the check in
    // requestMetrics.
    if (value == customPeriod) {
        // The figures of another period, on screen or still on their way, are not the range's.
        ++m_latestRequest;
        m_rangeShown = false;
        session.appState().updateCurrentCompanyStruct(
            [](CurrentCompanyStruct &current) { current.setMetrics(std::nullopt); });
        emit changed();
        emit customRangeOpened();
        co_return;
    }
    // Announced before the wait, so the new period can show while its figures load.
    emit changed();
    const QPointer<HomeModel> self(this);
    co_await updateMetricsHome();
    // A later choice decides what the range shows.
    if (!self || m_periodValue != value)
        co_return;
    // Only the shown range is cleared. The picks stay, so pickerStart still offers the last chosen
    // moment.
    m_rangeStart.reset();
    m_rangeEnd.reset();
    emit changed();
}

QCoro::Task<> HomeModel::search()
{
    if (!canSearch() || !m_pickedStart || !m_pickedEnd)
        co_return;
    const QPointer<HomeModel> self(this);
    co_await requestMetrics(m_periodValue, toBackendUtcText(*m_pickedStart), toBackendUtcText(*m_pickedEnd),
                            Answer::search);
    // requestMetrics can return without announcing anything, for instance after a failed answer,
    // so the change is announced here in either case.
    if (self)
        emit changed();
}

// The first cached entry for the role decides. A role with no entry, as when the list is empty,
// counts as allowed and the request is made.
bool HomeModel::roleReadsMetrics() const
{
    const CvAppState &state = m_session.appState();
    const QString roleId = state.currentCompany().userRole().roleId();
    for (const RolePermissionsStruct &permissions : state.cacheManager().rolePermissions())
        if (permissions.roleId() == roleId)
            return permissions.readMetrics();
    return true;
}

// Empty until the company and the user's role are set as well, so a half-made selection does not
// count as a branch.
QString HomeModel::selectedBranch() const
{
    const CurrentCompanyStruct &current = m_session.appState().currentCompany();
    if (current.company().companyId().isEmpty() || current.userRole().userRoleId().isEmpty())
        return {};
    return current.branch().branchId();
}

void HomeModel::followSelection()
{
    // Until the first request the page has not asked for figures, so changes of selection start
    // none.
    if (!m_asked)
        return;
    const QString branchId = selectedBranch();
    if (branchId == m_followedBranch)
        return;
    // Stored even when empty: going from branch A to none and back to A then counts as a change
    // and loads A again.
    m_followedBranch = branchId;
    if (!branchId.isEmpty())
        auto loading = updateMetricsHome();
}

QCoro::Task<> HomeModel::requestMetrics(QString period, QString startDate, QString endDate, Answer kind)
{
    CvSession &session = m_session;
    const QString branchId = session.appState().currentCompany().branch().branchId();
    // If request 4 is waiting when request 5 starts, the answer to 4 finds m_latestRequest at 5
    // and is dropped, whichever comes back first.
    const quint64 request = ++m_latestRequest;
    m_asked = true;
    // Noted before the wait, so state changes that keep this branch do not make followSelection
    // ask for it a second time.
    m_followedBranch = selectedBranch();
    if (!roleReadsMetrics()) {
        // Figures kept from another role on this device are not this one's to see.
        if (session.appState().currentCompany().hasMetrics()) {
            session.appState().updateCurrentCompanyStruct(
                [](CurrentCompanyStruct &current) { current.setMetrics(std::nullopt); });
            session.appState().update();
        }
        co_return;
    }
    const QPointer<HomeModel> self(this);
    PostReadMetricsCall::Args args;
    args.pBranchId = branchId;
    args.periodFilter = period;
    args.startDate = startDate;
    args.endDate = endDate;
    const ApiCallResponse response = co_await MetricsGroup::postReadMetricsCall.call(session.api(), args);
    // The model's existence is tested first, since m_latestRequest is one of its members.
    if (!self || request != m_latestRequest)
        co_return;
    // Not this branch's figures, nor its failure: a refusal may only say that the branch asked
    // for has been deleted since; the selection that replaced it is asked for on its own.
    if (session.appState().currentCompany().branch().branchId() != branchId)
        co_return;
    if (!response.succeeded()) {
        // Nor while this device is deleting it: the answer may have come before the deletion's.
        if (session.syncBook().deletingBranch == branchId)
            co_return;
        co_await checkApiError(session, response);
        co_return;
    }
    const std::optional<MetricsStruct> metrics = metricsOfAnswer(response.jsonBody);
    session.appState().updateCurrentCompanyStruct(
        [&metrics](CurrentCompanyStruct &current) { current.setMetrics(metrics); });
    // Set before the change is announced below, so that whoever reacts already reads the right
    // value.
    m_rangeShown = kind == Answer::search;
    // A preset's figures reach every view of the state; a searched range's only this page.
    if (kind == Answer::preset)
        session.appState().update();
    else
        emit changed();
}

// An empty result is passed on as it is; requestMetrics stores it, which leaves the company
// without figures.
std::optional<MetricsStruct> metricsOfAnswer(const QJsonValue &body)
{
    return firstRecordOf<MetricsStruct>(body);
}

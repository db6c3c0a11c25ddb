/*
 * The model loads a user, their roles grouped by branch and the company's branches in three
 * independent reads, and derives the page's links, orders and role changes from them. A read drops
 * its answer if the model is gone or a newer read of the same kind has begun. The paged orders use
 * the roles held in the current branch as their filter, so their first refresh waits for the first
 * roles answer. After a role is written, all three reads run again instead of the stored data
 * being patched.
 */
#include "screens/users/user_info_model.h"

#include "actions/people_rules.h"
#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/app_settings.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/util/record_rows.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/help/help_requests.h"
#include "ui/shared/paged_list_model.h"

#include <QJsonArray>
#include <QPointer>
#include <QUrlQuery>

namespace {

// The dialable part of a phone text: digits and a leading "+"; nothing else reaches an address.
QString dialable(const QString &phone)
{
    // A "+" counts only while nothing has been collected: "(+1) 2+3" becomes "+123".
    QString digits;
    for (const QChar c : phone)
        if (c.isDigit() || (c == QLatin1Char('+') && digits.isEmpty()))
            digits.append(c);
    return digits;
}

// Has the form of a successful answer with no rows, so the list can treat "nothing to ask for"
// like an ordinary empty page, without a request.
QCoro::Task<ApiCallResponse> emptyPage()
{
    ApiCallResponse none;
    none.statusCode = 200;
    none.jsonBody = QJsonArray();
    co_return none;
}

} // namespace

UserInfoModel::UserInfoModel(CvSession &session, QString userId, QObject *parent)
    : CorvaneModel(parent), branchValueController(QString()), roleValueController(QString()),
      choiceChipsValueController(QStringList{QStringLiteral("Ordenes")}), m_session(session),
      m_userId(std::move(userId))
{
    // The list is a child of the model, so the captured this is valid for as long as the list
    // exists. The role ids are worked out anew for each page request, so a changed branch or
    // changed roles count from the next request on.
    m_orders = new PagedListModel(
        [this](ApiPagingParams, PagedListModel::PageRange range) -> QCoro::Task<ApiCallResponse> {
            GetOrdersByUserRoleCall::Args args;
            args.startRange = range.first;
            args.endRange = range.last;
            args.userRolesId = currentBranchUserRoles();
            if (args.userRolesId.isEmpty()) {
                // No role in this branch: no order of theirs can be here.
                return emptyPage();
            }
            return OrdersGroup::getOrdersByUserRoleCall.call(m_session.api(), args);
        },
        PagedListModel::recordsOf<OrdersStruct>(), this);
}

UserInfoModel::~UserInfoModel() = default;

void UserInfoModel::reload()
{
    // Each runs on by itself and checks that the model still exists.
    readBranchesAndRoles();
    readUser();
    readBranches();
}

QCoro::Task<> UserInfoModel::readBranchesAndRoles()
{
    // The number marks this read. If reload runs twice, the reads hold 1 and 2 while the counter
    // stands at 2, so answer 1 is dropped even when it arrives last. The check after the wait
    // tests self first, because the counter belongs to the model.
    const int read = ++m_rolesRead;
    QPointer<UserInfoModel> self(this);
    GetBranchesandRolesUserCall::Args args;
    args.userId = m_userId;
    args.companyId = m_session.appState().currentCompany().company().companyId();
    const ApiCallResponse answer =
        co_await UserAndClientsGroup::getBranchesandRolesUserCall.call(m_session.api(), args);
    if (!self || read != m_rolesRead)
        co_return;
    // Remembered before the flag is set, so that the orders are started here just once. The roles
    // are stored before that refresh because its page request reads them through
    // currentBranchUserRoles.
    const bool first = !m_rolesLoaded;
    m_branchesAndRoles = recordsFromRows<UserRolesByBranchesStruct>(answer.jsonBody);
    m_rolesLoaded = true;
    // The orders wait for the roles: they are the roles' orders in this branch. Their first page
    // is asked for before the list shows, so that showing it asks for nothing more.
    if (first)
        m_orders->refresh();
    emit changed();
}

QCoro::Task<> UserInfoModel::readUser()
{
    // The three reads have separate counters: a newer user read outdates an older user read but
    // leaves pending answers about roles or branches valid.
    const int read = ++m_userRead;
    QPointer<UserInfoModel> self(this);
    GetUserCall::Args args;
    args.userId = m_userId;
    args.branchId = m_session.appState().currentCompany().branch().branchId();
    const ApiCallResponse answer = co_await UserAndClientsGroup::getUserCall.call(m_session.api(), args);
    if (!self || read != m_userRead)
        co_return;
    m_user = GetUserCall::firstElement(answer.jsonBody);
    emit changed();
}

QCoro::Task<> UserInfoModel::readBranches()
{
    const int read = ++m_branchesRead;
    QPointer<UserInfoModel> self(this);
    GetBranchesByCompanyCall::Args args;
    args.companyId = m_session.appState().currentCompany().company().companyId();
    const ApiCallResponse answer =
        co_await CompanySettingsGroup::getBranchesByCompanyCall.call(m_session.api(), args);
    if (!self || read != m_branchesRead)
        co_return;
    m_branches = recordsFromRows<BranchesStruct>(answer.jsonBody);
    emit changed();
}

// Limits the choice to the current company's roles, in the cache's order. roleName below searches
// the whole cache instead, so a role that is not offered here can still be named.
QList<RolesStruct> UserInfoModel::offeredRoles() const
{
    const QString company = m_session.appState().currentCompany().company().companyId();
    QList<RolesStruct> roles;
    for (const RolesStruct &role : m_session.appState().cacheManager().roles())
        if (role.companyId() == company)
            roles << role;
    return roles;
}

QString UserInfoModel::roleName(const QString &roleId) const
{
    for (const RolesStruct &role : m_session.appState().cacheManager().roles())
        if (role.roleId() == roleId)
            return role.roleName();
    return {};
}

// Joins the user role ids held in the current branch with commas. With r1 and r2 in the current
// branch and r3 in another, the result is "r1,r2"; without roles here it is empty, which the
// orders list takes as its sign to ask for nothing.
QString UserInfoModel::currentBranchUserRoles() const
{
    const QString branch = m_session.appState().currentCompany().branch().branchId();
    QStringList ids;
    for (const UserRolesByBranchesStruct &entry : m_branchesAndRoles)
        if (entry.branchId() == branch)
            for (const UserRolesStruct &role : entry.userRoles())
                ids << role.userRoleId();
    return ids.join(QLatin1Char(','));
}

QCoro::Task<> UserInfoModel::addRole()
{
    QPointer<UserInfoModel> self(this);
    CvSession &session = m_session;
    const QString branch = branchValueController.value().value_or(QString());
    const QString role = roleValueController.value().value_or(QString());
    if (branch.isEmpty() || role.isEmpty()) {
        ErrorDialogRequest missing;
        missing.title = QStringLiteral("Error");
        // The branch is named first, so with both choices missing the user is asked for the
        // branch, and for the role on the next try.
        missing.description = branch.isEmpty() ? QStringLiteral("Debes seleccionar una sucursal")
                                               : QStringLiteral("Debes seleccionar un rol");
        co_await session.prompts().showError(missing);
        co_return;
    }
    if (!m_user)
        co_return;
    PostUserRoleCall::Args args;
    args.roleId = role;
    args.branchId = branch;
    args.userId = m_user->userId();
    const WriteAnswer added =
        co_await runWrite(session, UserAndClientsGroup::postUserRoleCall, args, AfterWrite::Nothing);
    if (!self)
        co_return;
    // The choices are cleared only after a successful write, so a failed one can be tried again
    // without choosing anew. The reload follows in both cases.
    if (added) {
        branchValueController.reset();
        roleValueController.reset();
    }
    reload();
}

QCoro::Task<> UserInfoModel::removeRole(QString userRoleId)
{
    QPointer<UserInfoModel> self(this);
    // The model can be destroyed while the prompt is open, and m_session with it, so the reference
    // is taken beforehand. The session can end as well, which alive detects. A confirmed removal
    // depends on the session alone: it is still sent if the model has gone.
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    const bool confirmed = co_await session.prompts().confirmDelete(QStringLiteral("Eliminar"),
                                                                    QStringLiteral("¿Estás seguro?"));
    if (confirmed && alive) {
        DeleteUserRoleCall::Args args;
        args.userRoleId = userRoleId;
        args.deletedBy = session.currentUserRoleId();
        co_await runWrite(session, UserAndClientsGroup::deleteUserRoleCall, args, AfterWrite::Nothing);
    }
    // Also reached after a cancelled prompt or a failed delete, so the page then shows the roles
    // as they are read now.
    if (self)
        reload();
}

QCoro::Task<> UserInfoModel::refreshOrders()
{
    // Completes on rows, on an empty page and on a failure alike, so the order detail that waits
    // for it always closes.
    co_await m_orders->refresh();
}

QString UserInfoModel::shown(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("N/A") : value;
}

// Empty text, text that cannot be parsed and an invalid date all give "N/A"; an empty text does
// not reach the parser.
QString UserInfoModel::shownDate(const QString &stored)
{
    const std::optional<QDateTime> moment = stored.isEmpty() ? std::nullopt : stringToDateTimeLocal(stored);
    return moment && moment->isValid() ? dateTimeFormat(QStringLiteral("d/M/y"), moment, QStringLiteral("es"))
                                       : QStringLiteral("N/A");
}

// The branches come from the roles as last read. Before their first answer the list is empty, so
// the result can change when the roles arrive.
bool UserInfoModel::privateAnswered() const
{
    QStringList branches;
    for (const UserRolesByBranchesStruct &entry : m_branchesAndRoles)
        branches << entry.branchId();
    return peopleRules::privateProfileAnswered(m_session, m_userId, branches);
}

// An existing phone is not withheld, whatever the rule says. An empty one is withheld if the
// private profile was not answered, and simply missing if it was. A user not read yet counts as
// having an empty phone.
bool UserInfoModel::phoneWithheld() const
{
    return (!m_user || m_user->phoneNumber().isEmpty()) && !privateAnswered();
}

// Tests the dialable part and not the raw text, so a phone field with words but no digits gives no
// address.
std::optional<QUrl> UserInfoModel::callAddress() const
{
    const QString phone = dialable(m_user ? m_user->phoneNumber() : QString());
    if (phone.isEmpty())
        return std::nullopt;
    QUrl address;
    address.setScheme(QStringLiteral("tel"));
    address.setPath(phone);
    return address;
}

std::optional<QUrl> UserInfoModel::mailAddress() const
{
    const QString email = m_user ? m_user->email() : QString();
    if (email.isEmpty())
        return std::nullopt;
    // The whole text is the recipient: "?" or "&" in it are encoded, never read as more fields.
    QUrl address;
    address.setScheme(QStringLiteral("mailto"));
    address.setPath(email, QUrl::DecodedMode);
    return address;
}

std::optional<QUrl> UserInfoModel::chatAddress() const
{
    // The chat link takes the number's digits alone: a "+" in a query reads as a blank.
    QString phone = dialable(m_user ? m_user->phoneNumber() : QString());
    if (phone.startsWith(QLatin1Char('+')))
        phone.remove(0, 1);
    // Two different causes lead to no address here, a missing phone and a missing base setting;
    // chat() works out which one applies to choose its message.
    const QString base = m_session.settings().value(QStringLiteral("chatLinkBaseUrl"));
    if (phone.isEmpty() || !m_session.settings().hasAddress(QStringLiteral("chatLinkBaseUrl")))
        return std::nullopt;
    QUrl address(base);
    QUrlQuery query(address);
    // An existing phone entry in the base address is replaced and other entries stay: a query
    // "a=1&phone=0" with the number 123 becomes "a=1&phone=123".
    query.removeAllQueryItems(QStringLiteral("phone"));
    query.addQueryItem(QStringLiteral("phone"), phone);
    address.setQuery(query);
    return address;
}

QCoro::Task<> UserInfoModel::call()
{
    // A withheld phone is not a missing one: nothing to say about it.
    if (phoneWithheld())
        co_return;
    co_await openOrTell(callAddress(), QStringLiteral("El usuario no tiene un teléfono cargado."));
}

QCoro::Task<> UserInfoModel::mail()
{
    co_await openOrTell(mailAddress(), QStringLiteral("El usuario no tiene un email cargado."));
}

QCoro::Task<> UserInfoModel::chat()
{
    if (phoneWithheld())
        co_return;
    // Starts from the missing phone. If there are digits to dial, the phone cannot be the reason
    // that chatAddress comes back empty, so the text changes to the one about the unconfigured
    // address.
    QString missing = QStringLiteral("El usuario no tiene un teléfono cargado.");
    if (!dialable(m_user ? m_user->phoneNumber() : QString()).isEmpty())
        missing = QStringLiteral("Esta dirección no está configurada.");
    co_await openOrTell(chatAddress(), missing);
}

// Shared end of call, mail and chat: without an address it shows the given text and finishes,
// otherwise it waits for the open request. Both values are taken by copy, so they last through the
// wait.
QCoro::Task<> UserInfoModel::openOrTell(std::optional<QUrl> address, QString missing)
{
    if (!address) {
        SnackBarRequest notice;
        notice.message = missing;
        m_session.prompts().showSnackBar(notice);
        co_return;
    }
    // Full encoding keeps what mailAddress encoded: a recipient "a?b" leaves as "a%3Fb", so the
    // "?" does not start a query.
    OpenAddressRequest request{.address = address->toString(QUrl::FullyEncoded)};
    co_await m_session.requests().open(request);
}

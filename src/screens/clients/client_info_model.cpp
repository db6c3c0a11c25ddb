/*
 * Holds what a client's sheet needs: a paged list of balance movements, the latest balance, and
 * the ways to call, mail or chat. The history and the balance are both read for the client in the
 * company that is current at the moment of each request. The contact actions build an address from
 * the client's data and pass it to `open`, which either requests it from the session or shows why
 * there is none.
 */
#include "screens/clients/client_info_model.h"

#include "app_state.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/app_settings.h"
#include "backend/schema/structs/balance_history_struct.h"
#include "backend/schema/util/record_rows.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/help/help_requests.h"
#include "ui/shared/paged_list_model.h"

#include <QJsonArray>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

namespace {

// The digits of a phone number, with the "+" of an international number in front.
QString dialable(const QString &phoneNumber)
{
    // Separators are dropped and a "+" counts only before the first digit: " +12 (34) 56-78" gives
    // "+12345678", and "12+34" gives "1234".
    QString digits;
    for (const QChar c : phoneNumber.trimmed()) {
        // `isDigit` also accepts the digits of other scripts, which do not belong in a dialled
        // number, so the range is limited to ASCII.
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == QLatin1Char('+') && digits.isEmpty())
            digits += c;
    }
    // A "+" without digits counts as no number, so callers need to test only for an empty result.
    return digits == QLatin1String("+") ? QString() : digits;
}

} // namespace

ClientInfoModel::ClientInfoModel(CvSession &session, ClientsStruct client, QObject *parent)
    : CorvaneModel(parent), m_session(session), m_client(std::move(client))
{
    QPointer<ClientInfoModel> self(this);
    CvSession *s = &session;
    // Read from the member, since `client` has already been moved from. The loader below keeps its
    // own copy of the identifier.
    const QString clientId = m_client.clientId();
    m_history = new PagedListModel(
        [s, clientId](ApiPagingParams, PagedListModel::PageRange range) {
            GetClientBalanceHistoryByCompanyCall::Args args;
            args.clientId = clientId;
            // Looked up on each page request and not captured once, so a page is asked for the
            // company that is current at that time.
            args.companyId = s->appState().currentCompany().company().companyId();
            args.startRange = QString::number(range.first);
            args.endRange = QString::number(range.last);
            return UserAndClientsGroup::getClientBalanceHistoryByCompanyCall.call(s->api(), args);
        },
        PagedListModel::recordsOf<BalanceHistoryStruct>(), this);
}

ClientInfoModel::~ClientInfoModel() = default;

QString ClientInfoModel::shown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

// Reads the client's latest balance and emits `changed` when it is stored. Calls may overlap; an
// answer is kept only if no newer read has started since.
QCoro::Task<> ClientInfoModel::readBalance()
{
    QPointer<ClientInfoModel> self(this);
    // If read 2 starts while read 1 is waiting, the counter is 2 when the first answer arrives,
    // and 1 no longer matches, so that answer is dropped.
    const quint64 generation = ++m_balanceGeneration;
    ++m_balanceReads;
    GetLastClientBalanceByCompanyCall::Args args;
    args.clientId = m_client.clientId();
    args.companyId = m_session.appState().currentCompany().company().companyId();
    const ApiCallResponse response =
        co_await UserAndClientsGroup::getLastClientBalanceByCompanyCall.call(m_session.api(), args);
    // The model may have been destroyed during the wait, so `self` has to be tested before any
    // member is touched.
    if (!self || generation != m_balanceGeneration)
        co_return;
    // Stays at the default when the answer has no movement, as for a client who never had one.
    CvMoney balance;
    if (const QList<BalanceHistoryStruct> movements =
            recordsFromRows<BalanceHistoryStruct>(response.jsonBody);
        !movements.isEmpty())
        balance = CvMoney::fromBackendNumber(movements.first().balance()).value_or(CvMoney());
    m_balance = balance;
    emit changed();
}

// Gives a "tel:" address such as "tel:+12345678", or none when the text has no digits.
std::optional<QString> ClientInfoModel::callAddress(const QString &phoneNumber)
{
    const QString digits = dialable(phoneNumber);
    if (digits.isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(digits);
    return url.toString(QUrl::FullyEncoded);
}

// The "@" is left as it is while reserved characters are encoded: "x&y" becomes "mailto:x%26y". A
// text of spaces alone gives no address.
std::optional<QString> ClientInfoModel::mailAddress(const QString &email)
{
    const QString recipient = email.trimmed();
    if (recipient.isEmpty())
        return std::nullopt;
    // The whole text is the recipient: "?", "&" and "#" in it are encoded and start nothing.
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(recipient, "@"));
}

// Joins the configured base, "/send" and the digits as the `phone` parameter, without the leading
// "+": "+12345678" ends in "/send?phone=12345678".
std::optional<QString> ClientInfoModel::chatAddress(const QString &chatBaseUrl, const QString &phoneNumber)
{
    QString digits = dialable(phoneNumber);
    if (digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    QUrl url(chatBaseUrl.trimmed() + QStringLiteral("/send"), QUrl::StrictMode);
    // The scheme is tested separately because a base without one can still parse as a valid
    // relative URL.
    if (digits.isEmpty() || chatBaseUrl.trimmed().isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("phone"), digits);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QCoro::Task<> ClientInfoModel::call()
{
    co_await open(callAddress(m_client.phoneNumber()),
                  QStringLiteral("El cliente no tiene un teléfono cargado."));
}

QCoro::Task<> ClientInfoModel::mail()
{
    co_await open(mailAddress(m_client.email()), QStringLiteral("El cliente no tiene un email cargado."));
}

QCoro::Task<> ClientInfoModel::chat()
{
    const QString base = m_session.settings().value(QStringLiteral("clientChatBaseUrl"));
    // Two things can be missing, and the notice names the one that applies: the phone number is
    // looked at first, and with a usable number the fault lies in the configured base.
    QString missing = QStringLiteral("El cliente no tiene un teléfono cargado.");
    if (!dialable(m_client.phoneNumber()).isEmpty())
        missing = QStringLiteral("Esta dirección no está configurada.");
    co_await open(chatAddress(base, m_client.phoneNumber()), missing);
}

// The common end of `call`, `mail` and `chat`: without an address it shows `missing` and requests
// nothing. Both parameters are taken by value, so they belong to the coroutine itself.
QCoro::Task<> ClientInfoModel::open(std::optional<QString> address, QString missing)
{
    if (!address) {
        SnackBarRequest notice;
        notice.message = missing;
        m_session.prompts().showSnackBar(notice);
        co_return;
    }
    OpenAddressRequest request{.address = *address};
    co_await m_session.requests().open(request);
}

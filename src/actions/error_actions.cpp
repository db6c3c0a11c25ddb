#include "error_actions.h"

#include "actions/action_context.h"
#include "backend/api_requests/api_call_response.h"
#include "backend/api_requests/api_calls/click_up_group.h"
#include "corvane/theme/corvane_theme.h"
#include "corvane/theme/theme_typography.h"
#include "corvane/util/corvane_util.h"
#include "corvane/util/custom_functions.h"
#include "corvane/util/ordered_json.h"
#include "ui/alert_dialogs/dialog_host.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cmath>

namespace {

const QString kFatalTitle = QStringLiteral("Error Fatal");
const QString kFatalText =
    QStringLiteral("El error anterior no pudo ser enviado al equipo de Velmora para su análisis. Por favor, "
                   "comunícate con nosotros para explicar este error.");
const QString kCriticalTitle = QStringLiteral("Error Crítico");
const QString kCriticalSuffix = QStringLiteral(
    " - El equipo ya fue informado acerca de este error y se pondrá en contacto en caso de ser "
    "necesario. Lamentamos los inconvenientes ocasionados :(");

// A field of an object body; none for an absent field, a JSON null, or a body that is no object.
std::optional<QJsonValue> field(const QJsonValue &body, const QString &path)
{
    if (!body.isObject())
        return std::nullopt;
    return getJsonField(body, path);
}

// The code compared with the known codes must be a text: a numeric 23505 is not the code
// "23505".
bool codeIs(const QJsonValue &body, const QString &code)
{
    const auto value = field(body, QStringLiteral("$.code"));
    return value && value->isString() && value->toString() == code;
}

QCoro::Task<> showErrorDialog(QWidget *context, QString title, QString text)
{
    ErrorDialogRequest request;
    request.title = std::move(title);
    request.description = std::move(text);
    co_await DialogHost::current().showError(context, std::move(request));
}

// Files the report, then tells the view, unless the view it was given has gone meanwhile.
QCoro::Task<> reportCriticalError(QPointer<QWidget> view, bool hadView, QString error, bool confirmation,
                                  std::optional<QString> userMessage)
{
    const QString message = userMessage.value_or(QString());
    const QString title = message.isEmpty() ? QStringLiteral("Error inesperado") : message;
    // The tracker's description is kept on one line and free of double quotes.
    QString description = error;
    description.replace(u'"', u'\'').replace(u'\n', u'\'');

    PostInternalErrorCall::Args args;
    args.title = title;
    args.message = description;
    args.userId = ActionContext::currentUserUid();
    args.userRoleId = ActionContext::currentUserRoleId();
    args.environment = QString::fromLatin1(kReportEnvironment);
    const ApiCallResponse response = co_await ClickUpGroup::postInternalErrorCall.call(args);
    if (hadView && !view)
        co_return;

    if (!response.succeeded())
        co_await showErrorDialog(view.data(), kFatalTitle, kFatalText);
    else if (confirmation)
        co_await showErrorDialog(view.data(), kCriticalTitle, message + kCriticalSuffix);
}

} // namespace

QString jsonBodyText(const QJsonValue &body)
{
    switch (body.type()) {
    case QJsonValue::Undefined:
        return QString();
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return body.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = body.toDouble();
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9.007199254740992e15)
            return QString::number(body.toInteger());
        return formatReal(number);
    }
    case QJsonValue::String:
        return body.toString();
    case QJsonValue::Array: {
        QStringList elements;
        for (const QJsonValue &element : body.toArray())
            elements.append(jsonBodyText(element));
        return u'[' + elements.join(QStringLiteral(", ")) + u']';
    }
    case QJsonValue::Object: {
        QStringList pairs;
        const QJsonObject object = body.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            pairs.append(it.key() + QStringLiteral(": ") + jsonBodyText(it.value()));
        return u'{' + pairs.join(QStringLiteral(", ")) + u'}';
    }
    }
    return QString();
}

ApiErrorVerdict apiErrorVerdict(const QJsonValue &body, const QString &statusText)
{
    const auto errorCode = field(body, QStringLiteral("$.error_code"));
    if (errorCode && errorCode->isString() && errorCode->toString() == QStringLiteral("invalid_credentials"))
        return {QStringLiteral("Error"), QStringLiteral("El email o contraseña es incorrecto."), false};

    // A constraint the friendly-text table does not know comes back as the body's JSON: the
    // user sees it and the failure is reported.
    const auto constraintVerdict = [&body](const QString &title) {
        const QString text = errorMessagesSupabase(body.toObject());
        return ApiErrorVerdict{title, text, text.contains(u'{')};
    };
    if (codeIs(body, QStringLiteral("23505")))
        return constraintVerdict(QStringLiteral("Error de duplicación"));
    if (codeIs(body, QStringLiteral("23503")))
        return constraintVerdict(QStringLiteral("Error de datos relacionados"));

    const auto code = field(body, QStringLiteral("$.code"));
    if (codeIs(body, QStringLiteral("P0001")) ||
        (code && jsonBodyText(*code).contains(QStringLiteral("VQ")))) {
        const auto message = field(body, QStringLiteral("$.message"));
        return {QStringLiteral("Ha ocurrido un error"), message ? jsonBodyText(*message) : QString(), false};
    }

    return {statusText, jsonBodyText(body), true};
}

QCoro::Task<> checkApiError(QWidget *context, QJsonValue body, QString statusText)
{
    const QPointer<QWidget> view(context);
    const ApiErrorVerdict verdict = apiErrorVerdict(body, statusText);
    co_await showErrorDialog(context, verdict.title, verdict.text);
    // The view may have gone while its dialog was open; the report is still filed.
    if (verdict.report)
        co_await reportCriticalError(view, context != nullptr,
                                     QStringLiteral("Status code: ") + statusText +
                                         QStringLiteral(" - JSON: ") + jsonBodyText(body),
                                     false, std::nullopt);
}

QCoro::Task<> criticalError(QWidget *context, QString error, bool confirmation,
                            std::optional<QString> userMessage)
{
    const QPointer<QWidget> view(context);
    co_await reportCriticalError(view, context != nullptr, std::move(error), confirmation,
                                 std::move(userMessage));
}

QCoro::Task<> clickUpLog(QWidget *context, QString title, ClickUpLogArgs args)
{
    PostLogCall::Args call;
    call.title = std::move(title);
    call.message = std::move(args.message);
    call.userId = std::move(args.userID);
    call.userRoleId = std::move(args.userRoleID);
    call.environment = QString::fromLatin1(kReportEnvironment);
    const QPointer<QWidget> view(context);
    const ApiCallResponse response = co_await ClickUpGroup::postLogCall.call(call);
    // A view that went away meanwhile is told nothing.
    if (!response.succeeded() && (!context || view))
        co_await checkApiError(view.data(), response);
}

QCoro::Task<> toastNotification(QWidget *context, QString message)
{
    const CorvaneTheme &theme = CorvaneTheme::of(context);
    const TextStyle style = theme.bodyMedium().override(QString::fromLatin1(kReadexProFamily), {});
    SnackBarRequest request;
    request.message = message.isEmpty() ? QStringLiteral("¡Completado!") : message;
    request.durationMs = 2000;
    request.background = theme.success();
    request.textColor = style.color;
    request.font = style.font();
    DialogHost::current().showSnackBar(context, request);
    co_return;
}

QCoro::Task<> checkApiError(QWidget *context, const ApiCallResponse &response)
{
    // Not a coroutine: what the check needs is copied into it before the answer can go away.
    return checkApiError(context, response.hasJsonBody() ? response.jsonBody : QJsonValue(QString()),
                         QString::number(response.statusCode));
}

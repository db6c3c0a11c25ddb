#include "error_actions.h"

#include "backend/api_requests/api_call_response.h"
#include "backend/api_requests/api_calls/click_up_group.h"
#include "kit/util/custom_functions.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/sign_in_scope.h"

#include <QPointer>
#include <QStringList>

namespace {

const QString kFatalTitle = QStringLiteral("Error Fatal");
const QString kFatalText =
    QStringLiteral("El error anterior no pudo ser enviado al equipo de Velmora para su análisis. Por favor, "
                   "comunícate con nosotros para explicar este error.");
const QString kCriticalTitle = QStringLiteral("Error Crítico");
const QString kValueTitle = QStringLiteral("Valor no válido");
const QString kBusyTitle = QStringLiteral("Datos en uso");
const QString kBusyText = QStringLiteral(
    "Otra operación está usando estos datos en este momento; espere unos segundos y vuelva a intentarlo.");
const QString kTimeoutTitle = QStringLiteral("Tiempo de espera agotado");
const QString kTimeoutText =
    QStringLiteral("La operación tardó demasiado y fue cancelada; vuelva a intentarlo en unos minutos.");
const QString kDuplicateText = QStringLiteral("Ya existe un registro con los datos ingresados.");
const QString kRelatedInUseText =
    QStringLiteral("No es posible realizar la acción porque el registro tiene datos relacionados.");
const QString kRelatedGoneText = QStringLiteral(
    "No es posible realizar la acción porque uno de sus datos relacionados ya no existe; actualice la "
    "pantalla y vuelva a intentarlo.");
const QString kRelatedText = QStringLiteral(
    "No es posible realizar la acción porque uno de sus datos relacionados está en uso o ya no existe.");
const QString kRefusedText = QStringLiteral("El servidor no pudo completar la operación.");
const QString kForbiddenTitle = QStringLiteral("Sin permiso");
const QString kForbiddenText = QStringLiteral("No tienes permiso para realizar esta operación.");
const QString kCriticalSuffix = QStringLiteral(
    " - El equipo ya fue informado acerca de este error y se pondrá en contacto en caso de ser "
    "necesario. Lamentamos los inconvenientes ocasionados :(");

// A member of an object body; none for an absent member, a JSON null, or a body that is no
// object.
std::optional<OrderedJson> field(const OrderedJson &body, const QString &key)
{
    if (!body.isObject() || !body.contains(key))
        return std::nullopt;
    const OrderedJson value = body.value(key);
    if (value.isNull())
        return std::nullopt;
    return value;
}

// A member that is a text; the empty text otherwise.
QString textOf(const OrderedJson &body, const QString &key)
{
    const auto value = field(body, key);
    return value && value->isString() ? value->toString() : QString();
}

// The backend's message when it reads as a sentence of its own, as the backend's server functions
// and its wording of a refused value write them (a capital first, a full stop last); PostgreSQL's
// own messages, in English, begin in lower case and end without one, and a body's JSON is no
// sentence.
std::optional<QString> sentenceOf(const OrderedJson &body)
{
    const QString message = textOf(body, QStringLiteral("message")).trimmed();
    if (message.isEmpty() || message.contains(u'{'))
        return std::nullopt;
    const QChar first = message.front();
    const QChar last = message.back();
    const bool opens = first.isUpper() || first == u'¿' || first == u'¡';
    const bool closes = last == u'.' || last == u'!' || last == u'?';
    if (!opens || !closes)
        return std::nullopt;
    return message;
}

// What a foreign key refused, said from the backend's words where they tell it (the database's,
// in English, or a backend's own, in Spanish): a row still used by others, or one the write
// points at that is gone.
QString relatedText(const OrderedJson &body)
{
    const QString message = textOf(body, QStringLiteral("message"));
    const QString said = message + u' ' + textOf(body, QStringLiteral("details"));
    if (said.contains(QStringLiteral("is still referenced")) ||
        message.startsWith(QStringLiteral("update or delete")) ||
        said.contains(QStringLiteral("todavía se usa")) ||
        message.startsWith(QStringLiteral("No se puede eliminar")))
        return kRelatedInUseText;
    if (said.contains(QStringLiteral("is not present")) ||
        message.startsWith(QStringLiteral("insert or update")) ||
        said.contains(QStringLiteral("se eliminó mientras tanto")) ||
        said.contains(QStringLiteral("no está en")))
        return kRelatedGoneText;
    return kRelatedText;
}

// The code compared with the known codes must be a text: a numeric 23505 is not the code
// "23505".
bool codeIs(const OrderedJson &body, const QString &code)
{
    const auto value = field(body, QStringLiteral("code"));
    return value && value->isString() && value->toString() == code;
}

QCoro::Task<> showErrorDialog(SignInScope scope, QString title, QString text)
{
    ErrorDialogRequest request;
    request.title = std::move(title);
    request.description = std::move(text);
    co_await scope.prompts().showError(std::move(request));
}

QCoro::Task<> checkApiErrorIn(SignInScope scope, OrderedJson body, QString statusText)
{
    const QPointer<CvSession> alive(&scope.session());
    const ApiErrorVerdict verdict = apiErrorVerdict(body, statusText);
    co_await showErrorDialog(scope, verdict.title, verdict.text);
    if (verdict.report && alive)
        co_await criticalError(scope,
                               QStringLiteral("Status code: ") + statusText + QStringLiteral(" - JSON: ") +
                                   jsonBodyText(body),
                               false);
}

QCoro::Task<> nothingToShow()
{
    co_return;
}

} // namespace

QString jsonBodyText(const OrderedJson &body)
{
    switch (body.kind()) {
    case OrderedJson::Kind::Null:
        return QStringLiteral("null");
    case OrderedJson::Kind::Bool:
        return body.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case OrderedJson::Kind::Integer:
        return QString::number(body.toInteger());
    case OrderedJson::Kind::Real:
        return formatReal(body.toReal());
    case OrderedJson::Kind::String:
        return body.toString();
    case OrderedJson::Kind::Array: {
        QStringList elements;
        for (const OrderedJson &element : body.elements())
            elements.append(jsonBodyText(element));
        return u'[' + elements.join(QStringLiteral(", ")) + u']';
    }
    case OrderedJson::Kind::Object: {
        QStringList pairs;
        for (const auto &[key, value] : body.members())
            pairs.append(key + QStringLiteral(": ") + jsonBodyText(value));
        return u'{' + pairs.join(QStringLiteral(", ")) + u'}';
    }
    }
    return QString();
}

ApiErrorVerdict apiErrorVerdict(const OrderedJson &body, const QString &statusText)
{
    // The service is there but cannot work (its database is unreachable, it is restarting): for
    // the person at the till that is a connection problem, shown as a request that got no answer.
    if (statusText == QStringLiteral("503"))
        return apiErrorVerdict(OrderedJson(QString()), QStringLiteral("-1"));

    const auto errorCode = field(body, QStringLiteral("error_code"));
    if (errorCode && errorCode->isString() && errorCode->toString() == QStringLiteral("invalid_credentials"))
        return {QStringLiteral("Error"), QStringLiteral("El email o contraseña es incorrecto."), false};

    // A refusal reaches the person as one sentence in Spanish, never as the database's code,
    // names or JSON: a constraint the client knows in its own words, else the client's words for
    // the kind of refusal (a backend's own wording of these names the constraint or the key). A
    // constraint the client does not know is also reported, so that the team learns of it.
    const auto constraintVerdict = [&body](const QString &title, const QString &otherwise) {
        if (const std::optional<QString> known = constraintText(body))
            return ApiErrorVerdict{title, *known, false};
        return ApiErrorVerdict{title, otherwise, true};
    };
    if (codeIs(body, QStringLiteral("23505")))
        return constraintVerdict(QStringLiteral("Error de duplicación"), kDuplicateText);
    if (codeIs(body, QStringLiteral("23503")))
        return constraintVerdict(QStringLiteral("Error de datos relacionados"), relatedText(body));

    // A row another request holds (a deadlock the database broke, two writes that could not both
    // stand, or a lock not given in time): the person tries again. The deadlock is also reported:
    // its writers take their locks in two orders.
    if (codeIs(body, QStringLiteral("40P01")))
        return {kBusyTitle, kBusyText, true};
    if (codeIs(body, QStringLiteral("40001")) || codeIs(body, QStringLiteral("55P03")))
        return {kBusyTitle, kBusyText, false};
    // A function, table or column the caller may not use: the backend's words name the object in
    // English. The client only calls what its roles are given, so the team learns of it (a
    // function closed to everybody by a change of the backend's privileges, say).
    if (codeIs(body, QStringLiteral("42501")))
        return {kForbiddenTitle, kForbiddenText, true};
    // A statement that ran past the backend's limit, which the team learns of.
    if (codeIs(body, QStringLiteral("57014")))
        return {kTimeoutTitle, kTimeoutText, true};

    // A value the database cannot take as it was typed: the person can mend it, so it is said in
    // words (the backend's, where they are a sentence, which name the value), and nothing is
    // reported.
    if (codeIs(body, QStringLiteral("22003")))
        return {kValueTitle,
                sentenceOf(body).value_or(
                    QStringLiteral("Uno de los números ingresados está fuera del rango permitido.")),
                false};
    if (codeIs(body, QStringLiteral("22P02")) || codeIs(body, QStringLiteral("22007")) ||
        codeIs(body, QStringLiteral("22008")))
        return {kValueTitle,
                sentenceOf(body).value_or(
                    QStringLiteral("Uno de los valores ingresados no tiene un formato válido.")),
                false};
    if (codeIs(body, QStringLiteral("22001")) || codeIs(body, QStringLiteral("54000")))
        return {kValueTitle,
                sentenceOf(body).value_or(QStringLiteral("Uno de los textos ingresados es demasiado largo.")),
                false};

    const auto code = field(body, QStringLiteral("code"));
    if (codeIs(body, QStringLiteral("P0001")) ||
        (code && jsonBodyText(*code).contains(QStringLiteral("VQ")))) {
        const auto message = field(body, QStringLiteral("message"));
        const QString text = message ? jsonBodyText(*message) : QString();
        return {QStringLiteral("Ha ocurrido un error"), text.trimmed().isEmpty() ? kRefusedText : text,
                false};
    }

    // Anything else: the status, and a sentence where the backend answered something (its body
    // goes into the report, not into the dialog); a request that got no answer shows its status
    // alone.
    const QString answered = jsonBodyText(body);
    return {statusText, answered.isEmpty() ? QString() : kRefusedText, true};
}

const QStringList kChangedMeanwhileSentences{
    QStringLiteral("La mesa ya tiene una orden en curso."),
    QStringLiteral("La orden ya fue pagada y no puede modificarse."),
    QStringLiteral("La orden ya fue pagada."),
    QStringLiteral("La orden está cancelada y no puede modificarse."),
    QStringLiteral("La orden está cancelada y no puede cobrarse."),
    QStringLiteral("La orden está cerrada; reábrela para agregar productos."),
    QStringLiteral("La orden ya tiene una factura."),
    QStringLiteral("La orden no existe."),
    QStringLiteral("Los datos indicados no existen o no tienes acceso a ellos."),
    QStringLiteral("La caja ya tiene un arqueo abierto."),
    QStringLiteral("Un producto de la suborden ya no está en el menú: se eliminó mientras tanto."),
    QStringLiteral(
        "El total del sistema del arqueo cambió mientras tanto; revisa la nueva diferencia antes de "
        "finalizarlo."),
};

bool changedMeanwhile(const OrderedJson &body)
{
    if (codeIs(body, QStringLiteral("23505")))
        return true;
    if (codeIs(body, QStringLiteral("23503")))
        return relatedText(body) == kRelatedGoneText;
    return kChangedMeanwhileSentences.contains(textOf(body, QStringLiteral("message")).trimmed());
}

bool refusedAsChangedMeanwhile(const ApiCallResponse &response)
{
    if (response.succeeded() || response.failure == ApiFailure::SignInEnded)
        return false;
    const std::optional<OrderedJson> body = response.orderedBody();
    return body && changedMeanwhile(*body);
}

QCoro::Task<> checkApiError(CvSession &session, OrderedJson body, QString statusText)
{
    return checkApiErrorIn(SignInScope(session), std::move(body), std::move(statusText));
}

QCoro::Task<> criticalError(CvSession &session, QString error, bool confirmation,
                            std::optional<QString> userMessage)
{
    return criticalError(SignInScope(session), std::move(error), confirmation, std::move(userMessage));
}

QCoro::Task<> criticalError(SignInScope scope, QString error, bool confirmation,
                            std::optional<QString> userMessage)
{
    CvSession &session = scope.session();
    const QPointer<CvSession> alive(&session);
    const QString message = userMessage.value_or(QString());
    const QString title = message.isEmpty() ? QStringLiteral("Error inesperado") : message;
    // The tracker's description is kept on one line and free of double quotes.
    QString description = error;
    description.replace(u'"', u'\'').replace(u'\n', u'\'');

    PostInternalErrorCall::Args args;
    args.title = title;
    args.message = description;
    args.userId = session.currentUserUid();
    args.userRoleId = session.currentUserRoleId();
    args.environment = QString::fromLatin1(kReportEnvironment);
    const ApiCallResponse response = co_await scope.call(ClickUpGroup::postInternalErrorCall, args);
    if (!alive)
        co_return;

    if (!response.succeeded())
        co_await showErrorDialog(scope, kFatalTitle, kFatalText);
    else if (confirmation)
        co_await showErrorDialog(scope, kCriticalTitle, message + kCriticalSuffix);
}

QCoro::Task<> clickUpLog(CvSession &session, QString title, ClickUpLogArgs args)
{
    PostLogCall::Args call;
    call.title = std::move(title);
    call.message = std::move(args.message);
    call.userId = std::move(args.userID);
    call.userRoleId = std::move(args.userRoleID);
    call.environment = QString::fromLatin1(kReportEnvironment);
    const QPointer<CvSession> alive(&session);
    const ApiCallResponse response = co_await ClickUpGroup::postLogCall.call(session.api(), call);
    if (alive && !response.succeeded())
        co_await checkApiError(session, response);
}

QCoro::Task<> valueRefusal(CvSession &session, QString sentence)
{
    ErrorDialogRequest request;
    request.title = kValueTitle;
    request.description = std::move(sentence);
    co_await session.prompts().showError(std::move(request));
}

QCoro::Task<> toastNotification(CvSession &session, QString message)
{
    SnackBarRequest request;
    request.message = message.isEmpty() ? QStringLiteral("¡Completado!") : message;
    request.durationMs = 2000;
    request.tone = SnackBarTone::Success;
    session.prompts().showSnackBar(request);
    co_return;
}

QCoro::Task<> checkApiError(CvSession &session, const ApiCallResponse &response)
{
    // The person who made the request has signed out: it is no concern of whoever is here now.
    if (response.failure == ApiFailure::SignInEnded)
        return nothingToShow();
    // Not a coroutine: what the check needs is copied into it before the answer can go away.
    return checkApiError(session, response.orderedBody().value_or(OrderedJson(QString())),
                         QString::number(response.statusCode));
}

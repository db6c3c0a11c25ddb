#pragma once

#include "kit/util/ordered_json.h"
#include "session/sign_in_scope.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class ApiCallResponse;
class CvSession;

// The common handling around backend calls: the error dialog that matches a failed answer,
// error reports and activity-log entries filed in the support team's task tracker, and the
// short success notice. Dialogs and notices go through the session's prompts, and both the
// dialogs and the reports belong to the sign-in they were made in (SignInScope): after a sign-out
// nothing of them is shown or sent.

// What the error check makes of a failed answer: the dialog's title and text, and whether the
// failure is also reported.
struct ApiErrorVerdict {
    QString title;
    QString text;
    bool report = false;

    bool operator==(const ApiErrorVerdict &) const = default;
};

// `body` is the answer's JSON as the backend wrote it (the empty text when it had none),
// `statusText` the status in decimal ("-1" when no answer arrived). The backend's error code
// decides, and the person reads one sentence in Spanish, never the body's JSON or the database's
// names: a refused sign-in; a duplicate key and a missing or still-used related row, in the
// client's words for the constraint named, or for the kind of refusal where it does not know the
// constraint (which is also reported); a row another request holds (a deadlock, two writes that
// could not both stand, a lock not given in time) and a statement past the time limit, in the
// client's words; a business error raised by the backend (its own message is shown); a value the
// database cannot take (a number out of range, a text that is no number or date, a text too long:
// the backend's sentence naming it, or the client's words); and otherwise the status with a
// sentence, the body going into the report. A service that answers 503 (unavailable) is shown as
// a request that got no answer.
ApiErrorVerdict apiErrorVerdict(const OrderedJson &body, const QString &statusText);

// Whether a refusal says that another person changed the same data meanwhile, so that what the
// screen shows of it is no longer true: a value that must be unique and is taken (23505: a name,
// a table's running order), a row the write points at that is gone (23503), or one of the
// backend's sentences about a row's state (kChangedMeanwhileSentences: a table with an order
// running, an order paid, cancelled, closed or gone, a register with a count open, a product
// taken off the menu, a count whose system total moved since the closing was asked).
bool changedMeanwhile(const OrderedJson &body);
bool refusedAsChangedMeanwhile(const ApiCallResponse &response);

// The backend's sentences, each its whole message, that tell of a row another person changed.
extern const QStringList kChangedMeanwhileSentences;

// The body as a person reads it in a dialog or a report: an object as "{key: value, ...}" in
// the backend's order of keys, a list as "[a, b]", texts without quotes, numbers as written.
QString jsonBodyText(const OrderedJson &body);

// Shows the dialog of apiErrorVerdict and waits until it is closed; then, for a failure it
// does not recognise, files an error report. Call it only for a status outside 200 to 299.
QCoro::Task<> checkApiError(CvSession &session, OrderedJson body, QString statusText);
// The same for a failed call's answer: its JSON body (the empty text when it had none) and status.
// An answer of a sign-in that has ended (ApiFailure::SignInEnded) shows nothing.
QCoro::Task<> checkApiError(CvSession &session, const ApiCallResponse &response);

// Shows a value the form refuses before sending (a figure past its bound, say) under the title
// the backend's refusals of a value take, and waits until it is closed.
QCoro::Task<> valueRefusal(CvSession &session, QString sentence);

// Files an error report with the user's and the user role's ids. When the tracker does not
// take it the user is told so; when it does and `confirmation` is set, the user is told that
// the team knows (with `userMessage`, which is also the report's title when given).
QCoro::Task<> criticalError(CvSession &session, QString error, bool confirmation,
                            std::optional<QString> userMessage = std::nullopt);
QCoro::Task<> criticalError(SignInScope scope, QString error, bool confirmation,
                            std::optional<QString> userMessage = std::nullopt);

struct ClickUpLogArgs {
    QString message{};
    QString userID{};
    QString userRoleID{};
};

// Files an activity-log entry; a refusal goes through checkApiError.
QCoro::Task<> clickUpLog(CvSession &session, QString title, ClickUpLogArgs args = {});

// A notice at the bottom of the window for two seconds; "¡Completado!" when `message` is empty.
// It completes as soon as the notice is up, without waiting for it to go.
QCoro::Task<> toastNotification(CvSession &session, QString message = QString());

// The environment name written into every report and log entry.
inline constexpr const char *kReportEnvironment = "Production";

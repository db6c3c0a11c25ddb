#include "session/sign_in_scope.h"

#include "app_state.h"
#include "kit/util/log_categories.h"
#include "session/cv_prompts.h"

#include <QDebug>

namespace {

// The prompts of a sign-in that is over: the person has left, nothing is put in front of whoever
// uses the window now.
class EndedPrompts final : public CvPrompts
{
public:
    QCoro::Task<bool> confirm(QString title, QString) override { co_return refuse(title); }
    QCoro::Task<bool> confirmDelete(QString title, QString) override { co_return refuse(title); }
    QCoro::Task<bool> confirmSecureDelete(QString title, QString, QString) override
    {
        co_return refuse(title);
    }
    QCoro::Task<> showError(ErrorDialogRequest request) override
    {
        dropped(request.title);
        co_return;
    }
    QCoro::Task<> showPermissionDenied() override
    {
        dropped(QStringLiteral("permission notice"));
        co_return;
    }
    void showSnackBar(const SnackBarRequest &request) override { dropped(request.message); }
    void hideSnackBar() override {}
    QCoro::Task<> showAccessBlocked(QString) override
    {
        dropped(QStringLiteral("update-required view"));
        co_return;
    }
    QCoro::Task<std::optional<UserRolesStruct>> chooseUserRole() override
    {
        dropped(QStringLiteral("role choice"));
        co_return std::nullopt;
    }

private:
    static bool refuse(const QString &title)
    {
        dropped(title);
        return false;
    }
    static void dropped(const QString &what)
    {
        qCInfo(lcSession).noquote() << "Not shown, the sign-in that asked has ended:" << what;
    }
};

} // namespace

SignInScope::SignInScope(CvSession &session)
    : m_session(&session), m_signIn(session.appState().signInGeneration())
{
}

bool SignInScope::ended() const
{
    return m_session->appState().signInGeneration() != m_signIn;
}

CvPrompts &SignInScope::prompts() const
{
    static EndedPrompts ended;
    return this->ended() ? static_cast<CvPrompts &>(ended) : m_session->prompts();
}

void SignInScope::write(const std::function<void(CvAppState &)> &change) const
{
    if (ended()) {
        qCInfo(lcSession) << "A write of a sign-in that has ended was dropped";
        return;
    }
    change(m_session->appState());
}

QCoro::Task<ApiCallResponse> SignInScope::notSent()
{
    qCInfo(lcSession) << "A call of a sign-in that has ended was not sent";
    co_return ApiCallResponse::failed(ApiFailure::SignInEnded);
}

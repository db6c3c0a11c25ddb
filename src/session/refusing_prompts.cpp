/*
 * Answers each prompt at once with its refusing result and passes a description to notShown(),
 * which puts the reason in front and logs it. No method waits for anything, so logic that awaits a
 * prompt continues without a window.
 */
#include "session/refusing_prompts.h"

#include "kit/util/log_categories.h"

#include <QDebug>

RefusingPrompts::RefusingPrompts(QString why, QtMsgType level) : m_why(std::move(why)), m_level(level) {}

QCoro::Task<bool> RefusingPrompts::confirm(QString title, QString)
{
    // With the reason "No window for" and the title "Eliminar" the log reads: No window for the
    // question Eliminar, taken as no.
    notShown(QStringLiteral("the question ") + title + QStringLiteral(", taken as no"));
    co_return false;
}

QCoro::Task<bool> RefusingPrompts::confirmDelete(QString title, QString)
{
    notShown(QStringLiteral("the question ") + title + QStringLiteral(", taken as no"));
    co_return false;
}

QCoro::Task<bool> RefusingPrompts::confirmSecureDelete(QString title, QString, QString)
{
    notShown(QStringLiteral("the question ") + title + QStringLiteral(", taken as no"));
    co_return false;
}

QCoro::Task<> RefusingPrompts::showError(ErrorDialogRequest request)
{
    notShown(QStringLiteral("the error ") + request.title + QStringLiteral(" - ") + request.description);
    co_return;
}

QCoro::Task<> RefusingPrompts::showPermissionDenied()
{
    notShown(QStringLiteral("the permission notice"));
    co_return;
}

void RefusingPrompts::showSnackBar(const SnackBarRequest &request)
{
    notShown(QStringLiteral("the notice ") + request.message);
}

QCoro::Task<> RefusingPrompts::showAccessBlocked(QString newVersion)
{
    // Unlike a view that stays until its window is torn down, this completes immediately, so the
    // awaiting caller does go on.
    notShown(QStringLiteral("the update-required view; the backend requires ") + newVersion);
    co_return;
}

QCoro::Task<std::optional<UserRolesStruct>> RefusingPrompts::chooseUserRole()
{
    notShown(QStringLiteral("choosing a role"));
    // The same result as a card closed without a choice, so callers need no extra case.
    co_return std::nullopt;
}

void RefusingPrompts::notShown(const QString &what) const
{
    // Any level other than QtWarningMsg is logged as information. noquote() keeps the strings free
    // of quotation marks, so reason and description read as one sentence.
    if (m_level == QtWarningMsg)
        qCWarning(lcSession).noquote() << m_why << what;
    else
        qCInfo(lcSession).noquote() << m_why << what;
}

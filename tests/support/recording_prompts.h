#pragma once

#include "session/cv_prompts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora::test {

// The session's prompts for tests without a window: every question and notice is recorded and
// answered at once with what the test set; a question waits first for what `holdAnswers` gives,
// when set, and is then answered with what was set when it was asked.
class RecordingPrompts final : public CvPrompts
{
public:
    struct Shown {
        QString title;
        QString text;
    };
    using Hold = std::function<QCoro::Task<>()>;

    QCoro::Task<bool> confirm(QString title, QString description) override
    {
        return asked(std::move(title), std::move(description));
    }
    QCoro::Task<bool> confirmDelete(QString title, QString description) override
    {
        return asked(std::move(title), std::move(description));
    }
    QCoro::Task<bool> confirmSecureDelete(QString title, QString description, QString) override
    {
        return asked(std::move(title), std::move(description));
    }
    QCoro::Task<> showError(ErrorDialogRequest request) override
    {
        errors.append({request.title, request.description});
        co_return;
    }
    QCoro::Task<> showPermissionDenied() override
    {
        ++permissionNotices;
        co_return;
    }
    void showSnackBar(const SnackBarRequest &request) override { snackBars.append(request); }
    void hideSnackBar() override {}
    QCoro::Task<> showAccessBlocked(QString newVersion) override
    {
        blockedVersions.append(newVersion);
        co_return;
    }
    QCoro::Task<std::optional<UserRolesStruct>> chooseUserRole() override
    {
        ++roleChoices;
        // A copy: a member handed to co_return would be moved out, empty for the next question.
        co_return std::optional<UserRolesStruct>(chosenRole);
    }

    QStringList titles() const
    {
        QStringList list;
        for (const Shown &shown : errors)
            list << shown.title;
        return list;
    }

    bool confirmAnswer = false;
    std::optional<UserRolesStruct> chosenRole;
    Hold holdAnswers;

    QList<Shown> errors;
    QList<Shown> questions;
    QList<SnackBarRequest> snackBars;
    QStringList blockedVersions;
    int permissionNotices = 0;
    int roleChoices = 0;

private:
    // Held, the answer may come after these prompts have gone: it is taken when asked.
    QCoro::Task<bool> asked(QString title, QString description)
    {
        questions.append({title, description});
        const bool answer = confirmAnswer;
        const Hold hold = holdAnswers;
        if (hold)
            co_await hold();
        co_return answer;
    }
};

} // namespace velmora::test

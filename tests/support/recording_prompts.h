#pragma once

#include "session/cv_prompts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora::test {

// The session's prompts for tests without a window: every question and notice is recorded and
// answered at once with what the test set.
class RecordingPrompts final : public CvPrompts
{
public:
    struct Shown {
        QString title;
        QString text;
    };

    QCoro::Task<bool> confirm(QString title, QString description) override
    {
        questions.append({title, description});
        co_return confirmAnswer;
    }
    QCoro::Task<bool> confirmDelete(QString title, QString description) override
    {
        questions.append({title, description});
        co_return confirmAnswer;
    }
    QCoro::Task<bool> confirmSecureDelete(QString title, QString description, QString) override
    {
        questions.append({title, description});
        co_return confirmAnswer;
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
        co_return chosenRole;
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

    QList<Shown> errors;
    QList<Shown> questions;
    QList<SnackBarRequest> snackBars;
    QStringList blockedVersions;
    int permissionNotices = 0;
    int roleChoices = 0;
};

} // namespace velmora::test

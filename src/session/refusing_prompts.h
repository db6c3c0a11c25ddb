#pragma once

#include "session/cv_prompts.h"

#include <QString>

// Prompts with nobody to show them to: every question is answered no, no role is chosen, and what
// would have been shown is only logged, after `why`, as a warning where nobody should have been
// asked ("No window for") or as information where that is expected ("Not shown, the sign-in that
// asked has ended:"). The session uses them until the window sets its own, and a sign-in that is
// over for whatever it still asks.
class RefusingPrompts final : public CvPrompts
{
public:
    RefusingPrompts(QString why, QtMsgType level);

    QCoro::Task<bool> confirm(QString title, QString description) override;
    QCoro::Task<bool> confirmDelete(QString title, QString description) override;
    QCoro::Task<bool> confirmSecureDelete(QString title, QString description,
                                          QString confirmationWord) override;
    QCoro::Task<> showError(ErrorDialogRequest request) override;
    QCoro::Task<> showPermissionDenied() override;
    void showSnackBar(const SnackBarRequest &request) override;
    void hideSnackBar() override {}
    QCoro::Task<> showAccessBlocked(QString newVersion) override;
    QCoro::Task<std::optional<UserRolesStruct>> chooseUserRole() override;

private:
    void notShown(const QString &what) const;

    QString m_why;
    QtMsgType m_level;
};

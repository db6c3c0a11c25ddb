#pragma once

#include "session/cv_prompts.h"
#include "ui/alert_dialogs/widget_dialog_host.h"

#include <QStringList>

// The window's prompts, except that every question is answered yes and every error notice is
// kept and closed at once, so that the road runs without a hand on the mouse.
class BenchPrompts final : public CvPrompts
{
public:
    BenchPrompts(QWidget *window, CvSession &session) : m_window(window, session) {}

    QCoro::Task<bool> confirm(QString, QString) override { co_return true; }
    QCoro::Task<bool> confirmDelete(QString, QString) override { co_return true; }
    QCoro::Task<bool> confirmSecureDelete(QString, QString, QString) override { co_return true; }
    QCoro::Task<> showError(ErrorDialogRequest request) override
    {
        errors << request.title + QStringLiteral(" / ") + request.description;
        co_return;
    }
    QCoro::Task<> showPermissionDenied() override { return m_window.showPermissionDenied(); }
    void showSnackBar(const SnackBarRequest &request) override { m_window.showSnackBar(request); }
    void hideSnackBar() override { m_window.hideSnackBar(); }
    QCoro::Task<> showAccessBlocked(QString version) override { return m_window.showAccessBlocked(version); }
    QCoro::Task<std::optional<UserRolesStruct>> chooseUserRole() override
    {
        return m_window.chooseUserRole();
    }

    QStringList errors;

private:
    WidgetDialogHost m_window;
};

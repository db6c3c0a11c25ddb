#pragma once

#include "kit/theme/app_style.h"

#include <QCoroTask>
#include <QFrame>

#include <functional>
#include <optional>

class CvSession;
class MenuItemWidget;
class QLabel;
class SelectBranchAndRoleWidget;
class QVBoxLayout;
class ThemeSwitch;

// The account menu that hangs below the header's account button: the company, branch and role
// choice, the user's own options, the platform's help and information, the staff tools (for
// staff only), the light and dark theme switch, and sign-out. A row that opens a dialog closes
// the menu as it opens it.
class DropdownAccountWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropdownAccountWidget)

public:
    explicit DropdownAccountWidget(CvSession &session, QWidget *parent = nullptr);

    // The menu rows by their captions, in order (only those shown).
    QStringList rowLabels() const;
    MenuItemWidget *row(const QString &label) const;
    QSize sizeHint() const override;
    // The company, branch and role selector at the top of the menu.
    SelectBranchAndRoleWidget *selector() const { return m_selector; }
    // The answer of the last sign-out confirmation; none until one was closed.
    std::optional<bool> signOutAnswer() const { return m_signOutAnswer; }

    void refresh();

    // Asks the open views about what they hold unsaved (CvUnsavedInput), then for confirmation
    // and, when both are given, ends the sign-in: the application state back to its empty
    // records and default preferences, the keyboard shortcuts off, the sign-in forgotten, and the
    // onboarding page as the only page.
    QCoro::Task<> signOut();

signals:
    // A row opens a dialog: the menu closes first, so that the dialog stands alone over the
    // window and the keyboard goes back to the account button when it closes.
    void closeRequested();

private:
    CvSession &m_session;
    MenuItemWidget *addRow(QVBoxLayout *column, const QString &icon, const QString &label,
                           std::function<void()> action,
                           std::optional<appStyle::Tone> iconTone = std::nullopt);
    QLabel *addHeading(QVBoxLayout *column, const QString &text);
    void addDivider(QVBoxLayout *column);
    void openDialog(QWidget *content, bool dismissible = true);
    // Closes the menu, then starts `open` (a dialog of the window's).
    void closeAndOpen(std::function<QCoro::Task<>()> open);

    QWidget *m_body = nullptr;
    QList<MenuItemWidget *> m_rows;
    SelectBranchAndRoleWidget *m_selector = nullptr;
    MenuItemWidget *m_developerRow = nullptr;
    MenuItemWidget *m_testingRow = nullptr;
    ThemeSwitch *m_themeSwitch;
    std::optional<bool> m_signOutAnswer;
};

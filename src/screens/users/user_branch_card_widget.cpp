/*
 * The card shows one branch's roles as keyed lines whose names and removals come from two
 * functions given by the caller. setEntry replaces the branch name and passes the roles to the
 * line list, which calls makeLine for a new user role and the update function for a kept one.
 * Pressing a line's button calls the removal with its user role id and leaves the line in place;
 * it goes once a later setEntry no longer contains that id.
 */
#include "screens/users/user_branch_card_widget.h"

#include "kit/corvane_icon_button.h"
#include "kit/theme/app_style.h"
#include "ui/shared/control_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

UserBranchCardWidget::UserBranchCardWidget(RemoveAction remove, RoleName roleName, QWidget *parent)
    : QFrame(parent), m_remove(std::move(remove)), m_roleName(std::move(roleName)),
      m_name(controlKit::label(this, appStyle::Text::titleMedium)), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("branchCard"));
    appStyle::setSurface(this, appStyle::Surface::card);
    setMaximumWidth(300);
    setMinimumWidth(200);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_name->setAlignment(Qt::AlignHCenter);
    m_name->setWordWrap(true);
    m_column->addWidget(m_name);
    m_column->addWidget(controlKit::label(this, appStyle::Text::labelLarge, appStyle::Tone::secondaryText,
                                          QStringLiteral("Roles")));
    // The stretch takes the spare height, so the lines stay packed under the caption. Two widgets
    // stand above them, the branch name and the caption, matching the 2 passed to the line list.
    m_column->addStretch(1);
    using Lines = KeyedRowList<UserRolesStruct>;
    m_lines = std::make_unique<Lines>(
        m_column,
        Lines::Options{
            .keyOf = [](const UserRolesStruct &role, int) { return role.userRoleId(); },
            .make = [this](const UserRolesStruct &role, int) { return makeLine(role); },
            .update =
                [this](QWidget *line, const UserRolesStruct &role, int) {
                    // Only the text can differ on a kept line: lines are keyed by user role id, so
                    // the id held by the button is still right. The name is looked up again, which
                    // picks up a renamed role.
                    line->findChild<QLabel *>(QStringLiteral("roleLine"))->setText(m_roleName(role.roleId()));
                }},
        2);
}

UserBranchCardWidget::~UserBranchCardWidget() = default;

void UserBranchCardWidget::setEntry(const UserRolesByBranchesStruct &entry)
{
    m_name->setText(entry.branchName());
    m_lines->setRecords(entry.userRoles());
}

QWidget *UserBranchCardWidget::makeLine(const UserRolesStruct &role)
{
    auto *line = new QWidget(this);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(appStyle::iconLabel(QStringLiteral("circle"), 8, appStyle::Tone::primaryText, line));
    QLabel *name = controlKit::label(line, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                                     m_roleName(role.roleId()));
    name->setObjectName(QStringLiteral("roleLine"));
    name->setWordWrap(true);
    row->addWidget(name, 1);
    // The button's action keeps its own copies of the id and the removal function, so it reads
    // nothing from the card or from the record when it is pressed.
    const QString userRoleId = role.userRoleId();
    RemoveAction remove = m_remove;
    CorvaneIconButton *button = controlKit::iconButton(
        line, QStringLiteral("cancel"), [remove, userRoleId] { return remove(userRoleId); }, 32,
        appStyle::IconRole::danger);
    button->setObjectName(QStringLiteral("removeRole"));
    button->setAccessibleName(QStringLiteral("Quitar rol"));
    button->setProperty("userRoleId", userRoleId);
    row->addWidget(button);
    return line;
}

QString UserBranchCardWidget::branchName() const
{
    return m_name->text();
}

// Reads the names back from the labels, which are found by the object name that makeLine gives
// them; the two have to stay equal.
QStringList UserBranchCardWidget::roleNames() const
{
    QStringList names;
    for (QWidget *line : m_lines->rows())
        names << line->findChild<QLabel *>(QStringLiteral("roleLine"))->text();
    return names;
}

// Gives nullptr when no line has this user role id, for example once the role has been removed and
// the entry set again.
CorvaneIconButton *UserBranchCardWidget::removeButton(const QString &userRoleId) const
{
    QWidget *line = m_lines->rowOf(userRoleId);
    return line ? line->findChild<CorvaneIconButton *>(QStringLiteral("removeRole")) : nullptr;
}

/*
 * Shows a card whose selector asks for company, branch and role, and passes the selector's result
 * on as chosen(). The constructor keeps its own lists of roles and branches from the cache, and
 * selectRow() looks its index up in them. Enter and selectRow() hold no choice themselves: both
 * act through the same selector the user works with.
 */
#include "ui/initial_config_widget.h"

#include "session/cv_session.h"

#include "kit/activation_keys.h"
#include "kit/theme/app_style.h"
#include "ui/account/select_branch_and_role_widget.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

InitialConfigWidget::InitialConfigWidget(CvSession &session, const CacheManagerStruct &cache, QWidget *parent)
    : QFrame(parent), m_session(session), m_userRoles(cache.myUserRoles()), m_branches(cache.branches())
{
    setObjectName(QStringLiteral("InitialConfigWidget"));
    setMaximumWidth(maximumCardWidth);
    // qMin(600, 420) gives 420, so the card's width stays between 420 and 600; the vertical policy
    // below keeps a layout from stretching it past its size hint.
    setMinimumWidth(qMin(maximumCardWidth, 420));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    appStyle::setSurface(this, appStyle::Surface::popup);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("Configurar"), this);
    appStyle::setText(title, appStyle::Text::headlineSmall);
    appStyle::setWeight(title, 600);
    auto *text = new QLabel(QStringLiteral("Para continuar tienes que elegir una sucursal y rol."), this);
    text->setWordWrap(true);
    appStyle::setText(text, appStyle::Text::labelMedium, appStyle::Tone::secondaryText);
    column->addWidget(title);
    column->addWidget(text);
    column->addSpacing(12);
    m_selector = new SelectBranchAndRoleWidget(session, nullptr, this);
    column->addWidget(m_selector);
    connect(m_selector, &SelectBranchAndRoleWidget::roleChosen, this, &InitialConfigWidget::chosen);
}

// Enter reaches the card from a closed drop-down, which leaves it to its owner.
void InitialConfigWidget::keyPressEvent(QKeyEvent *event)
{
    // While a choice is missing, Enter falls through to the base class like other keys and nothing
    // is continued.
    if (isActivationKey(*event, false) && m_selector->choiceComplete()) {
        event->accept();
        (void)m_selector->continueWithShownRole();
        return;
    }
    QFrame::keyPressEvent(event);
}

bool InitialConfigWidget::selectRow(int index)
{
    if (index < 0 || index >= m_userRoles.size())
        return false;
    const UserRolesStruct userRole = m_userRoles.at(index);
    QString companyId;
    // The role's company is looked up through its branch. The first branch with the same id
    // decides; when none matches, companyId stays empty and is passed on like that.
    for (const BranchesStruct &branch : m_branches) {
        if (branch.branchId() == userRole.branchId()) {
            companyId = branch.companyId();
            break;
        }
    }
    // Goes from the widest choice to the narrowest, the order in which the three depend on each
    // other.
    auto company = m_selector->chooseCompany(companyId);
    auto branch = m_selector->chooseBranch(userRole.branchId());
    auto role = m_selector->chooseRole(userRole.userRoleId());
    return true;
}

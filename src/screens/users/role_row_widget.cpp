/*
 * Both possible row endings, the edit button and the tag, are built once, and setRole shows one of
 * them and hides the other according to isOwner. A row can therefore be filled again in place,
 * even if that flag changes, and the getters answer from the labels themselves.
 */
#include "screens/users/role_row_widget.h"

#include "kit/corvane_icon_button.h"
#include "kit/theme/app_style.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/tag_component_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The texts start empty and neither ending is chosen here, so setRole has to follow before the row
// is shown.
RoleRowWidget::RoleRowWidget(CvAsyncAction edit, QWidget *parent)
    : QFrame(parent), m_name(controlKit::label(this, appStyle::Text::titleSmall)),
      m_description(controlKit::label(this, appStyle::Text::bodySmall, appStyle::Tone::secondaryText)),
      m_edit(controlKit::pencilButton(this, std::move(edit), QStringLiteral("Editar rol"))),
      m_ownerTag(new TagComponentWidget(QStringLiteral("Predeterminado"),
                                        QStringLiteral("El rol de dueño no puede ser editado ni eliminado."),
                                        false, this))
{
    setObjectName(QStringLiteral("roleRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name->setObjectName(QStringLiteral("roleName"));
    m_name->setWordWrap(true);
    m_description->setObjectName(QStringLiteral("roleDescription"));
    m_description->setWordWrap(true);
    texts->addWidget(m_name);
    texts->addWidget(m_description);
    row->addLayout(texts, 1);
    m_edit->setObjectName(QStringLiteral("editRoleButton"));
    row->addWidget(m_edit, 0, Qt::AlignVCenter);
    m_ownerTag->setObjectName(QStringLiteral("ownerTag"));
    row->addWidget(m_ownerTag, 0, Qt::AlignVCenter);
}

void RoleRowWidget::setRole(const RolesStruct &role)
{
    m_name->setText(role.roleName());
    m_description->setText(role.description());
    // A hidden label takes no room in the layout, so a role without a description leaves no blank
    // line under its name.
    m_description->setVisible(!role.description().isEmpty());
    m_edit->setVisible(!role.isOwner());
    m_ownerTag->setVisible(role.isOwner());
}

QString RoleRowWidget::name() const
{
    return m_name->text();
}

QString RoleRowWidget::description() const
{
    return m_description->text();
}

bool RoleRowWidget::showsDescription() const
{
    // isVisible would also be false while the row's window is not on screen; isHidden tells only
    // what setRole decided.
    return !m_description->isHidden();
}

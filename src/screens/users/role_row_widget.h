#pragma once

#include "backend/schema/structs/roles_struct.h"
#include "kit/util/busy_action.h"

#include <QFrame>

class CorvaneIconButton;
class QLabel;
class TagComponentWidget;

// One role of the roles card: its name and, under it, its description when it has one; at the
// end the pencil that opens it in the editor, or for the owner's role the "Predeterminado" tag
// that says why it cannot be opened.
class RoleRowWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RoleRowWidget)

public:
    RoleRowWidget(CvAsyncAction edit, QWidget *parent = nullptr);

    void setRole(const RolesStruct &role);

    QString name() const;
    QString description() const;
    bool showsDescription() const;
    CorvaneIconButton *editButton() const { return m_edit; }
    TagComponentWidget *ownerTag() const { return m_ownerTag; }

private:
    QLabel *m_name;
    QLabel *m_description;
    CorvaneIconButton *m_edit;
    TagComponentWidget *m_ownerTag;
};

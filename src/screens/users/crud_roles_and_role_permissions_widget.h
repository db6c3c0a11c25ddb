#pragma once

#include "kit/model/corvane_model.h"
#include "screens/users/crud_roles_and_role_permissions_model.h"

#include <QCoroTask>
#include <QHash>
#include <QScrollArea>

class CorvaneSwitchListTile;
class CorvaneTextField;
class CvSession;
class QLabel;
class QPushButton;

// The role editor's fields: the name "Rol", the description, and the panel "Permisos" with the
// three groups of permission sections, each a box whose header opens or closes its switches; a
// section opened below the visible part is scrolled into view.
// The whole of it scrolls inside the dialog card, which brings the title with its BETA tag, the
// close control, "Crear Rol" or "Guardar cambios" and, when editing, "Eliminar Rol".
class CrudRolesAndRolePermissionsWidget final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudRolesAndRolePermissionsWidget)

public:
    CrudRolesAndRolePermissionsWidget(CvSession &session, std::optional<RolesStruct> role,
                                      std::optional<RolePermissionsStruct> rolePermissions,
                                      QWidget *parent = nullptr);
    ~CrudRolesAndRolePermissionsWidget() override;

    // Opens the editor, the fields in their dialog card up to 1200 wide, over the window of
    // `parent`; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, std::optional<RolesStruct> role,
                                     std::optional<RolePermissionsStruct> rolePermissions);

    CrudRolesAndRolePermissionsModel *model() const { return m_model.get(); }
    CorvaneTextField *nameField() const { return m_name; }
    // The main button: the name checked, then the model's save.
    QCoro::Task<bool> save();
    CorvaneTextField *descriptionField() const { return m_description; }
    // The header that opens or closes a section (1 to 15), and the switch of a flag's column. A
    // section's switches are made when it first opens, or when one of them is asked for here:
    // a closed section costs the dialog's opening only its header.
    QPushButton *sectionHeader(int section) const { return m_headers.value(section); }
    CorvaneSwitchListTile *switchTile(const QString &column) const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    QWidget *buildSection(QWidget *parent, int section, const QString &title);
    // The switches of a section, made the first time they are needed.
    QWidget *bodyOf(int section);
    void showSections();
    // Scrolls so that the section's box shows whole, or its top when it is taller than the view.
    void revealSection(int section);

    ModelHolder<CrudRolesAndRolePermissionsModel> m_model;
    QWidget *m_body = nullptr;
    CorvaneTextField *m_name;
    CorvaneTextField *m_description;
    QHash<int, QPushButton *> m_headers;
    QHash<int, QWidget *> m_bodies;
    QHash<int, QFrame *> m_boxes;
    QHash<int, QLabel *> m_arrows;
    QHash<QString, CorvaneSwitchListTile *> m_tiles;
};

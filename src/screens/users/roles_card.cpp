/*
 * The card lists the cached roles of the current company as keyed rows and sends both of its
 * buttons to the same editor request. A refresh filters the cache and hands the result to the row
 * list, which makes or updates rows by role id. A row's button carries just that id, so pressing
 * it looks the role up again, adds its permissions and then opens the editor; the create button
 * skips the lookup and passes neither role nor permissions.
 */
#include "screens/users/roles_card.h"

#include "app_state.h"
#include "kit/controls/keyed_row_list.h"
#include "kit/cv_button_widget.h"
#include "screens/users/crud_roles_and_role_permissions_request.h"
#include "screens/users/role_row_widget.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/tag_component_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Two empty optionals ask for a new role, filled ones for an existing role. The optionals are
// taken by value, so they live in the coroutine's own frame, but the session is a reference and
// has to outlive the wait.
QCoro::Task<> openEditor(CvSession &session, std::optional<RolesStruct> role,
                         std::optional<RolePermissionsStruct> permissions)
{
    CrudRolesAndRolePermissionsRequest request{.role = std::move(role),
                                               .rolePermissions = std::move(permissions)};
    co_await session.requests().open(request);
}

} // namespace

RolesCard::RolesCard(const SettingsCardContext &context, QWidget *parent)
    : SettingsCard(QStringLiteral("rolesCard"), Frame::common, parent), m_session(context.session),
      m_empty(new EmptyListWidget(QStringLiteral("No hay roles"), QString(), this))
{
    // The title stays centred on the card; the BETA tag stands at the line's end.
    auto *titleRow = new QHBoxLayout;
    auto *beta = new TagComponentWidget(QString(), QString(), true, this);
    beta->setObjectName(QStringLiteral("betaTag"));
    // Blank space as wide as the tag balances it on the other side: with a 40 pixel tag, the title
    // is centred between 40 pixels left and 40 right.
    titleRow->addSpacing(beta->sizeHint().width());
    auto *title = controlKit::label(this, appStyle::Text::titleLarge, appStyle::Tone::primaryText,
                                    QStringLiteral("Roles"));
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(beta, 0, Qt::AlignVCenter);
    column()->addLayout(titleRow);
    addText(QStringLiteral("En esta sección, puedes crear/editar roles y sus respectivos permisos."),
            Qt::AlignHCenter);
    column()->addWidget(controlKit::divider(this));

    auto *list = new QVBoxLayout;
    list->setSpacing(6);
    // The placeholder is the one item placed in this layout before the rows, matching the 1 passed
    // last to the row list.
    list->addWidget(m_empty);
    column()->addLayout(list);
    RolesCard *card = this;
    m_rows = std::make_unique<Rows>(
        list,
        Rows::Options{.keyOf = [](const RolesStruct &role, int) { return role.roleId(); },
                      .make =
                          [card](const RolesStruct &role, int) {
                              // The action runs later, when the pencil is pressed, so it holds a
                              // guarded pointer and the id instead of the card and a copy of the
                              // role, which could be out of date by then.
                              const QPointer<RolesCard> guard(card);
                              const QString roleId = role.roleId();
                              auto *row = new RoleRowWidget(
                                  card->opensDialog([guard, roleId] { return editById(guard, roleId); }),
                                  card);
                              row->setRole(role);
                              return row;
                          },
                      .update = [](RoleRowWidget *row, const RolesStruct &role, int) { row->setRole(role); }},
        1);

    // m_session is a reference, so this is the address of the session itself and not of something
    // inside the card; the create action does not depend on the card.
    CvSession *session = &m_session;
    m_create = controlKit::outlinedButton(this, QStringLiteral("Crear rol"), opensDialog([session] {
                                              return openEditor(*session, std::nullopt, std::nullopt);
                                          }));
    m_create->setObjectName(QStringLiteral("createRoleButton"));
    column()->addWidget(m_create);
    // This comes last because refresh uses both m_rows and m_empty.
    refresh();
}

RolesCard::~RolesCard() = default;

// The cache can hold roles of other companies, so they are filtered by company id. The list and
// editById share this filter, so a role that has left the current company can no longer be opened
// from an old row.
QList<RolesStruct> RolesCard::shownRoles(const CvSession &session)
{
    const CvAppState &state = session.appState();
    const QString company = state.currentCompany().company().companyId();
    QList<RolesStruct> roles;
    for (const RolesStruct &role : state.cacheManager().roles())
        if (role.companyId() == company)
            roles << role;
    return roles;
}

void RolesCard::refresh()
{
    const QList<RolesStruct> roles = shownRoles(m_session);
    m_rows->setRecords(roles);
    m_empty->setVisible(roles.isEmpty());
}

QList<RoleRowWidget *> RolesCard::rows() const
{
    return m_rows->rows();
}

// Static, with a guarded pointer, so that it can be called when the card is already gone. If the
// role has left the cache since the row was drawn, the loop finds nothing and no editor opens.
QCoro::Task<> RolesCard::editById(QPointer<RolesCard> card, QString roleId)
{
    if (!card)
        co_return;
    // The role as the cache has it now.
    for (const RolesStruct &role : shownRoles(card->m_session))
        if (role.roleId() == roleId) {
            // The card may be destroyed while the editor is open, so nothing of it is used after
            // this wait.
            co_await card->edit(role);
            co_return;
        }
}

QCoro::Task<> RolesCard::edit(RolesStruct role)
{
    // The role's first permission record in the cache. A role without one opens with every
    // flag off, so that it can still be given its permissions or be deleted.
    std::optional<RolePermissionsStruct> permissions;
    for (const RolePermissionsStruct &record : m_session.appState().cacheManager().rolePermissions())
        if (record.roleId() == role.roleId()) {
            permissions = record;
            break;
        }
    if (!permissions) {
        RolePermissionsStruct none;
        none.setRoleId(role.roleId());
        permissions = none;
    }
    // The role is moved only here, after its id has served the search and the blank record.
    co_await openEditor(m_session, std::move(role), std::move(permissions));
}

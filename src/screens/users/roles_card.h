#pragma once

#include "backend/schema/structs/roles_struct.h"
#include "ui/shared/settings_card.h"

#include <QCoroTask>
#include <QPointer>

#include <memory>

class CvButtonWidget;
class CvSession;
class EmptyListWidget;
class RoleRowWidget;
template <typename Record, typename Row> class KeyedRowList;

// "Roles": the current company's roles from the cache, each with its description, and the only
// way into the role editor: a role's pencil opens it on that role and its permissions, "Crear
// rol" opens it empty. The owner's role has no pencil but the "Predeterminado" tag, since it can
// be neither changed nor deleted. The list follows the cache, which the editor reads again before
// it closes.
class RolesCard final : public SettingsCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RolesCard)

public:
    explicit RolesCard(const SettingsCardContext &context, QWidget *parent = nullptr);
    ~RolesCard() override;

    void refresh() override;

    // The rows shown, in order.
    QList<RoleRowWidget *> rows() const;
    EmptyListWidget *placeholder() const { return m_empty; }
    CvButtonWidget *createButton() const { return m_create; }

    // The current company's roles in the cache's order.
    static QList<RolesStruct> shownRoles(const CvSession &session);

private:
    using Rows = KeyedRowList<RolesStruct, RoleRowWidget>;

    static QCoro::Task<> editById(QPointer<RolesCard> card, QString roleId);
    QCoro::Task<> edit(RolesStruct role);

    CvSession &m_session;
    EmptyListWidget *m_empty;
    std::unique_ptr<Rows> m_rows;
    CvButtonWidget *m_create;
};

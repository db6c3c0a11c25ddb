#include "screens/settings/settings_model.h"

#include "actions/cache_actions.h"
#include "actions/error_actions.h"
#include "actions/role_actions.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

#include <QPointer>

namespace {
// Names, while it lives, the selected branch this device is deleting, in the book of its session
// while that lives: the deletion's frame may end after the session has gone.
class BranchDeleting
{
public:
    BranchDeleting(CvSession &session, const QString &branchId)
        : m_session(branchId.isEmpty() ? nullptr : &session)
    {
        if (m_session)
            m_session->syncBook().deletingBranch = branchId;
    }
    ~BranchDeleting()
    {
        if (m_session)
            m_session->syncBook().deletingBranch.clear();
    }
    Q_DISABLE_COPY_MOVE(BranchDeleting)

private:
    QPointer<CvSession> m_session;
};
} // namespace

SettingsModel::SettingsModel(CvSession &session, QObject *parent)
    : SettingsPageModel(parent), m_session(session)
{
}

SettingsModel::~SettingsModel() = default;

int SettingsModel::columnCount(int windowWidth)
{
    return windowWidth < 479 ? 1 : 2;
}

bool SettingsModel::needsBottomSpace(int windowWidth)
{
    return windowWidth < 767;
}

DangerZoneTexts SettingsModel::dangerZoneTexts(DangerZoneAction action)
{
    switch (action) {
    case DangerZoneAction::deleteSales:
        return {
            QStringLiteral("Eliminar ventas"),
            QStringLiteral("Se eliminará todos los datos asociados a las ventas de la sucursal actual y no "
                           "se podrán recuperar."),
            QStringLiteral("Eliminar ventas")};
    case DangerZoneAction::deleteMenu:
        return {QStringLiteral("Eliminar menú"),
                QStringLiteral("Se eliminará todos los datos asociados al menú de la sucursal actual y no se "
                               "podrán recuperar."),
                QStringLiteral("Eliminar menú")};
    case DangerZoneAction::deleteBranch:
        return {QStringLiteral("Eliminar sucursal"),
                QStringLiteral("Se eliminará todos los datos asociados de la sucursal actual y no se podrán "
                               "recuperar."),
                QStringLiteral("Eliminar sucursal")};
    case DangerZoneAction::resetCompany:
        return {QStringLiteral("Restablecer valores"),
                QStringLiteral("Se restablecerán los valores de todos los datos asociados de la empresa y no "
                               "se podrán recuperar."),
                QStringLiteral("Restablecer valores")};
    }
    return {};
}

QCoro::Task<> SettingsModel::runDangerZoneAction(DangerZoneAction action)
{
    // The sequence goes on when the page closes meanwhile: it works on the session, and writes
    // to the model only while the model lives.
    QPointer<SettingsModel> self(this);
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    CvAppState &state = session.appState();
    const DangerZoneTexts texts = dangerZoneTexts(action);

    const bool confirmed =
        co_await session.prompts().confirmSecureDelete(texts.title, texts.message, texts.phrase);
    if (self)
        emit self->changed();
    if (!confirmed || !alive) {
        if (self)
            emit self->changed();
        co_return;
    }

    const CurrentCompanyStruct current = state.currentCompany();
    // Deleting the selected branch (or every branch): from the request until the new selection
    // is made, the selection names a branch that may be gone already.
    const bool deletesSelection =
        action == DangerZoneAction::deleteBranch || action == DangerZoneAction::resetCompany;
    const BranchDeleting deleting(session, deletesSelection ? current.branch().branchId() : QString());
    PostDeleteDataCall::Args args;
    args.pTypeDelete = qint64(action);
    if (action == DangerZoneAction::resetCompany)
        args.pCompanyId = current.company().companyId();
    else
        args.pBranchId = current.branch().branchId();
    const ApiCallResponse response =
        co_await CompanySettingsGroup::postDeleteDataCall.call(session.api(), args);
    if (!alive)
        co_return;

    if (!response.succeeded()) {
        co_await checkApiError(session, response);
    } else if (action == DangerZoneAction::deleteSales) {
        co_await toastNotification(session);
    } else if (action == DangerZoneAction::deleteMenu) {
        co_await cacheManager(session);
        if (alive)
            co_await toastNotification(session);
    } else {
        // The branch (or every branch) the selection named is gone: choose again, then start the
        // device's preferences afresh, since the defaults they name went with the branch.
        const QString token = co_await session.auth().validAccessToken();
        if (!alive)
            co_return;
        co_await getUserRoles(session, token, session.currentUserUid());
        if (!alive)
            co_return;
        state.deleteUserPreferences();
        state.setUserPreferences(CvAppState::initialUserPreferences());
        if (self)
            emit self->changed();
        co_await cacheManager(session);
        if (alive)
            co_await toastNotification(session);
    }
    if (self)
        emit self->changed();
}

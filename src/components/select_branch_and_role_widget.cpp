/*
 * Fills three drop-downs from the cached lists and writes each choice back to the session's app
 * state. A company or branch choice replaces the current selection at once through
 * startSelectionWith; a role choice waits for updateCurrentCompany, then opens the home page and
 * emits roleChosen. The app state's changed signal leads back to refresh, which refills all three
 * boxes. The options offered follow the session's current selection, while the marked row follows
 * the model's controllers, so each choice sets its controller before it changes the session.
 */
#include "components/select_branch_and_role_widget.h"

#include "actions/role_actions.h"
#include "app_state.h"
#include "components/select_branch_and_role_model.h"
#include "corvane/theme/app_style.h"
#include "session/cv_session.h"
#include "session/page_request.h"
#include "session/screen_requests.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QComboBox *dropDown(QWidget *parent, const QString &name, const QString &hint)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    // Shown while no row is current, the state in which fill leaves a box whose value matches no
    // option.
    box->setPlaceholderText(hint);
    box->setMinimumHeight(44);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

// The cached row whose id is `id`, or none.
template <class Row, class Id>
std::optional<Row> rowWithId(const QList<Row> &rows, Id (Row::*idOf)() const, const QString &id)
{
    // The first match wins and is returned as a copy, so it does not depend on the list
    // afterwards.
    for (const Row &row : rows)
        if ((row.*idOf)() == id)
            return row;
    return std::nullopt;
}

} // namespace

SelectBranchAndRoleWidget::SelectBranchAndRoleWidget(CvSession &session, SelectBranchAndRoleModel *model,
                                                     QWidget *parent)
    : QWidget(parent), m_session(session),
      m_model(std::make_unique<ModelHolder<SelectBranchAndRoleModel>>(this, model, session))
{
    setObjectName(QStringLiteral("SelectBranchAndRoleWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto addLabelled = [&](const QString &label, QComboBox *box) {
        auto *caption = new QLabel(label, this);
        appStyle::setText(caption, appStyle::Text::bodyMedium);
        appStyle::setWeight(caption, 500);
        caption->setBuddy(box);
        // Drops the trailing colon for screen readers: "Empresa:" is announced as "Empresa".
        box->setAccessibleName(label.chopped(1));
        column->addWidget(caption);
        column->addWidget(box);
        column->addSpacing(8);
    };
    m_company = dropDown(this, QStringLiteral("companyDropDown"), QStringLiteral("Seleccione una empresa"));
    m_branch = dropDown(this, QStringLiteral("branchDropDown"), QStringLiteral("Seleccione una sucursal"));
    m_role = dropDown(this, QStringLiteral("roleDropDown"), QStringLiteral("Seleccione un rol"));
    addLabelled(QStringLiteral("Empresa:"), m_company);
    addLabelled(QStringLiteral("Sucursal:"), m_branch);
    addLabelled(QStringLiteral("Rol:"), m_role);

    auto onActivated = [this](QComboBox *box, auto choose) {
        // activated comes from the user only, but also when the row already shown is picked again;
        // the choose methods turn such repeats away. The row's item data is the id, its text only
        // the label.
        connect(box, &QComboBox::activated, this, [this, box, choose](int index) {
            if (m_filling || index < 0)
                return;
            (this->*choose)(box->itemData(index).toString());
        });
    };
    onActivated(m_company, &SelectBranchAndRoleWidget::chooseCompany);
    onActivated(m_branch, &SelectBranchAndRoleWidget::chooseBranch);
    onActivated(m_role, &SelectBranchAndRoleWidget::chooseRole);

    connect(&m_session.appState(), &CvAppState::changed, this, &SelectBranchAndRoleWidget::refresh);
    // The first filling; from here on the changed signal triggers it.
    refresh();
}

// Defined here because the header only forward-declares ModelHolder, and the unique_ptr needs the
// complete type to delete it.
SelectBranchAndRoleWidget::~SelectBranchAndRoleWidget() = default;

SelectBranchAndRoleModel *SelectBranchAndRoleWidget::model() const
{
    return m_model->get();
}

SelectBranchAndRoleWidget::Options SelectBranchAndRoleWidget::companyOptions() const
{
    Options options;
    for (const CompaniesStruct &company : m_session.appState().cacheManager().companies())
        options.append({company.companyId(), company.companyName()});
    return options;
}

SelectBranchAndRoleWidget::Options SelectBranchAndRoleWidget::branchOptions() const
{
    const CvAppState &state = m_session.appState();
    const QString companyId = state.currentCompany().company().companyId();
    Options options;
    // With company c1 current, branch b1 of c1 is offered and b2 of c2 is not.
    for (const BranchesStruct &branch : state.cacheManager().branches())
        if (branch.companyId() == companyId)
            options.append({branch.branchId(), branch.branchName()});
    return options;
}

SelectBranchAndRoleWidget::Options SelectBranchAndRoleWidget::roleOptions() const
{
    // Each of the user's roles in the current branch, named after its role; a user role whose
    // role is not cached is not offered.
    const CvAppState &state = m_session.appState();
    // The value offered is the user role's id, not the role's, since chooseRole looks the choice
    // up by that id. With branch b1 current, user role u1 (branch b1, role r1) is listed under
    // r1's name, while u2 (branch b2, role r1) is skipped.
    const QString branchId = state.currentCompany().branch().branchId();
    const QList<RolesStruct> roles = state.cacheManager().roles();
    Options options;
    for (const UserRolesStruct &userRole : state.cacheManager().myUserRoles()) {
        if (userRole.branchId() != branchId)
            continue;
        for (const RolesStruct &role : roles) {
            if (role.roleId() == userRole.roleId()) {
                options.append({userRole.userRoleId(), role.roleName()});
                // One match is enough; a role cached twice must not list the user role twice.
                break;
            }
        }
    }
    return options;
}

void SelectBranchAndRoleWidget::fill(QComboBox *box, const Options &options, const QString &value,
                                     bool missing)
{
    box->clear();
    int current = -1;
    for (const auto &[optionValue, label] : options) {
        // count() is read before the row is added, so it is the index the row is about to get: for
        // b1, b2, b3 and value b2 it is 1. Of equal values the first is marked.
        if (current < 0 && optionValue == value)
            current = box->count();
        box->addItem(label, optionValue);
    }
    // Set even when it is -1, because a combo box can make its first added row current by itself.
    box->setCurrentIndex(current);
    // A choice still to make is marked in the theme's error colour.
    box->setProperty("missing", missing);
    appStyle::setFieldError(box, missing);
}

void SelectBranchAndRoleWidget::refresh()
{
    SelectBranchAndRoleModel *model = m_model->get();
    // Without a model, or once its controllers are disposed, there is no value to mark and the
    // boxes stay as they are.
    if (!model || !model->companyValueController)
        return;
    const CurrentCompanyStruct &current = m_session.appState().currentCompany();
    // Keeps the activated handlers from taking anything that happens during the refill for a
    // choice by the user.
    m_filling = true;
    fill(m_company, companyOptions(), model->companyValueController->value(),
         current.company().companyId().isEmpty());
    fill(m_branch, branchOptions(), model->branchValueController->value(),
         current.branch().branchId().isEmpty());
    fill(m_role, roleOptions(), model->roleValueController->value(),
         current.userRole().userRoleId().isEmpty());
    m_filling = false;
}

// A new company or branch starts the selection over: what was chosen below it no longer holds.
void SelectBranchAndRoleWidget::startSelectionWith(CurrentCompanyStruct selection)
{
    m_session.appState().setCurrentCompany(std::move(selection));
    refresh();
}

QCoro::Task<> SelectBranchAndRoleWidget::chooseCompany(QString companyId)
{
    SelectBranchAndRoleModel *model = m_model->get();
    // Picking the same company again must not throw away the branch and role chosen under it.
    if (model->companyValueController->value() == companyId)
        co_return;
    model->companyValueController->setValue(companyId);
    const CacheManagerStruct &cache = m_session.appState().cacheManager();
    CurrentCompanyStruct selection;
    selection.setCompany(rowWithId(cache.companies(), &CompaniesStruct::companyId, companyId));
    startSelectionWith(std::move(selection));
}

QCoro::Task<> SelectBranchAndRoleWidget::chooseBranch(QString branchId)
{
    SelectBranchAndRoleModel *model = m_model->get();
    if (model->branchValueController->value() == branchId)
        co_return;
    model->branchValueController->setValue(branchId);
    const CacheManagerStruct &cache = m_session.appState().cacheManager();
    const QString companyId = model->companyValueController->value();
    // Only company and branch are put into the new selection, so the role held before is dropped.
    // The company row is looked up again by the controller's id.
    CurrentCompanyStruct selection;
    selection.setCompany(rowWithId(cache.companies(), &CompaniesStruct::companyId, companyId));
    selection.setBranch(rowWithId(cache.branches(), &BranchesStruct::branchId, branchId));
    startSelectionWith(std::move(selection));
}

QCoro::Task<> SelectBranchAndRoleWidget::chooseRole(QString userRoleId)
{
    QPointer<SelectBranchAndRoleWidget> self(this);
    SelectBranchAndRoleModel *model = m_model->get();
    if (model->roleValueController->value() == userRoleId)
        co_return;
    model->roleValueController->setValue(userRoleId);
    // Copied before the first wait, so the role announced at the end is the one picked here even
    // if the cache changes meanwhile.
    const std::optional<UserRolesStruct> chosen = rowWithId(m_session.appState().cacheManager().myUserRoles(),
                                                            &UserRolesStruct::userRoleId, userRoleId);
    // Awaited before the home page is requested, so that page opens after the role update has
    // finished.
    co_await updateCurrentCompany(m_session, chosen);
    // A sector or cash register picked under the previous role may not exist under this one.
    m_session.appState().updateUserPreferencesStruct([](UserPreferencesStruct &preferences) {
        preferences.setOrdersDropdownSector(std::nullopt);
        preferences.setDefaultCashRegisterId(std::nullopt);
    });
    if (!self)
        co_return;
    refresh();
    // The home page opens before anyone hears of the choice: the sign-in sequence waiting for
    // it then finds its page gone and opens no second one.
    GoToPageRequest home{.name = QStringLiteral("Home")};
    co_await m_session.requests().open(home);
    // Opening the home page can destroy this widget, and self is then null. Nothing is announced
    // either when the id had no cached user role.
    if (self && chosen)
        emit roleChosen(*chosen);
}

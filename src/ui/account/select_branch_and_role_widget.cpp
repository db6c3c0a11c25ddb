/*
 * Shows three dependent drop-downs and turns a choice in them into the session's current company,
 * branch and role. A choice made by hand reaches an apply… method through the drop-down's
 * callback, while the choose… calls set the controller themselves with m_choosing raised and then
 * await the same method. Each apply… method first asks about unsaved input, then writes a new
 * selection to the session state, and refresh() rebuilds the options and the missing marks from
 * that state. The controllers hold what the drop-downs show and the session holds what is in
 * effect, so a refused change copies the session's values back into the controllers. Since these
 * methods are coroutines, the widget may be gone after any wait, which is why QPointer guards are
 * tested before members are used again.
 */
#include "ui/account/select_branch_and_role_widget.h"

#include "actions/role_actions.h"
#include "app_state.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/cv_unsaved_input.h"
#include "kit/theme/app_style.h"
#include "kit/util/busy_action.h"
#include "session/cv_session.h"
#include "session/page_request.h"
#include "session/route_names.h"
#include "session/screen_requests.h"
#include "ui/account/select_branch_and_role_model.h"
#include "ui/shared/form_kit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {
// The cached row whose id is `id`, or none.
template <class Row, class Id>
std::optional<Row> rowWithId(const QList<Row> &rows, Id (Row::*idOf)() const, const QString &id)
{
    // The first match wins and is returned as a copy, so the result stays valid when the cached
    // list changes later. An id found in no row, such as the empty one passed for a cleared
    // drop-down, normally ends in an empty optional.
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
    SelectBranchAndRoleModel *chosen = m_model->get();
    // The helper below captures the constructor's locals by reference and must not outlive it. The
    // callback it hands to each drop-down does outlive it, so that one captures only `this` and a
    // copy of `apply`.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // A drop-down's notice of its new value runs the choice, unless a choose… call made it.
    auto dropDown = [&](const QString &label, const QString &name, const QString &hint,
                        FormFieldController<std::optional<QString>> *controller, auto apply) {
        CorvaneDropDown *box = formKit::dropDown(this, controller, {}, {}, hint,
                                                 [this, apply](const std::optional<QString> &value) {
                                                     if (!m_choosing)
                                                         apply(value.value_or(QString()));
                                                 });
        box->setObjectName(name + QStringLiteral("Box"));
        auto *inner = box->findChild<QComboBox *>();
        inner->setObjectName(name);
        // The accessible name is the caption without its colon: "Empresa:" becomes "Empresa".
        inner->setAccessibleName(label.chopped(1));
        auto *caption = new QLabel(label, this);
        appStyle::setText(caption, appStyle::Text::bodyMedium);
        appStyle::setWeight(caption, 500);
        caption->setBuddy(inner);
        column->addWidget(caption);
        column->addWidget(box);
        column->addSpacing(8);
        return box;
    };
    m_companyBox = dropDown(QStringLiteral("Empresa:"), QStringLiteral("companyDropDown"),
                            QStringLiteral("Seleccione una empresa"), chosen->companyValueController,
                            [this](const QString &id) { startDetached(applyCompany(id), "Company choice"); });
    m_branchBox = dropDown(QStringLiteral("Sucursal:"), QStringLiteral("branchDropDown"),
                           QStringLiteral("Seleccione una sucursal"), chosen->branchValueController,
                           [this](const QString &id) { startDetached(applyBranch(id), "Branch choice"); });
    m_roleBox = dropDown(QStringLiteral("Rol:"), QStringLiteral("roleDropDown"),
                         QStringLiteral("Seleccione un rol"), chosen->roleValueController,
                         [this](const QString &id) { startDetached(applyRole(id), "Role choice"); });
    // The inner boxes are looked up once here for the accessors and the event filter.
    // eventFilter() compares against m_role, so m_role is set before the filter is installed.
    m_company = m_companyBox->findChild<QComboBox *>();
    m_branch = m_branchBox->findChild<QComboBox *>();
    m_role = m_roleBox->findChild<QComboBox *>();
    m_role->installEventFilter(this);

    // refresh() fills all three drop-downs, so it is connected and first called only after they
    // exist. From then on a change of the app state made elsewhere also updates the options and
    // marks.
    connect(&m_session.appState(), &CvAppState::changed, this, &SelectBranchAndRoleWidget::refresh);
    refresh();
}

// Defined here because the header only forward-declares ModelHolder, and the unique_ptr needs the
// complete type to destroy it.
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

// Filters by the company in the session, not by the one the drop-down shows. While a company
// choice still waits for the unsaved-input question, the branches offered are therefore those of
// the old company.
SelectBranchAndRoleWidget::Options SelectBranchAndRoleWidget::branchOptions() const
{
    const CvAppState &state = m_session.appState();
    const QString companyId = state.currentCompany().company().companyId();
    Options options;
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
    // With no branch chosen this id is empty, so only user roles that themselves have an empty
    // branch id could match.
    const QString branchId = state.currentCompany().branch().branchId();
    const QList<RolesStruct> roles = state.cacheManager().roles();
    Options options;
    for (const UserRolesStruct &userRole : state.cacheManager().myUserRoles()) {
        if (userRole.branchId() != branchId)
            continue;
        for (const RolesStruct &role : roles) {
            if (role.roleId() == userRole.roleId()) {
                // The option's value is the id of the user role, not of the role. applyRole()
                // looks the row up by that same id, so the two must stay in step.
                options.append({userRole.userRoleId(), role.roleName()});
                // One option per user role is enough, even if the cached roles repeat an id.
                break;
            }
        }
    }
    return options;
}

void SelectBranchAndRoleWidget::fill(CorvaneDropDown *box, const Options &options, bool missing)
{
    // The first of each pair becomes the choice's value and the second its label.
    box->setChoices(choicesOf(options, &QPair<QString, QString>::first, &QPair<QString, QString>::second));
    // A choice still to make is marked in the theme's error colour; the choice box inside tells
    // whoever reads it.
    box->setRequiredMissing(missing);
    box->findChild<QComboBox *>()->setProperty("missing", missing);
}

void SelectBranchAndRoleWidget::refresh()
{
    if (!m_model->get())
        return;
    // The marks follow the session's selection, level by level. After a new company is applied,
    // its id is set while the branch and user role are empty, so the company is unmarked and the
    // other two are marked.
    const CurrentCompanyStruct &current = m_session.appState().currentCompany();
    fill(m_companyBox, companyOptions(), current.company().companyId().isEmpty());
    fill(m_branchBox, branchOptions(), current.branch().branchId().isEmpty());
    fill(m_roleBox, roleOptions(), current.userRole().userRoleId().isEmpty());
}

// Tests that each drop-down has a value; it does not compare the three with the session's
// selection.
bool SelectBranchAndRoleWidget::choiceComplete() const
{
    return m_companyBox->currentValue() && m_branchBox->currentValue() && m_roleBox->currentValue();
}

bool SelectBranchAndRoleWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A role choice leaves for the home page: the arrows open the list of roles to pick from
    // instead of taking the next one at once.
    if (watched == m_role && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // An arrow pressed with a modifier, such as Alt+Down, is left to the choice box itself.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::NoModifier) {
            m_roleBox->openMenu();
            // The key press is consumed here; passed on, it would also move the choice box to its
            // next role.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A new company or branch starts the selection over: what was chosen below it no longer holds.
void SelectBranchAndRoleWidget::startSelectionWith(CurrentCompanyStruct selection)
{
    // The whole selection is replaced, so the parts the caller left unset are cleared with it.
    // With company A, branch 1 and a role in effect, applying branch 2 leaves company A, branch 2
    // and no role.
    m_session.appState().setCurrentCompany(std::move(selection));
    refresh();
}

// Does nothing when the value is already held. Otherwise it sets the value and completes once the
// choice has been applied or refused, whereas a choice made by hand runs detached.
QCoro::Task<> SelectBranchAndRoleWidget::chooseCompany(QString companyId)
{
    FormFieldController<std::optional<QString>> *held = m_model->get()->companyValueController;
    if (held->value() == companyId)
        co_return;
    {
        // The flag is raised only around setValue() and drops before the wait below. Held across
        // the wait, it would make the drop-downs ignore choices the user makes in the meantime.
        const QScopedValueRollback quiet(m_choosing, true);
        held->setValue(companyId);
    }
    co_await applyCompany(companyId);
}

QCoro::Task<> SelectBranchAndRoleWidget::chooseBranch(QString branchId)
{
    FormFieldController<std::optional<QString>> *held = m_model->get()->branchValueController;
    if (held->value() == branchId)
        co_return;
    {
        const QScopedValueRollback quiet(m_choosing, true);
        held->setValue(branchId);
    }
    co_await applyBranch(branchId);
}

// Takes the id of a user role, as offered by roleOptions(), and not the id of the role behind it.
QCoro::Task<> SelectBranchAndRoleWidget::chooseRole(QString userRoleId)
{
    FormFieldController<std::optional<QString>> *held = m_model->get()->roleValueController;
    if (held->value() == userRoleId)
        co_return;
    {
        const QScopedValueRollback quiet(m_choosing, true);
        held->setValue(userRoleId);
    }
    co_await applyRole(userRoleId);
}

// Calls applyRole() directly because chooseRole() returns at once for a value already held. An
// incomplete selection does nothing.
QCoro::Task<> SelectBranchAndRoleWidget::continueWithShownRole()
{
    const std::optional<QString> shown = m_roleBox->currentValue();
    if (!choiceComplete() || !shown)
        co_return;
    co_await applyRole(*shown);
}

QCoro::Task<bool> SelectBranchAndRoleWidget::mayChangeSelection()
{
    // The widget can be destroyed while the question is open. The answer is still returned in that
    // case, but the drop-downs are put back only if the widget remains.
    const QPointer<SelectBranchAndRoleWidget> self(this);
    const bool may = co_await CvUnsavedInput::mayDiscardIn(window());
    if (!may && self)
        showCurrentSelection();
    co_return may;
}

void SelectBranchAndRoleWidget::showCurrentSelection()
{
    const CurrentCompanyStruct &current = m_session.appState().currentCompany();
    SelectBranchAndRoleModel *shown = m_model->get();
    {
        // Without the flag each setValue() here could run a choice of its own, and with it the
        // question the user has just refused.
        const QScopedValueRollback quiet(m_choosing, true);
        shown->companyValueController->setValue(current.company().companyId());
        shown->branchValueController->setValue(current.branch().branchId());
        shown->roleValueController->setValue(current.userRole().userRoleId());
    }
    refresh();
}

QCoro::Task<> SelectBranchAndRoleWidget::applyCompany(QString companyId)
{
    const QPointer<SelectBranchAndRoleWidget> self(this);
    // The wait comes first in the condition, so `self` is tested after it. Nothing may touch a
    // member before that test.
    if (!co_await mayChangeSelection() || !self)
        co_return;
    // The cache is read after the wait, so the row comes from the lists as they are now and not as
    // they were when the choice was made.
    const CacheManagerStruct &cache = m_session.appState().cacheManager();
    CurrentCompanyStruct selection;
    selection.setCompany(rowWithId(cache.companies(), &CompaniesStruct::companyId, companyId));
    startSelectionWith(std::move(selection));
}

QCoro::Task<> SelectBranchAndRoleWidget::applyBranch(QString branchId)
{
    const QPointer<SelectBranchAndRoleWidget> self(this);
    if (!co_await mayChangeSelection() || !self)
        co_return;
    const CacheManagerStruct &cache = m_session.appState().cacheManager();
    // The company comes from the drop-down's controller and is looked up again in the cache,
    // because the selection is built anew instead of being edited in place. The user role is left
    // unset, so it has to be chosen again.
    const QString companyId = m_model->get()->companyValueController->value().value_or(QString());
    CurrentCompanyStruct selection;
    selection.setCompany(rowWithId(cache.companies(), &CompaniesStruct::companyId, companyId));
    selection.setBranch(rowWithId(cache.branches(), &BranchesStruct::branchId, branchId));
    startSelectionWith(std::move(selection));
}

// Runs in a fixed order: ask, update the session, clear the preferences tied to the role, open the
// home page, announce the role. Two lifetimes are followed, the session's for the first steps and
// the widget's for the last ones.
QCoro::Task<> SelectBranchAndRoleWidget::applyRole(QString userRoleId)
{
    QPointer<SelectBranchAndRoleWidget> self(this);
    // The choice is the session's: it is made whether or not this view stays.
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    // The pages of the role left go: what their views hold unsaved is asked about first.
    if (!co_await mayChangeSelection() || !alive)
        co_return;
    // Copied out of the cache before the next wait, so the row announced at the end is the one
    // passed to updateCurrentCompany().
    const std::optional<UserRolesStruct> chosen =
        rowWithId(session.appState().cacheManager().myUserRoles(), &UserRolesStruct::userRoleId, userRoleId);
    co_await updateCurrentCompany(session, chosen);
    if (!alive)
        co_return;
    // A sector or cash register picked under the previous role may not exist under this one.
    session.appState().updateUserPreferencesStruct([](UserPreferencesStruct &preferences) {
        preferences.setOrdersDropdownSector(std::nullopt);
        preferences.setDefaultCashRegisterId(std::nullopt);
    });
    // What follows uses members, so it runs only while the view remains; the session has its new
    // role by now either way.
    if (!self)
        co_return;
    refresh();
    // The home page opens before anyone hears of the choice: the sign-in sequence waiting for
    // it then finds its page gone and opens no second one.
    GoToPageRequest home{.name = routeNames::home};
    co_await m_session.requests().open(home);
    // Tested again because this view may have been destroyed while the home page opened. A choice
    // that matched no cached user role is not announced.
    if (self && chosen)
        emit roleChosen(*chosen);
}

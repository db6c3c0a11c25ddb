#include "initial_config_widget.h"

#include "corvane/cv_button_widget.h"
#include "corvane/theme/corvane_theme.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

template <class R, class Key> const R *findBy(const QList<R> &rows, Key key, const QString &id)
{
    for (const R &row : rows)
        if ((row.*key)() == id)
            return &row;
    return nullptr;
}

QString describe(const CacheManagerStruct &cache, const UserRolesStruct &userRole)
{
    const auto *role = findBy(cache.roles(), &RolesStruct::roleId, userRole.roleId());
    const auto *branch = findBy(cache.branches(), &BranchesStruct::branchId, userRole.branchId());
    const auto *company =
        branch ? findBy(cache.companies(), &CompaniesStruct::companyId, branch->companyId()) : nullptr;
    QStringList parts;
    parts << (role ? role->roleName() : userRole.roleId());
    parts << (branch ? branch->branchName() : userRole.branchId());
    if (company)
        parts << company->companyName();
    return parts.join(QStringLiteral(" · "));
}

} // namespace

InitialConfigWidget::InitialConfigWidget(const CacheManagerStruct &cache, QWidget *parent)
    : QFrame(parent), m_userRoles(cache.myUserRoles())
{
    setObjectName(QStringLiteral("initialConfig"));
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    setStyleSheet(QStringLiteral("#initialConfig { background: %1; border-radius: 12px; }")
                      .arg(theme.secondaryBackground().name()));
    setMinimumWidth(420);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Elige empresa, sucursal y rol"), this);
    title->setStyleSheet(theme.headlineSmall().styleSheet());
    layout->addWidget(title);

    m_list = new QListWidget(this);
    for (const UserRolesStruct &userRole : m_userRoles)
        m_list->addItem(describe(cache, userRole));
    layout->addWidget(m_list);

    CvButtonOptions options;
    m_confirm = new CvButtonWidget(
        QStringLiteral("Confirmar"), std::nullopt,
        [this]() -> QCoro::Task<> {
            confirm();
            co_return;
        },
        options, this);
    m_confirm->setEnabled(false);
    layout->addWidget(m_confirm);

    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { m_confirm->setEnabled(row >= 0); });
}

bool InitialConfigWidget::selectRow(int index)
{
    if (index < 0 || index >= m_userRoles.size())
        return false;
    m_list->setCurrentRow(index);
    return true;
}

bool InitialConfigWidget::confirm()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_userRoles.size())
        return false;
    emit chosen(m_userRoles.at(row));
    return true;
}

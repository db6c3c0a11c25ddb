/*
 * Lists the company's branches on a settings card, with a spinner until they are loaded and a
 * button to create one. The card's model holds the records and signals each change; redraw then
 * passes them to the row list. Editing and creating both go through openBranch, which sends a
 * request through the session and waits for it.
 */
#include "screens/branch_setup/branches_card.h"

#include "kit/cv_button_widget.h"
#include "kit/cv_progress_indicator.h"
#include "screens/branch_setup/crud_branch_request.h"
#include "screens/branch_setup/setup_row_list.h"
#include "screens/branch_setup/setup_row_widget.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/settings_page_model.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// The branch is taken by value so that the coroutine keeps its own copy while suspended. The
// session is only a reference and must outlive the task.
QCoro::Task<> openBranch(CvSession &session, std::optional<BranchesStruct> branch)
{
    CrudBranchRequest request{.branch = std::move(branch)};
    co_await session.requests().open(request);
}

void showBranch(SetupRowWidget *row, const BranchesStruct &branch)
{
    row->setTitle(QStringLiteral(" - ") + branch.branchName(), QString::number(branch.branchNumber()));
    // A missing address or phone number goes in as an empty text, so the address keeps the first
    // place and the phone number the second.
    row->setLines(
        {branch.address().isEmpty() ? QString() : QStringLiteral("Dirección: ") + branch.address(),
         branch.phoneNumber().isEmpty() ? QString() : QStringLiteral("Teléfono: ") + branch.phoneNumber()});
}

} // namespace

BranchesCard::BranchesCard(const SettingsCardContext &context, QWidget *parent)
    : SettingsCard(QStringLiteral("branchesCard"), Frame::common, parent), m_session(context.session),
      m_settings(&context.model), m_model(this, nullptr, context.session),
      m_spinner(new CvProgressIndicator(50, std::nullopt, this))
{
    addTitle(QStringLiteral("Sucursales"));
    addText(QStringLiteral("Esta es la lista de sucursales de esta empresa."), Qt::AlignHCenter);
    column()->addWidget(controlKit::divider(this));

    auto *list = new QVBoxLayout;
    list->setSpacing(6);
    m_spinner->setFixedSize(50, 50);
    list->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column()->addLayout(list);
    CvSession *session = &m_session;
    // The row list's callback may run once the model is gone; the guarded pointer then reads null
    // and the callback gives an empty list.
    const QPointer<BranchesCardModel> model(m_model.get());
    // A row's pencil opens the branch as last read.
    m_rows = setupRowList::make<BranchesStruct>(
        list, m_session, this,
        {.keyOf = [](const BranchesStruct &branch) { return branch.branchId(); },
         .cached = [model](CvSession &) { return model ? model->branches() : QList<BranchesStruct>(); },
         .open = [](CvSession &on,
                    std::optional<BranchesStruct> branch) { return openBranch(on, std::move(branch)); },
         .show = showBranch,
         .lockedTooltip = QString()},
        1);

    m_create = controlKit::outlinedButton(this, QStringLiteral("Crear sucursal"), [this, session] {
        // No branch in the request means a new one. The rows are fetched through a callback, so
        // they are read when asked for rather than when the button is built.
        return setupRowList::createThenFocus(
            this, [session] { return openBranch(*session, std::nullopt); }, [this] { return rows(); });
    });
    m_create->setObjectName(QStringLiteral("createBranchButton"));
    column()->addWidget(m_create);

    // Connected only after the row list exists, since redraw uses it. The direct call shows the
    // model's present state without waiting for a first signal.
    connect(m_model.get(), &BranchesCardModel::changed, this, &BranchesCard::redraw);
    redraw();
}

BranchesCard::~BranchesCard() = default;

void BranchesCard::refresh()
{
    // Without a settings model the card reloads unconditionally, as it does when the page isn't
    // arriving.
    if (m_settings && m_settings->arriving())
        m_model->reloadUnlessAsked();
    else
        m_model->reload();
}

void BranchesCard::readLists()
{
    m_model->reload();
}

void BranchesCard::redraw()
{
    m_spinner->setVisible(!m_model->loaded());
    m_rows->setRecords(m_model->branches());
}

QList<SetupRowWidget *> BranchesCard::rows() const
{
    return m_rows->rows();
}

bool BranchesCard::showsSpinner() const
{
    // Asks for the spinner's own hidden flag, because isVisible would also be false whenever the
    // card or its page isn't on screen.
    return !m_spinner->isHidden();
}

/*
 * Fills a settings card with the sectors of the current branch and a button to create one.
 * refresh() hands the sectors to the keyed row list, which draws them through showSector();
 * pencils and the create button lead to openSector(), which sends a request through the session.
 * There is no placeholder, so an empty branch simply shows no rows.
 */
#include "screens/branch_setup/sectors_card.h"

#include "app_state.h"
#include "kit/cv_button_widget.h"
#include "screens/branch_setup/branch_setup_cards_model.h"
#include "screens/branch_setup/crud_sector_request.h"
#include "screens/branch_setup/setup_row_list.h"
#include "screens/branch_setup/setup_row_widget.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/control_kit.h"

#include <QVBoxLayout>

namespace {

QCoro::Task<> openSector(CvSession &session, std::optional<SectorsStruct> sector)
{
    CrudSectorRequest request{.sector = std::move(sector)};
    co_await session.requests().open(request);
}

void showSector(SetupRowWidget *row, const SectorsStruct &sector)
{
    row->setTitle(sector.sectorName());
    // The prefix is added only to a real description: "Terraza" becomes "Descripción: Terraza".
    // With an empty one the whole text must stay empty, or setLines() would keep a line holding
    // just the prefix.
    row->setLines({sector.description().isEmpty() ? QString()
                                                  : QStringLiteral("Descripción: ") + sector.description()});
    row->setDefault(branchSetupCards::isDefaultSector(sector));
}

} // namespace

SectorsCard::SectorsCard(const SettingsCardContext &context, QWidget *parent)
    : SettingsCard(QStringLiteral("sectorsCard"), Frame::common, parent), m_session(context.session)
{
    addTitle(QStringLiteral("Sectores"));
    addText(QStringLiteral(
                "Estos son los sectores de esta sucursal para diferenciar dónde se realizan las ventas."),
            Qt::AlignHCenter);
    column()->addWidget(controlKit::divider(this));

    auto *list = new QVBoxLayout;
    list->setSpacing(12);
    column()->addLayout(list);
    // The locked tooltip has to be non-empty, since a row only builds its default tag when it gets
    // one, and setDefault() has no effect without the tag. The rows start at position 0, as
    // nothing else is in this layout.
    m_rows = setupRowList::make<SectorsStruct>(
        list, m_session, this,
        {.keyOf = [](const SectorsStruct &sector) { return sector.sectorId(); },
         .cached = [](CvSession &session) { return session.appState().cacheManager().sectors(); },
         .open = openSector,
         .show = showSector,
         .lockedTooltip =
             QStringLiteral("Los sectores predeterminados no pueden ser editados ni eliminados.")});

    CvSession *session = &m_session;
    // The opening step captures only the session, not the card. The rows are read before and after
    // the dialog, and the row that was not there before gets the focus.
    m_create = controlKit::outlinedButton(this, QStringLiteral("Crear sector"), [this, session] {
        return setupRowList::createThenFocus(
            this, [session] { return openSector(*session, std::nullopt); }, [this] { return rows(); });
    });
    m_create->setObjectName(QStringLiteral("createSectorButton"));
    column()->addWidget(m_create);
    refresh();
}

SectorsCard::~SectorsCard() = default;

void SectorsCard::refresh()
{
    m_rows->setRecords(branchSetupCards::branchSectors(m_session.appState()));
}

QList<SetupRowWidget *> SectorsCard::rows() const
{
    return m_rows->rows();
}

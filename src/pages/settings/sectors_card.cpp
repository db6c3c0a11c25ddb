/*
 * Lists the branch's sectors as rows, with a button below to create another. refresh() takes the
 * sectors from the app state and hands them to the row list, which is keyed by sector id and makes
 * or updates the rows. Creating and editing both end in openSector(), with an empty optional for a
 * new sector and the cached record for an existing one. The card does not watch the state itself:
 * whoever holds it has to call refresh() after a change.
 */
#include "pages/settings/sectors_card.h"

#include "app_state.h"
#include "corvane/controls/keyed_row_list.h"
#include "corvane/cv_button_widget.h"
#include "custom_dialogs/crud/crud_sector/crud_sector_request.h"
#include "pages/settings/branch_setup_cards_model.h"
#include "pages/settings/setup_row_widget.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/control_kit.h"

#include <QVBoxLayout>

namespace {

QCoro::Task<> openSector(CvSession &session, std::optional<SectorsStruct> sector)
{
    // The request is a local of the coroutine, so it lives until the awaited open() has finished.
    CrudSectorRequest request{.sector = std::move(sector)};
    co_await session.requests().open(request);
}

// The sector as now cached, when the row's pencil is pressed.
QCoro::Task<> editSector(CvSession &session, QString sectorId)
{
    // A sector deleted since the row was drawn is not found, and nothing opens.
    for (const SectorsStruct &sector : session.appState().cacheManager().sectors())
        if (sector.sectorId() == sectorId) {
            // The sector is copied into the optional argument, so the wait does not depend on the
            // cached list, and the return ends the loop before that list is read again.
            co_await openSector(session, sector);
            co_return;
        }
}

void showSector(SetupRowWidget *row, const SectorsStruct &sector)
{
    row->setTitle(sector.sectorName());
    row->setLines({sector.description().isEmpty() ? QString()
                                                  : QStringLiteral("Descripción: ") + sector.description()});
    // Set for both outcomes, so an updated row also loses the mark when its sector is no longer a
    // default one.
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

    // The rows get a layout of their own, so they stay between the divider and the button however
    // many there are.
    auto *list = new QVBoxLayout;
    list->setSpacing(12);
    column()->addLayout(list);
    CvSession *session = &m_session;
    m_rows = std::make_unique<Rows>(
        list,
        Rows::Options{.keyOf = [](const SectorsStruct &sector, int) { return sector.sectorId(); },
                      .make =
                          [this, session](const SectorsStruct &sector, int) {
                              const QString sectorId = sector.sectorId();
                              // The row keeps the id and not the record, since the sector's name
                              // or description may change while the row lives on.
                              auto *row = new SetupRowWidget(
                                  [session, sectorId] { return editSector(*session, sectorId); },
                                  QStringLiteral("Los sectores predeterminados no pueden ser editados ni "
                                                 "eliminados."),
                                  this);
                              showSector(row, sector);
                              return row;
                          },
                      .update = [](SetupRowWidget *row, const SectorsStruct &sector,
                                   int) { showSector(row, sector); }});

    m_create = controlKit::outlinedButton(this, QStringLiteral("Crear sector"),
                                          [session] { return openSector(*session, std::nullopt); });
    m_create->setObjectName(QStringLiteral("createSectorButton"));
    column()->addWidget(m_create);
    // Has to come after m_rows is made, because refresh() uses it without a check.
    refresh();
}

// Defined here, where the row list's type is complete, as std::unique_ptr needs to delete it.
SectorsCard::~SectorsCard() = default;

void SectorsCard::refresh()
{
    m_rows->setRecords(branchSetupCards::branchSectors(m_session.appState()));
}

QList<SetupRowWidget *> SectorsCard::rows() const
{
    return m_rows->rows();
}

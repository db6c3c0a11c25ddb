/*
 * Builds the card's widgets once and fills them from the current company whenever refresh() runs.
 * The constructor lays out the logo, the texts, an empty tax block and the edit button, then calls
 * refresh() for the first content. Each refresh replaces the rows of the tax block, and taxLines()
 * reads its answer back from those rows, so it reports what is displayed rather than what the
 * application state holds.
 */
#include "screens/settings/company_card.h"

#include "app_state.h"
#include "kit/controls/cv_network_image.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "screens/settings/circle_image_frame.h"
#include "screens/settings/crud_company_request.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/tab_stop_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The request is a local of the coroutine, so it stays alive until the awaited dialog has
// finished.
QCoro::Task<> openCompanyDialog(CvSession &session)
{
    CrudCompanyRequest request;
    co_await session.requests().open(request);
}

// The start of activities as day, month and two-digit year; the backend's date-only text is
// that day wherever the device is.
QString startDay(const QString &text)
{
    return dateTimeFormat(QStringLiteral("dd/MM/yy"), stringToDateTimeLocal(text), QStringLiteral("es"));
}

} // namespace

CompanyCard::CompanyCard(const SettingsCardContext &context, QWidget *parent)
    : SettingsCard(QStringLiteral("companyCard"), Frame::common, parent), m_session(context.session),
      m_logo(new CircleImageFrame(120, 8, this)), m_name(new QLabel(this)), m_description(new QLabel(this)),
      m_taxBlock(new QWidget(this))
{
    addTitle(QStringLiteral("Información de la empresa"));
    m_logo->setObjectName(QStringLiteral("companyLogo"));
    column()->addWidget(m_logo, 0, Qt::AlignHCenter);

    m_name->setObjectName(QStringLiteral("companyName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    m_name->setAlignment(Qt::AlignHCenter);
    appStyle::setText(m_name, appStyle::Text::headlineSmall);
    column()->addWidget(m_name);
    m_description->setObjectName(QStringLiteral("companyDescription"));
    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignHCenter);
    appStyle::setText(m_description, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText);
    column()->addWidget(m_description);

    // This layout stays empty here; refresh() fetches it through m_taxBlock->layout() and adds the
    // rows.
    auto *lines = new QVBoxLayout(m_taxBlock);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    column()->addWidget(m_taxBlock);

    // The button's action captures the session's address and not the card, so the dialog's task
    // needs only the session to outlive it.
    CvSession *session = &m_session;
    auto *edit = controlKit::outlinedButton(this, QStringLiteral("Editar"),
                                            opensDialog([session] { return openCompanyDialog(*session); }));
    edit->setObjectName(QStringLiteral("editCompanyButton"));
    column()->addWidget(edit);
    // This comes last because refresh() uses the labels, the logo and the tax block's layout
    // without checking that they exist.
    refresh();
}

void CompanyCard::refresh()
{
    const CompaniesStruct company = m_session.appState().currentCompany().company();
    m_logo->image()->setSource(company.photoUrl(), company.photoBlurHash());
    m_name->setText(company.companyName());
    m_description->setText(company.description());
    m_description->setVisible(!company.description().isEmpty());

    // The order here is the order on screen. An empty start date is passed on as an empty string
    // instead of being formatted, so the loop below leaves its line out like any other missing
    // value.
    const QList<std::pair<QString, QString>> tax = {
        {QStringLiteral("Inicio de Actividades: "),
         company.startOfActivities().isEmpty() ? QString() : startDay(company.startOfActivities())},
        {QStringLiteral("Situación ante el impuesto: "), company.taxSituation()},
        {QStringLiteral("Razón Social: "), company.legalName()},
        {QStringLiteral("Identificador tributario: "), company.taxIdentification()},
        {QStringLiteral("Ingresos Brutos: "), company.grossIncomeNumber()},
    };
    // The lines are few and change rarely: they are made again on each drawing.
    QLayout *lines = m_taxBlock->layout();
    // takeAt(0) hands over the layout item and moves the rest up, returning null once the layout
    // is empty. The item does not own its widget, so both are deleted; deleting the row widget
    // also deletes its labels and its inner layout.
    while (QLayoutItem *item = lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Only filled values get a row: with just the legal name and the tax identification present,
    // the block ends up with two rows, in that order.
    for (const auto &[label, value] : tax) {
        if (value.isEmpty())
            continue;
        auto *row = new QWidget(m_taxBlock);
        row->setObjectName(QStringLiteral("taxLine"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *name = new TabStopLabel(QStringLiteral("•\t") + label, row);
        name->setWordWrap(false);
        appStyle::setText(name, appStyle::Text::bodyMedium);
        name->setObjectName(QStringLiteral("taxLabel"));
        auto *shown =
            controlKit::label(row, appStyle::Text::labelMedium, appStyle::Tone::secondaryText, value);
        shown->setObjectName(QStringLiteral("taxValue"));
        shown->setTextFormat(Qt::PlainText);
        shown->setWordWrap(true);
        layout->addWidget(name, 0, Qt::AlignTop);
        // The value has stretch 1 and the label 0, so the value takes the remaining width and
        // wraps there while the label stays on one line.
        layout->addWidget(shown, 1, Qt::AlignTop);
        lines->addWidget(row);
    }
    // Without rows the block is hidden, so it takes no space in the column.
    m_taxBlock->setVisible(lines->count() > 0);
}

QStringList CompanyCard::taxLines() const
{
    QStringList shown;
    const QLayout *lines = m_taxBlock->layout();
    for (int i = 0; i < lines->count(); ++i) {
        const QWidget *row = lines->itemAt(i)->widget();
        // The two object names must match those set in refresh(), as the lookup results are used
        // directly. The label already holds the bullet and the colon, so a gross income number of
        // 123 reads "•\tIngresos Brutos: 123".
        shown << row->findChild<QLabel *>(QStringLiteral("taxLabel"))->text() +
                     row->findChild<QLabel *>(QStringLiteral("taxValue"))->text();
    }
    return shown;
}

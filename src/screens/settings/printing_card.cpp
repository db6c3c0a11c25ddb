/*
 * Shows the ticket paper width held in the user preferences, with a button that opens the printing
 * dialog through the session's screen requests. The constructor makes the width line empty and
 * leaves its text to refresh(), so the first drawing and the later ones read the preference in the
 * same way.
 */
#include "screens/settings/printing_card.h"

#include "app_state.h"
#include "kit/cv_button_widget.h"
#include "screens/settings/config_printing_request.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/control_kit.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QCoro::Task<> openPrintingDialog(CvSession &session)
{
    ConfigPrintingRequest request;
    co_await session.requests().open(request);
}

} // namespace

PrintingCard::PrintingCard(const SettingsCardContext &context, QWidget *parent)
    : SettingsCard(QStringLiteral("printingCard"), Frame::common, parent), m_session(context.session)
{
    addTitle(QStringLiteral("Configuración de la Impresión"));
    addText(QStringLiteral("Ajusta el ancho del papel del ticket que usarás para imprimir el código QR que "
                           "entregarás a tus clientes."),
            Qt::AlignHCenter);
    m_width = addText(QString());
    m_width->setObjectName(QStringLiteral("widthLine"));
    CvSession *session = &m_session;
    auto *configure = controlKit::outlinedButton(
        this, QStringLiteral("Configurar"), opensDialog([session] { return openPrintingDialog(*session); }));
    configure->setObjectName(QStringLiteral("configurePrintingButton"));
    column()->addWidget(configure);
    // Must follow the making of m_width, which refresh() writes to without a check.
    refresh();
}

void PrintingCard::refresh()
{
    // Reads the preference afresh at each call: a width of 80 gives "Ancho del papel: 80 mm" after
    // the bullet and tab.
    m_width->setText(QStringLiteral("•\tAncho del papel: ") +
                     QString::number(m_session.appState().userPreferences().ticketWidth()) +
                     QStringLiteral(" mm"));
}

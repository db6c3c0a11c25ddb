/*
 * Assembles the help centre card from the parts whose addresses are configured: feedback forms,
 * manual and support chat. The addresses are tested once in the constructor, but their values are
 * read when a button is pressed. Forms and chat are passed to launchURL, the forms with the
 * current ids appended, while the manual opens in a further dialog over this card. Helpers give
 * the buttons a look that is recomputed from the theme.
 */
#include "ui/help/help_center_widget.h"

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/app_settings.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/fixed_colors.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "session/cv_session.h"
#include "ui/help/shell_dialogs.h"
#include "ui/help/web_view_widget.h"
#include "ui/shared/address_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// The same small lookup as in the about card; the key has to be Latin-1.
QString setting(const CvSession &session, const char *key)
{
    return session.settings().value(QString::fromLatin1(key));
}

// A button that takes the outlined look and follows the theme.
CvButtonWidget *outlined(CvButtonWidget *button)
{
    // Returns the same button, so that the call can wrap its construction.
    appStyle::follow(
        button, [button](const CorvaneTheme &theme) { button->setOptions(appStyle::outlinedButton(theme)); });
    return button;
}

// The chat button: white on the messaging service's green, in both palettes.
CvButtonWidget *chatButton(CvButtonWidget *button)
{
    appStyle::follow(button, [button](const CorvaneTheme &theme) {
        // Starts from the outlined look to keep its remaining settings, then replaces the fill,
        // drops the border and changes the text colour. The fill is a fixed colour and does not
        // depend on the theme.
        CvButtonOptions look = appStyle::outlinedButton(theme);
        look.color = fixedColors::chatGreen();
        look.borderSide.reset();
        look.textStyle.color = theme.white();
        button->setOptions(look);
    });
    return button;
}
} // namespace

QString HelpCenterWidget::formAddress(const CvSession &session, const QString &formUrl)
{
    // With form address F, user u1 and role r2 the result is F?User%20ID=u1&User%20Role%20ID=r2.
    // The question mark is added unconditionally, so the configured address must not carry a query
    // of its own. The parameter names are already percent-encoded.
    return formUrl + QStringLiteral("?User%20ID=") + session.currentUserUid() +
           QStringLiteral("&User%20Role%20ID=") + session.currentUserRoleId();
}

HelpCenterWidget::HelpCenterWidget(CvSession &session, QWidget *parent)
    : ShellDialogCard(QStringLiteral("Centro de Ayuda"), 600, parent), m_session(session)
{
    // A part whose address is not configured is left out; with none configured the card says so.
    const AppSettings &settings = session.settings();
    // These flags are fixed for the life of the card: an address configured later does not add a
    // part to a card that is already open.
    const bool bugReport = settings.hasAddress(QStringLiteral("bugReportFormUrl"));
    const bool suggestion = settings.hasAddress(QStringLiteral("suggestionFormUrl"));
    const bool manual = settings.hasAddress(QStringLiteral("manualUrl"));
    const bool chat = settings.hasAddress(QStringLiteral("supportChatUrl"));

    // The heading and the invitation belong to both forms, so one configured form is enough to
    // show them.
    if (bugReport || suggestion) {
        auto *heading = new QLabel(QStringLiteral("¡Tu opinión nos importa!"), this);
        appStyle::setText(heading, appStyle::Text::titleMedium);
        heading->setAlignment(Qt::AlignCenter);
        body()->addWidget(heading);
        addText(QStringLiteral(
            "Siempre buscamos mejorar, por lo que si encuentras un error, una nueva idea o algo que "
            "quieras comentarnos siempre estamos dispuestos a escucharte!"));
        // Both buttons get stretch 1 and share the row's spare width evenly; a single button has
        // the row to itself.
        auto *forms = new QHBoxLayout;
        if (bugReport) {
            auto *button = outlined(new CvButtonWidget(
                QStringLiteral("Reportar un error"), CvIcon::fromGlyph(QStringLiteral("bug_report")),
                [this]() -> QCoro::Task<> {
                    // The address is built at the press, so it carries the user and the role
                    // current at that time rather than those at construction.
                    launchURL(formAddress(m_session, setting(m_session, "bugReportFormUrl")));
                    co_return;
                },
                CvButtonOptions{}, this));
            button->setObjectName(QStringLiteral("bugReportButton"));
            forms->addWidget(button, 1);
        }
        if (suggestion) {
            auto *button = outlined(new CvButtonWidget(
                QStringLiteral("Sugerencia"), CvIcon::fromGlyph(QStringLiteral("feedback")),
                [this]() -> QCoro::Task<> {
                    launchURL(formAddress(m_session, setting(m_session, "suggestionFormUrl")));
                    co_return;
                },
                CvButtonOptions{}, this));
            button->setObjectName(QStringLiteral("suggestionButton"));
            forms->addWidget(button, 1);
        }
        body()->addLayout(forms);
    }
    if (manual) {
        addText(QStringLiteral("Toda la información para que puedas sacar el máximo potencial de Velmora."));
        // This action waits for a second dialog, unlike the form and chat actions, which launch an
        // address and finish. It holds the card weakly and checks it before reading the session.
        QPointer<HelpCenterWidget> self(this);
        auto *button = outlined(new CvButtonWidget(
            QStringLiteral("Manual de uso"), CvIcon::fromGlyph(QStringLiteral("menu_book")),
            [self]() -> QCoro::Task<> {
                if (self)
                    co_await showShellDialog(self, new WebViewWidget(setting(self->m_session, "manualUrl")));
            },
            CvButtonOptions{}, this));
        button->setObjectName(QStringLiteral("manualButton"));
        body()->addWidget(button);
    }
    if (chat) {
        addText(QStringLiteral(
            "Si la guía no te resultó útil o tienes otra consulta, puedes ponerte en contacto con "
            "nosotros."));
        auto *button = chatButton(new CvButtonWidget(
            QStringLiteral("Enviar WhatsApp"), CvIcon::fromGlyph(QStringLiteral("chat"), 20),
            [this]() -> QCoro::Task<> {
                // Launched as configured, without the ids that the forms receive.
                launchURL(setting(m_session, "supportChatUrl"));
                co_return;
            },
            CvButtonOptions{}, this));
        button->setObjectName(QStringLiteral("supportChatButton"));
        body()->addWidget(button);
    }
    // Reached with no part added, so the card would otherwise show just its title row. With the
    // manual alone configured, for example, this notice is skipped.
    if (!bugReport && !suggestion && !manual && !chat)
        body()->addWidget(
            addressNotice(QStringLiteral("Las direcciones de ayuda no están configuradas."), this));
}

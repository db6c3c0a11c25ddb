#include "ui/help/help_center_widget.h"

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/app_settings.h"
#include "corvane/cv_button_widget.h"
#include "corvane/theme/corvane_theme.h"
#include "corvane/ui_util/corvane_ui_util.h"
#include "session/cv_session.h"
#include "ui/help/shell_dialogs.h"
#include "ui/help/web_view_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QString setting(const CvSession &session, const char *key)
{
    return session.settings().value(QString::fromLatin1(key));
}

CvButtonOptions outlined(const CorvaneTheme &theme)
{
    CvButtonOptions options;
    options.textStyle = theme.bodyMedium();
    options.textStyle.color = theme.primaryText();
    options.height = 44;
    options.width = CvButtonOptions::infinity;
    options.color = theme.secondaryBackground();
    options.borderSide = CvBorderSide{theme.alternate(), 1};
    options.borderRadius = 10;
    return options;
}
} // namespace

QString HelpCenterWidget::formAddress(const CvSession &session, const QString &formUrl)
{
    return formUrl + QStringLiteral("?User%20ID=") + session.currentUserUid() +
           QStringLiteral("&User%20Role%20ID=") + session.currentUserRoleId();
}

HelpCenterWidget::HelpCenterWidget(CvSession &session, QWidget *parent)
    : ShellDialogCard(QStringLiteral("Centro de Ayuda"), 600, parent), m_session(session)
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    auto *heading = new QLabel(QStringLiteral("¡Tu opinión nos importa!"), this);
    heading->setFont(theme.titleMedium().font());
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(theme.primaryText().name()));
    heading->setAlignment(Qt::AlignCenter);
    body()->addWidget(heading);
    addText(QStringLiteral(
        "Siempre buscamos mejorar, por lo que si encuentras un error, una nueva idea o algo que "
        "quieras comentarnos siempre estamos dispuestos a escucharte!"));
    auto *forms = new QHBoxLayout;
    forms->addWidget(new CvButtonWidget(
                         QStringLiteral("Reportar un error"), CvIcon::fromGlyph(QStringLiteral("bug_report")),
                         [this]() -> QCoro::Task<> {
                             launchURL(formAddress(m_session, setting(m_session, "bugReportFormUrl")));
                             co_return;
                         },
                         outlined(theme), this),
                     1);
    forms->addWidget(new CvButtonWidget(
                         QStringLiteral("Sugerencia"), CvIcon::fromGlyph(QStringLiteral("feedback")),
                         [this]() -> QCoro::Task<> {
                             launchURL(formAddress(m_session, setting(m_session, "suggestionFormUrl")));
                             co_return;
                         },
                         outlined(theme), this),
                     1);
    body()->addLayout(forms);
    addText(QStringLiteral("Toda la información para que puedas sacar el máximo potencial de Velmora."));
    QPointer<HelpCenterWidget> self(this);
    body()->addWidget(new CvButtonWidget(
        QStringLiteral("Manual de uso"), CvIcon::fromGlyph(QStringLiteral("menu_book")),
        [self]() -> QCoro::Task<> {
            if (self)
                co_await showShellDialog(self, new WebViewWidget(setting(self->m_session, "manualUrl")));
        },
        outlined(theme), this));
    addText(
        QStringLiteral("Si la guía no te resultó útil o tienes otra consulta, puedes ponerte en contacto con "
                       "nosotros."));
    CvButtonOptions chat = outlined(theme);
    chat.color = QColor(0x25, 0xD3, 0x66);
    chat.borderSide.reset();
    chat.textStyle.color = QColor(Qt::white);
    body()->addWidget(new CvButtonWidget(
        QStringLiteral("Enviar WhatsApp"), CvIcon::fromGlyph(QStringLiteral("chat"), 20, QColor(Qt::white)),
        [this]() -> QCoro::Task<> {
            launchURL(setting(m_session, "supportChatUrl"));
            co_return;
        },
        chat, this));
}

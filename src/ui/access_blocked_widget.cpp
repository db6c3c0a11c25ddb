/*
 * Builds the page that asks the user to update before going on: a centred card with the logo, the
 * current and the new version, a button that opens the installer's address and one that opens the
 * help centre. The constructor does all the building; the page then reports its own opening once
 * the event loop runs. The flag m_newUpdate has no effect on what is shown and only goes into that
 * report.
 */
#include "ui/access_blocked_widget.h"

#include "actions/cache_actions.h"
#include "actions/error_actions.h"
#include "backend/app_settings.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/fixed_colors.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "kit/ui_util/named_image.h"
#include "session/cv_session.h"
#include "ui/help/help_center_widget.h"
#include "ui/help/shell_dialogs.h"
#include "ui/shared/address_notice.h"
#include "ui/shared/styled_text.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

// The session is used again after construction, by the help button and by the report, so it must
// outlive the page.
AccessBlockedWidget::AccessBlockedWidget(CvSession &session, bool newUpdate, const QString &newVersion,
                                         QWidget *parent)
    : QWidget(parent), m_session(session), m_newUpdate(newUpdate), m_newVersion(newVersion)
{
    setObjectName(QStringLiteral("AccessBlockedWidget"));
    const QColor primaryText = CorvaneTheme::of(this).primaryText();
    // As wide as the window, so that the card stays centred over the barrier that hides the
    // page; only the card itself is drawn.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("accessBlockedCard"));
    card->setMaximumWidth(maximumCardWidth);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    appStyle::setSurface(card, appStyle::Surface::pageCard);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(fixedColors::shadow(60));
    card->setGraphicsEffect(shadow);
    // As wide as the room allows up to its maximum, and centred across in what is left.
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    // At 1000 against 1 and 1 the card is given about 99.8 % of the width. Once its maximum stops
    // it, the two equal stretches share the rest, which centres it.
    centred->addWidget(card, 1000);
    centred->addStretch(1);
    outer->addLayout(centred);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(48);

    auto *brand = new QLabel(card);
    brand->setObjectName(QStringLiteral("brand"));
    const QPixmap logo =
        readNamedPixmap(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/assets/images/velmora-high-resolution-logo-transparent.png"));
    // A missing or unreadable image gives a null pixmap, and the name is shown as text instead.
    // Scaling by height keeps the proportions: 400 x 100 becomes 200 x 50.
    if (!logo.isNull())
        brand->setPixmap(logo.scaledToHeight(50, Qt::SmoothTransformation));
    else
        brand->setText(QStringLiteral("Velmora"));
    column->addWidget(brand, 0, Qt::AlignHCenter);

    // A layout of its own, so that title, text, versions and button stand 12 apart while the
    // column keeps 48 between logo, prompt and help.
    auto *prompt = new QVBoxLayout;
    prompt->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("¡Nueva actualización!"), card);
    appStyle::setText(title, appStyle::Text::headlineSmall);
    appStyle::setWeight(title, 600);
    auto *text = new QLabel(QStringLiteral("Para poder continuar es necesario que actualices la app."), card);
    text->setWordWrap(true);
    appStyle::setText(text, appStyle::Text::labelMedium, appStyle::Tone::secondaryText);
    auto *versions = new QHBoxLayout;
    versions->setSpacing(8);
    auto *current = new QLabel(QStringLiteral("Versión actual: ") + QString::fromLatin1(kAppVersion), card);
    current->setObjectName(QStringLiteral("currentVersionLabel"));
    auto *arrow = new QLabel(QStringLiteral("→"), card);
    // Only the label turns an empty version into "N/A"; message() reports it as it is, empty.
    auto *next = new QLabel(QStringLiteral("Nueva versión: ") +
                                (m_newVersion.isEmpty() ? QStringLiteral("N/A") : m_newVersion),
                            card);
    next->setObjectName(QStringLiteral("newVersionLabel"));
    for (QLabel *label : {current, arrow, next}) {
        appStyle::setText(label, appStyle::Text::bodyMedium);
        versions->addWidget(label);
    }
    versions->addStretch(1);

    CvButtonOptions updateLook;
    updateLook.textStyle = CorvaneTheme::of(this).titleSmall();
    updateLook.height = 44;
    updateLook.width = CvButtonOptions::infinity;
    updateLook.role = appStyle::ButtonRole::filled;
    // Without the installer's address configured the button says so under it: the page has no
    // other way on, so the button stays.
    QLabel *notice = addressNotice(QString::fromUtf8(kAddressNotSetText), card);
    // A hidden widget takes no room in the layout, so the card grows by this line only when a
    // press finds no usable address.
    notice->hide();
    // The address is copied when the page is built, so a later change of the setting does not
    // reach this button. The label is held through a QPointer, so a handler that runs after it has
    // gone skips it.
    auto *update = new CvButtonWidget(
        QStringLiteral("Actualizar"), std::nullopt,
        [installer = m_session.settings().value(QStringLiteral("installerDownloadUrl")),
         notice = QPointer<QLabel>(notice)]() -> QCoro::Task<> {
            // Tested at the press and not while building, so the button looks the same either way
            // and the notice appears as the answer to it.
            if (!AppSettings::isAddress(installer)) {
                if (notice)
                    notice->show();
                co_return;
            }
            // When no browser takes the address the page simply stays as it is.
            launchURL(installer);
            co_return;
        },
        updateLook, card);
    update->setObjectName(QStringLiteral("updateButton"));
    prompt->addWidget(title);
    prompt->addWidget(text);
    prompt->addLayout(versions);
    prompt->addWidget(update);
    prompt->addWidget(notice);
    column->addLayout(prompt);

    CvButtonOptions helpLook;
    helpLook.textStyle = styledText(CorvaneTheme::of(this).bodyMedium(), primaryText);
    helpLook.height = 44;
    helpLook.width = CvButtonOptions::infinity;
    helpLook.color = CorvaneTheme::of(this).primaryBackground();
    helpLook.borderSide = CvBorderSide{CorvaneTheme::of(this).alternate(), 1};
    // The handler passes on the task of showShellDialog() and is no coroutine itself, so it reads
    // `this` only at the moment of the press. The button is a descendant of the page and cannot
    // outlive it.
    auto *help = new CvButtonWidget(
        QStringLiteral("¿Necesitas ayuda?"),
        CvIcon::fromGlyph(QStringLiteral("help_outline"), 20, primaryText),
        [this]() -> QCoro::Task<> {
            // The help centre opens above this page, which stays beneath it.
            return showShellDialog(this, new HelpCenterWidget(m_session));
        },
        helpLook, card);
    help->setObjectName(QStringLiteral("helpButton"));
    column->addWidget(help);

    // Runs on the next pass of the event loop, after the constructor has returned. With the page
    // as context object the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, &AccessBlockedWidget::logOpening);
}

// With the flag set and version 2.1.0 this gives "newUpdate: true- newVersion: 2.1.0", with no
// space before the dash.
QString AccessBlockedWidget::message() const
{
    return QStringLiteral("newUpdate: ") + (m_newUpdate ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral("- newVersion: ") + m_newVersion;
}

void AccessBlockedWidget::logOpening()
{
    // Nothing waits for the result, so the page does not depend on how the report turns out.
    auto logged = clickUpLog(m_session, QStringLiteral("accessBlocked"),
                             {message(), m_session.currentUserUid(), m_session.currentUserRoleId()});
}

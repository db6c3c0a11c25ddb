/*
 * Builds the greeting card, shows it in a modal overlay and keeps its picture fitted.
 * openIfWanted() opens it only while the first-time flag is set; the card's buttons merely emit
 * closeRequested(), which ends the overlay, and "No volver a mostrar" clears the flag beforehand.
 * The picture comes either from a configured address, through the network and a QMovie, or from
 * the bundled SVG. A filled m_ownPicture marks the second case, and only then do the show, resize
 * and style events redraw it.
 */
#include "screens/home/welcome_widget.h"

#include "app_state.h"
#include "backend/app_settings.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "kit/ui_util/named_image.h"
#include "kit/util/asset_paths.h"
#include "session/cv_session.h"
#include "ui/shared/styled_text.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The colour roles the picture names, each put in place by the theme's colour of that role.
struct PictureColour {
    const char *role;
    // A getter rather than a colour, so one table serves whichever theme is current when the
    // picture is drawn.
    QColor (CorvaneTheme::*colour)() const;
};
// The roles are replaced as plain text, one after another, so no role may be the beginning of
// another: with "@line" listed first, a later "@lineSoft" would be half replaced.
const PictureColour kPictureColours[] = {
    {"@page", &CorvaneTheme::primaryBackground}, {"@surface", &CorvaneTheme::secondaryBackground},
    {"@line", &CorvaneTheme::alternate},         {"@ink", &CorvaneTheme::primaryText},
    {"@muted", &CorvaneTheme::secondaryText},    {"@brand", &CorvaneTheme::primary},
    {"@soft", &CorvaneTheme::accent1},           {"@turquoise", &CorvaneTheme::secondary},
};

} // namespace

WelcomeWidget::WelcomeWidget(CvSession &session, QWidget *parent) : QFrame(parent), m_session(session)
{
    setObjectName(QStringLiteral("WelcomeWidget"));
    setMaximumWidth(maximumCardWidth);
    setMinimumWidth(360);
    const QColor primaryText = CorvaneTheme::of(this).primaryText();
    appStyle::setSurface(this, appStyle::Surface::panel);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // The content follows the viewport's width, which lets the wrapped labels break their lines
    // instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    // Created without a parent because setWidget() below takes ownership; the member is kept for
    // heightForWidth().
    auto *content = m_content = new QWidget;
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("¡Bienvenido a Velmora!"), content);
    appStyle::setText(title, appStyle::Text::headlineSmall);
    appStyle::setWeight(title, 600);
    titleRow->addWidget(title, 1);
    CvButtonOptions closeLook;
    closeLook.textStyle = styledText(CorvaneTheme::of(this).bodyMedium(), primaryText);
    closeLook.height = 36;
    closeLook.width = 36;
    closeLook.borderRadius = 18;
    closeLook.color = CorvaneTheme::of(this).primaryBackground();
    auto *close = new CvButtonWidget(
        std::nullopt, CvIcon::fromGlyph(QStringLiteral("close"), 20, primaryText),
        [this]() -> QCoro::Task<> {
            emit closeRequested();
            co_return;
        },
        closeLook, content);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAccessibleName(QStringLiteral("Cerrar"));
    // The keyboard starts on the card's buttons, the cross last.
    CvModalOverlay::markAsTitleControl(close);
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    auto *text = new QLabel(
        QStringLiteral("Hemos creado datos de prueba como roles, métodos de pago, sectores, cajas y "
                       "menú para que puedas probar Velmora sin usar datos reales.\n\n"
                       "Familiarízate con la plataforma y cuando estés listo para trabajar con "
                       "datos reales, simplemente borra todos los datos de prueba con un click "
                       "desde la sección Danger Zone."),
        content);
    text->setWordWrap(true);
    appStyle::setText(text, appStyle::Text::bodyMedium);
    column->addWidget(text);
    auto *note = new QLabel(
        QStringLiteral("PD: Te recomendamos que leas el manual de usuario si tienes dudas, lo "
                       "encontrarás en el panel superior derecho donde aparece tu foto de perfil."),
        content);
    note->setWordWrap(true);
    appStyle::setText(note, appStyle::Text::bodyMedium);
    appStyle::setWeight(note, 700);
    appStyle::setUnderline(note, true);
    column->addWidget(note);

    CvButtonOptions guideLook;
    guideLook.textStyle = styledText(CorvaneTheme::of(this).titleSmall(), CorvaneTheme::of(this).primary());
    guideLook.height = 40;
    guideLook.width = CvButtonOptions::infinity;
    guideLook.color = CorvaneTheme::of(this).primaryBackground();
    // The manual's address is copied into the handler while the card is built, and the path is
    // appended as it stands, so the address should not end in a slash.
    auto *guide = new CvButtonWidget(
        QStringLiteral("Leer la guía de configuración inicial"), std::nullopt,
        [manual = m_session.settings().value(QStringLiteral("manualUrl"))]() -> QCoro::Task<> {
            launchURL(manual + QStringLiteral("/configuracion/configuracion-inicial"));
            co_return;
        },
        guideLook, content);
    guide->setObjectName(QStringLiteral("guideButton"));
    column->addWidget(guide);
    // The guide lives in the manual: without the manual's address there is nothing to open.
    guide->setVisible(m_session.settings().hasAddress(QStringLiteral("manualUrl")));

    m_picture = new QLabel(content);
    m_picture->setObjectName(QStringLiteral("guidePicture"));
    m_picture->setAlignment(Qt::AlignCenter);
    appStyle::setSurface(m_picture, appStyle::Surface::well);
    column->addWidget(m_picture);

    CvButtonOptions okLook;
    okLook.textStyle = CorvaneTheme::of(this).titleSmall();
    okLook.height = 44;
    okLook.width = CvButtonOptions::infinity;
    okLook.role = appStyle::ButtonRole::filled;
    auto *understood = new CvButtonWidget(
        QStringLiteral("¡Entendido!"), std::nullopt,
        [this]() -> QCoro::Task<> {
            emit closeRequested();
            co_return;
        },
        okLook, content);
    understood->setObjectName(QStringLiteral("understoodButton"));
    column->addWidget(understood);

    // Starts from the "¡Entendido!" look, so height and full width stay the same for both buttons;
    // only text style and colour are replaced.
    CvButtonOptions neverLook = okLook;
    neverLook.textStyle =
        styledText(CorvaneTheme::of(this).bodyMedium(), CorvaneTheme::of(this).secondaryText());
    neverLook.color = CorvaneTheme::of(this).secondaryBackground();
    auto *never = new CvButtonWidget(
        QStringLiteral("No volver a mostrar"), std::nullopt,
        [this]() -> QCoro::Task<> {
            // The flag is cleared before the signal, because the signal ends the dialog. The other
            // two ways of closing leave it set, so the card returns at the next openIfWanted().
            m_session.appState().updateAppValuesStruct(
                [](AppValuesStruct &values) { values.setIsFirstTimeOpeningApp(false); });
            emit closeRequested();
            co_return;
        },
        neverLook, content);
    never->setObjectName(QStringLiteral("neverAgainButton"));
    column->addWidget(never);

    // Comes last, since it may draw at once into m_picture, which must exist by then.
    loadPicture();
}

// Makes a surrounding layout ask heightForWidth(); the scroll area in between does not pass on the
// height its content needs.
bool WelcomeWidget::hasHeightForWidth() const
{
    return true;
}

int WelcomeWidget::heightForWidth(int width) const
{
    // As tall as the content at that width; the dialog scrolls it when the window is lower.
    const int height = m_content->heightForWidth(width);
    // Qt answers -1 when the content's height does not depend on its width; the size hint stands
    // in then.
    return height >= 0 ? height : m_content->sizeHint().height();
}

void WelcomeWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // The height is set before drawing, because the picture is fitted to it. A window 1200 wide
    // gives 325, one 800 wide gives 200.
    m_picture->setFixedHeight(pictureHeight(window()->width()));
    if (!m_ownPicture.isEmpty())
        drawOwnPicture();
}

void WelcomeWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Before the card is shown the picture's box lacks its final height, and showEvent() draws it
    // anyway.
    if (!m_ownPicture.isEmpty() && isVisible())
        drawOwnPicture();
}

// Style events can arrive while the constructor is still running. The test for an empty
// m_ownPicture covers them too, as the text is loaded only after m_picture exists.
void WelcomeWidget::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // A change of theme restyles the widgets: the picture takes the new colours.
    if (!m_ownPicture.isEmpty() &&
        (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange))
        drawOwnPicture();
}

void WelcomeWidget::drawOwnPicture()
{
    // Works on a copy: m_ownPicture must keep its role names, or the next theme would find nothing
    // to replace. HexRgb writes "#rrggbb", so a colour's transparency is lost.
    QByteArray svg = m_ownPicture;
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    for (const PictureColour &colour : kPictureColours)
        svg.replace(colour.role, (theme.*colour.colour)().name(QColor::HexRgb).toLatin1());
    // Drawn by the image reader's vector plug-in, which is loaded only when a picture is read.
    QBuffer source(&svg);
    QImageReader reader(&source, "svg");
    const QSize natural = reader.size();
    // Here and after reading, a failure returns early and leaves the label's earlier picture in
    // place.
    if (!natural.isValid())
        return;
    // Fitted inside the picture's box.
    const QSize box(m_picture->width() > 1 ? m_picture->width() : natural.width(),
                    qMax(1, m_picture->height()));
    // Keeps the proportions: a natural 800 by 400 in a box of 552 by 200 becomes 400 by 200. The
    // lower bound of 1 by 1 keeps very flat pictures from vanishing.
    const QSize size = natural.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const qreal ratio = devicePixelRatioF();
    // The SVG is rendered at device pixels to stay sharp: at ratio 2, 400 by 200 is read as 800 by
    // 400, and the ratio set on the pixmap below brings it back to 400 by 200 on screen.
    reader.setScaledSize((QSizeF(size) * ratio).toSize());
    QPixmap picture = QPixmap::fromImage(reader.read());
    if (picture.isNull())
        return;
    picture.setDevicePixelRatio(ratio);
    m_picture->setPixmap(picture);
}

void WelcomeWidget::loadPicture()
{
    const QUrl address(m_session.settings().value(QStringLiteral("welcomeGuideImageUrl")));
    if (!address.isValid() || address.isEmpty()) {
        // Read once: the picture is drawn again at every size and theme.
        QFile file(assetPath(QStringLiteral("images/welcome_guide.svg")));
        // If the file cannot be read, m_ownPicture stays empty, the label stays blank and the
        // redraws do nothing.
        if (file.open(QIODevice::ReadOnly))
            m_ownPicture = file.readAll();
        if (!m_ownPicture.isEmpty())
            drawOwnPicture();
        return;
    }
    m_network = new QNetworkAccessManager(this);
    QNetworkReply *reply = m_network->get(QNetworkRequest(address));
    // With the card as context, the handler is disconnected if the card is destroyed before the
    // answer comes.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Deferred, because the reply is still emitting the signal that runs this handler.
        reply->deleteLater();
        // The movie reads its frames from this buffer while it plays, so the buffer belongs to the
        // card and not to the handler.
        auto *buffer = new QBuffer(this);
        buffer->setData(reply->readAll());
        auto *movie = new QMovie(buffer, QByteArray(), this);
        // An answer that arrives well but is no readable image is treated like a network error.
        if (reply->error() != QNetworkReply::NoError || !movie->isValid()) {
            delete movie;
            m_picture->setPixmap(readNamedPixmap(QCoreApplication::applicationDirPath() +
                                                 QStringLiteral("/assets/images/error_image.png"))
                                     .scaledToHeight(qMax(1, m_picture->height()), Qt::SmoothTransformation));
            return;
        }
        // An empty size means no scaling: the frames appear in their own dimensions.
        movie->setScaledSize(QSize());
        // The label does not take ownership of the movie; its parent, the card, does. Nothing is
        // shown until start() delivers the first frame.
        m_picture->setMovie(movie);
        movie->start();
    });
}

void WelcomeWidget::openIfWanted(CvSession &session, QWidget *context)
{
    if (!session.appState().appValues().isFirstTimeOpeningApp())
        return;
    auto *card = new WelcomeWidget(session);
    auto *overlay = new CvModalOverlay(context, card, CvModalOverlay::Placement::Centered, true);
    QObject::connect(card, &WelcomeWidget::closeRequested, overlay,
                     [overlay] { overlay->finishWith(QVariant()); });
    // Dropping the task does not stop it, so the overlay stays open after this function returns.
    auto shown = CvModalOverlay::openAndWait(overlay);
}

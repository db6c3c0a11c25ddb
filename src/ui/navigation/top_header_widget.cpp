#include "ui/navigation/top_header_widget.h"

#include "auth/custom_auth/custom_auth_manager.h"
#include "kit/activation_keys.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/fixed_colors.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "session/cv_session.h"
#include "ui/account/dropdown_account_widget.h"
#include "ui/navigation/anchored_popup.h"
#include "ui/navigation/page_frame.h"
#include "ui/shared/frame_image.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

TopHeaderWidget::TopHeaderWidget(CvSession &session, QWidget *parent)
    : QFrame(parent), m_session(session), m_greeting(new QLabel(this)), m_account(new QWidget(this)),
      m_photo(new QLabel), m_details(new QWidget), m_name(new QLabel), m_email(new QLabel),
      m_chevron(appStyle::iconLabel(QStringLiteral("keyboard_arrow_down"), 22, appStyle::Tone::primaryText))
{
    setObjectName(QStringLiteral("TopHeaderWidget"));
    appStyle::setSurface(this, appStyle::Surface::panel);
    appStyle::setTone(m_greeting, appStyle::Tone::primaryText);
    appStyle::setText(m_name, appStyle::Text::bodyMedium);
    appStyle::setText(m_email, appStyle::Text::labelSmall, appStyle::Tone::secondaryText);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 1);
    shadow->setColor(fixedColors::shadow(40));
    setGraphicsEffect(shadow);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    m_greeting->setMinimumWidth(0);
    m_greeting->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_greeting, 1);

    m_account->setObjectName(QStringLiteral("accountButton"));
    m_account->setAccessibleName(QStringLiteral("Opciones de cuenta"));
    m_account->setCursor(Qt::PointingHandCursor);
    m_account->setFocusPolicy(Qt::TabFocus);
    appStyle::setRow(m_account, appStyle::Row::plain);
    m_account->installEventFilter(this);
    // Fitted to the greeting's own width once the layout has given it: the header's width alone
    // is known before its row is laid out.
    m_greeting->installEventFilter(this);
    auto *accountRow = new QHBoxLayout(m_account);
    accountRow->setContentsMargins(2, 2, 2, 2);
    accountRow->setSpacing(10);
    m_photo->setFixedSize(40, 40);
    accountRow->addWidget(m_photo);
    auto *lines = new QVBoxLayout(m_details);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lines->addWidget(m_name);
    lines->addWidget(m_email);
    accountRow->addWidget(m_details);
    accountRow->addWidget(m_chevron);
    row->addWidget(m_account);
    refresh();
}

void TopHeaderWidget::setClock(Clock clock)
{
    m_clock = std::move(clock);
    refresh();
}

QString TopHeaderWidget::greeting(int hour, const QString &name)
{
    if (hour >= 5 && hour <= 11)
        return QStringLiteral("¡Buenos días ") + name + QStringLiteral("! \u2600\uFE0F");
    if (hour >= 12 && hour <= 17)
        return QStringLiteral("¡Buenas tardes ") + name + QStringLiteral("! \U0001F305");
    return QStringLiteral("¡Buenas noches ") + name + QStringLiteral("! \U0001F319");
}

QString TopHeaderWidget::greetingText() const
{
    return m_greeting->text();
}

QString TopHeaderWidget::accountName() const
{
    return m_name->text();
}

QString TopHeaderWidget::accountEmail() const
{
    return m_email->text();
}

bool TopHeaderWidget::accountDetailsShown() const
{
    return !m_details->isHidden();
}

void TopHeaderWidget::refresh()
{
    const UsersStruct user = m_session.auth().currentUserData().value_or(UsersStruct());
    const QTime now = m_clock ? m_clock() : QTime::currentTime();
    m_greeting->setText(greeting(now.hour(), user.userName()));
    m_name->setText(user.userName() + QLatin1Char(' ') + user.userSurname());
    m_email->setText(user.email());
    m_photo->setPixmap(framePicture(user.photoUrl(), 40, 10, devicePixelRatioF()));
    m_details->setVisible(responsiveVisibility(this, {.phone = false, .tablet = false}));
    fitGreeting();
}

void TopHeaderWidget::fitGreeting()
{
    // The greeting takes the free width; a long name shrinks its font, down to 12.
    const TextStyle style = CorvaneTheme::of(this).headlineSmall();
    const QString text = m_greeting->text();
    const int available = m_greeting->width() > 0 ? m_greeting->width() : 400;
    QFont font = style.font();
    // Measuring is the costly part (the greeting's emoji is a picture the font engine unpacks for
    // every size), and the frame asks again on every resize and redraw: the same text, width and
    // style keep the fitted font, unless the label has lost it since.
    if (m_fit.text == text && m_fit.width == available && m_fit.style == font &&
        m_greeting->font() == m_fit.font)
        return;
    const auto fits = [&](int size) {
        font.setPixelSize(size);
        return QFontMetrics(font).horizontalAdvance(text) <= available;
    };
    const int largest = qRound(style.fontSize);
    font.setPixelSize(largest);
    const int widest = QFontMetrics(font).horizontalAdvance(text);
    int size = largest;
    if (widest > available && largest > 12) {
        // The width grows about as the size does: from that estimate, the largest size that fits.
        size = std::clamp(largest * available / widest, 12, largest - 1);
        while (size < largest - 1 && fits(size + 1))
            ++size;
        while (size > 12 && !fits(size))
            --size;
    }
    font.setPixelSize(size);
    m_fit = {.text = text, .width = available, .style = style.font(), .font = font};
    m_greeting->setFont(font);
}

bool TopHeaderWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A new width, or a restyle (a change of theme) that gave the label the style's font again.
    if (watched == m_greeting && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        fitGreeting();
    if (watched == m_account && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_account->rect().contains(mouse->position().toPoint()))
            openAccountMenu();
        return true;
    }
    if (watched == m_account && event->type() == QEvent::KeyPress) {
        // Enter or Space opens the menu with the keyboard in its first row.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isActivationKey(*key)) {
            openAccountMenu(true);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

QWidget *TopHeaderWidget::openAccountMenu(bool fromKeyboard)
{
    // The menu lives in the page (so that it reaches the router) with its top-right corner at
    // the button's bottom-right corner.
    QWidget *host = this;
    while (host->parentWidget() && !qobject_cast<PageFrame *>(host))
        host = host->parentWidget();
    auto *menu = new DropdownAccountWidget(m_session);
    // At most the window's height less 99; taller content scrolls inside.
    menu->setMaximumHeight(qMax(120, window()->height() - 99));
    const QPoint anchor = m_account->mapTo(host, QPoint(m_account->width(), m_account->height()));
    AnchoredPopup *popup = AnchoredPopup::open(
        host, menu, anchor, fromKeyboard ? AnchoredPopup::Focus::FirstControl : AnchoredPopup::Focus::Panel);
    // A row that opens a dialog closes the menu.
    connect(menu, &DropdownAccountWidget::closeRequested, popup, &AnchoredPopup::dismiss);
    return menu;
}

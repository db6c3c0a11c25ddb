/*
 * Draws the two halves of the light and dark switch and turns mouse and key events on them into a
 * theme mode. The halves are plain frames without a click signal, so the switch filters their
 * events and passes the half concerned to choose(). That method sets and saves the mode but
 * redraws nothing: refresh() runs from the notifier's themeChanged signal. A change of theme made
 * elsewhere thus moves the raised half too.
 */
#include "ui/account/theme_switch.h"

#include "kit/activation_keys.h"
#include "kit/theme/app_style.h"
#include "kit/theme/theme_notifier.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

ThemeSwitch::ThemeSwitch(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ThemeSwitch"));
    appStyle::setSurface(this, appStyle::Surface::well);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    m_light = makeHalf(QStringLiteral("wb_sunny"), QStringLiteral("Modo claro"));
    m_dark = makeHalf(QStringLiteral("nightlight_round"), QStringLiteral("Modo oscuro"));
    // Equal stretch gives both halves the same share of the width.
    row->addWidget(m_light, 1);
    row->addWidget(m_dark, 1);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &ThemeSwitch::refresh);
    refresh();
}

QWidget *ThemeSwitch::makeHalf(const QString &icon, const QString &text)
{
    auto *half = new QFrame(this);
    half->setObjectName(QStringLiteral("themeHalf"));
    half->setAccessibleName(text);
    half->setCursor(Qt::PointingHandCursor);
    // Tab reaches each half, while a click does not take the keyboard focus.
    half->setFocusPolicy(Qt::TabFocus);
    appStyle::setRow(half, appStyle::Row::choice);
    auto *row = new QHBoxLayout(half);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);
    // This stretch and the one after the label keep the icon and text centred in the half.
    row->addStretch(1);
    auto *glyph = appStyle::iconLabel(icon, 18, appStyle::Tone::secondaryText, half);
    // refresh() finds the two labels by the names "icon" and "text", so a name changed here must
    // change there too.
    glyph->setObjectName(QStringLiteral("icon"));
    row->addWidget(glyph);
    auto *label = new QLabel(text, half);
    label->setObjectName(QStringLiteral("text"));
    appStyle::setText(label, appStyle::Text::bodySmall, appStyle::Tone::secondaryText);
    row->addWidget(label);
    row->addStretch(1);
    half->installEventFilter(this);
    return half;
}

void ThemeSwitch::refresh()
{
    // The half of the brightness in effect is raised.
    const bool dark = ThemeNotifier::instance().isDark();
    for (QWidget *half : {m_light, m_dark}) {
        // True for exactly one half. In dark mode m_dark gives true == true and m_light false ==
        // true; in light mode m_light gives false == false and is raised.
        const bool raised = (half == m_dark) == dark;
        const appStyle::Tone tone = raised ? appStyle::Tone::primaryText : appStyle::Tone::secondaryText;
        appStyle::setSelected(half, raised);
        appStyle::setTone(half->findChild<QLabel *>(QStringLiteral("icon")), tone);
        appStyle::setTone(half->findChild<QLabel *>(QStringLiteral("text")), tone);
    }
}

void ThemeSwitch::choose(QObject *half)
{
    // Whatever is not the dark half counts as light, which holds because eventFilter() passes on
    // only the two halves.
    const ThemeMode mode = half == m_dark ? ThemeMode::Dark : ThemeMode::Light;
    ThemeNotifier::instance().setThemeMode(mode);
    CorvaneTheme::saveThemeMode(mode);
}

bool ThemeSwitch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_light && watched != m_dark)
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonRelease) {
        choose(watched);
        // A handled event stops here; other events of the halves go on to the base class.
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isActivationKey(*key)) {
            choose(watched);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

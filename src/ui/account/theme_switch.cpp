#include "ui/account/theme_switch.h"

#include "corvane/theme/theme_notifier.h"
#include "ui/shared/shell_style.h"

#include <QHBoxLayout>
#include <QMouseEvent>

ThemeSwitch::ThemeSwitch(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ThemeSwitch"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    m_light = makeHalf(QStringLiteral("wb_sunny"), QStringLiteral("Modo claro"));
    m_dark = makeHalf(QStringLiteral("nightlight_round"), QStringLiteral("Modo oscuro"));
    row->addWidget(m_light, 1);
    row->addWidget(m_dark, 1);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &ThemeSwitch::refresh);
    refresh();
}

QWidget *ThemeSwitch::makeHalf(const QString &icon, const QString &text)
{
    auto *half = new QFrame(this);
    half->setObjectName(QStringLiteral("themeHalf"));
    half->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(half);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    row->addStretch(1);
    auto *glyph = shellStyle::iconLabel(icon, 18, half);
    glyph->setObjectName(QStringLiteral("icon"));
    row->addWidget(glyph);
    auto *label = new QLabel(text, half);
    label->setObjectName(QStringLiteral("text"));
    row->addWidget(label);
    row->addStretch(1);
    half->installEventFilter(this);
    return half;
}

void ThemeSwitch::refresh()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    const bool dark = ThemeNotifier::instance().isDark();
    setStyleSheet(QStringLiteral("#ThemeSwitch { background: %1; border-radius: 10px; }")
                      .arg(shellStyle::css(theme.primaryBackground())));
    for (QWidget *half : {m_light, m_dark}) {
        const bool raised = (half == m_dark) == dark;
        const QColor color = raised ? theme.primaryText() : theme.secondaryText();
        half->setStyleSheet(
            QStringLiteral("#themeHalf { background: %1; border-radius: 8px; %2 }")
                .arg(raised ? shellStyle::css(theme.secondaryBackground()) : QStringLiteral("transparent"),
                     raised ? QStringLiteral("border: 1px solid %1;").arg(shellStyle::css(theme.alternate()))
                            : QString()));
        shellStyle::setIconColor(half->findChild<QLabel *>(QStringLiteral("icon")), color);
        shellStyle::applyTextStyle(half->findChild<QLabel *>(QStringLiteral("text")), theme.bodySmall(),
                                   color);
    }
}

bool ThemeSwitch::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_light || watched == m_dark) && event->type() == QEvent::MouseButtonRelease) {
        const ThemeMode mode = watched == m_dark ? ThemeMode::Dark : ThemeMode::Light;
        ThemeNotifier::instance().setThemeMode(mode);
        CorvaneTheme::saveThemeMode(mode);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

/*
 * Shows a title above a wrapped text, both kept at the top of the page by a stretch below them.
 * The constructor builds the labels once, and refresh() applies fonts and colours, at the start
 * and again on each theme change.
 */
#include "pages/placeholder_page.h"

#include "corvane/theme/corvane_theme.h"
#include "corvane/theme/theme_notifier.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &title, const QString &text, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_text(new QLabel(text, this))
{
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_text->setObjectName(QStringLiteral("pageText"));
    m_text->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(12);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    layout->addStretch();
    // Without this a plain QWidget child would not paint the Window colour that refresh() sets.
    setAutoFillBackground(true);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &PlaceholderPage::refresh);
    refresh();
}

QString PlaceholderPage::title() const
{
    return m_title->text();
}

void PlaceholderPage::refresh()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    QPalette background = palette();
    background.setColor(QPalette::Window, theme.primaryBackground());
    setPalette(background);
    m_title->setFont(theme.headlineMedium().font());
    // The eight-digit form keeps the colour's alpha: Qt style sheets read it as #AARRGGBB.
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(theme.primaryText().name(QColor::HexArgb)));
    m_text->setFont(theme.labelMedium().font());
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name(QColor::HexArgb)));
}

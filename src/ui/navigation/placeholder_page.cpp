/*
 * Shows a title over a word-wrapped text on the theme's primary background. The labels hold the
 * only copies of both strings, so title() reads its answer back from the label.
 */
#include "ui/navigation/placeholder_page.h"

#include "kit/theme/app_style.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &title, const QString &text, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_text(new QLabel(text, this))
{
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_text->setObjectName(QStringLiteral("pageText"));
    m_text->setWordWrap(true);
    appStyle::setSurface(this, appStyle::Surface::primaryBackground);
    appStyle::setText(m_title, appStyle::Text::headlineMedium);
    appStyle::setText(m_text, appStyle::Text::labelMedium, appStyle::Tone::secondaryText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(12);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    // The stretch takes the height left over, which keeps title and text together at the top.
    layout->addStretch();
}

QString PlaceholderPage::title() const
{
    return m_title->text();
}

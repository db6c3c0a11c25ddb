/*
 * Builds a centred column of icon, headline and optional description once, in the constructor; the
 * two getters read the text back from the labels themselves, so no separate copy is kept.
 */
#include "ui/shared/empty_list_widget.h"

#include "kit/theme/app_style.h"

#include <QLabel>

#include <QVBoxLayout>

EmptyListWidget::EmptyListWidget(const QString &title, const QString &description, QWidget *parent)
    : QWidget(parent),
      m_icon(appStyle::iconLabel(QStringLiteral("playlist_remove"), 56, appStyle::Tone::secondaryText, this)),
      m_title(new QLabel(title.isEmpty() ? QStringLiteral("No hay elementos") : title, this))
{
    setObjectName(QStringLiteral("EmptyListWidget"));
    appStyle::setText(m_title, appStyle::Text::headlineSmall);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    // This stretch and the equal one at the end split the spare height: with 200 pixels to spare,
    // 100 go above the block and 100 below.
    column->addStretch(1);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    // Without a description no label is made, so the column has no empty line or extra spacing,
    // and the pointer stays null, which shownDescription checks for.
    if (!description.isEmpty()) {
        m_description = new QLabel(description, this);
        m_description->setAlignment(Qt::AlignCenter);
        m_description->setWordWrap(true);
        appStyle::setText(m_description, appStyle::Text::labelMedium, appStyle::Tone::secondaryText);
        column->addWidget(m_description);
    }
    column->addStretch(1);
}

QString EmptyListWidget::shownTitle() const
{
    return m_title->text();
}

QString EmptyListWidget::shownDescription() const
{
    return m_description ? m_description->text() : QString();
}

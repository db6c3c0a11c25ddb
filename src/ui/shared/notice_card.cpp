/*
 * Builds a card whose icon and surface follow from its kind, fixed at construction, while the
 * message can be replaced later. The label is the only store of the message.
 */
#include "ui/shared/notice_card.h"

#include "kit/theme/app_style.h"

#include <QHBoxLayout>
#include <QLabel>

NoticeCard::NoticeCard(Kind kind, const QString &message, QWidget *parent)
    : QFrame(parent), m_icon(appStyle::iconLabel(kind == Kind::Warning ? QStringLiteral("warning_amber")
                                                                       : QStringLiteral("info_outline"),
                                                 24, appStyle::Tone::primaryText, this)),
      m_text(new QLabel(message.isEmpty() ? QStringLiteral("N/A") : message, this))
{
    setObjectName(QStringLiteral("NoticeCard"));
    appStyle::setSurface(this, kind == Kind::Warning ? appStyle::Surface::warningNotice
                                                     : appStyle::Surface::infoNotice);
    appStyle::setText(m_text, appStyle::Text::bodyMedium);
    m_text->setWordWrap(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // Keeps the icon beside the first line when the message wraps onto several.
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
}

QString NoticeCard::message() const
{
    // Reads back the text on show, so after an empty message this returns "N/A", not an empty
    // string.
    return m_text->text();
}

void NoticeCard::setMessage(const QString &message)
{
    m_text->setText(message.isEmpty() ? QStringLiteral("N/A") : message);
}

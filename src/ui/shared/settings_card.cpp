/*
 * Builds the frame of a settings card, adds titles and texts to its column in the order of the
 * calls, and redraws the card after a dialog. A button's action wrapped by opensDialog leads to
 * openDialog and, once the awaited task ends, to refresh().
 */
#include "ui/shared/settings_card.h"

#include "kit/theme/app_style.h"
#include "kit/theme/fixed_colors.h"
#include "ui/shared/tab_stop_label.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

SettingsCard::SettingsCard(const QString &objectName, Frame frame, QWidget *parent)
    : QFrame(parent), m_column(new QVBoxLayout(this)), m_raised(frame == Frame::common)
{
    setObjectName(objectName);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(12);
    // Its height follows its width (wrapped texts): a height policy that cannot grow past the
    // size hint would cut it to the height the card asks for at no particular width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A card with its own frame gets neither the width limit nor the surface, and isRaised() is
    // false for it.
    if (frame == Frame::common) {
        setMaximumWidth(600);
        appStyle::setSurface(this, appStyle::Surface::pageCard);
    }
}

SettingsCard::~SettingsCard() = default;

CardShadows::Look SettingsCard::shadowLook()
{
    CardShadows::Look look;
    look.blurRadius = 12;
    look.offset = QPointF(0, 3);
    look.color = fixedColors::shadow(36);
    look.cornerRadius = 12;
    return look;
}

QLabel *SettingsCard::addTitle(const QString &text, Qt::Alignment alignment)
{
    auto *title = new QLabel(text, this);
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setAlignment(alignment);
    appStyle::setText(title, appStyle::Text::titleLarge);
    m_column->addWidget(title);
    return title;
}

QLabel *SettingsCard::addText(const QString &text, Qt::Alignment alignment)
{
    auto *shown = new TabStopLabel(text, this);
    shown->setAlignment(alignment);
    appStyle::setText(shown, appStyle::Text::bodyMedium, appStyle::Tone::primaryText);
    m_column->addWidget(shown);
    return shown;
}

QCoro::Task<> SettingsCard::openDialog(QWidget *from, CvAsyncAction open)
{
    // The card is looked up before the wait, since the starting widget may be deleted while the
    // dialog is open; the guarded pointer turns null if the card goes.
    QPointer<SettingsCard> card;
    // The search starts at the widget itself, so a card may pass itself, and ends at the nearest
    // card above.
    for (QWidget *up = from; up && !card; up = up->parentWidget())
        card = qobject_cast<SettingsCard *>(up);
    if (open)
        co_await open();
    if (card)
        card->refresh();
}

CvAsyncAction SettingsCard::opensDialog(CvAsyncAction open)
{
    const QPointer<SettingsCard> card(this);
    return [card, open] { return openDialog(card, open); };
}

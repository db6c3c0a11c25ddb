/*
 * Lays out the frame shared by the shell's dialogs: a title row with a close button above a body
 * that derived cards fill. The close button does not know its dialog; it asks closeShellDialog to
 * find the overlay among the card's parents. The layouts exist before a derived constructor's body
 * runs, so that one can add content at once.
 */
#include "ui/help/shell_dialog_card.h"

#include "kit/corvane_icon_button.h"
#include "kit/cv_modal_overlay.h"
#include "kit/theme/app_style.h"
#include "ui/help/shell_dialogs.h"
#include "ui/shared/icon_button_options.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

ShellDialogCard::ShellDialogCard(const QString &title, int maxWidth, QWidget *parent)
    : QFrame(parent), m_title(new QLabel(title, this)), m_titleRow(new QHBoxLayout), m_body(new QVBoxLayout)
{
    setObjectName(QStringLiteral("ShellDialogCard"));
    appStyle::setSurface(this, appStyle::Surface::dialog);
    appStyle::setText(m_title, appStyle::Text::headlineSmall);
    setMaximumWidth(maxWidth);
    // The minimum never exceeds the maximum: a limit of 600 gives a minimum of 360, a limit of 300
    // gives 300.
    setMinimumWidth(qMin(maxWidth, 360));
    // Vertically the size hint is the upper limit, so the card does not stretch to fill a tall
    // window.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    m_titleRow->setSpacing(8);
    // The title takes the spare width and pushes the row's other items to the right.
    m_titleRow->addWidget(m_title, 1);
    QPointer<ShellDialogCard> self(this);
    auto *close = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("close"), 20),
        [self]() -> QCoro::Task<> {
            if (self)
                closeShellDialog(self);
            co_return;
        },
        roundIconButton(40), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAccessibleName(QStringLiteral("Cerrar"));
    // The keyboard starts in the card's body, the cross last.
    CvModalOverlay::markAsTitleControl(close);
    // Already in the row when a derived constructor runs, so an extra that belongs before the
    // cross must be inserted, not appended.
    m_titleRow->addWidget(close);
    column->addLayout(m_titleRow);
    m_body->setSpacing(12);
    column->addLayout(m_body, 1);
}

QString ShellDialogCard::title() const
{
    return m_title->text();
}

QLabel *ShellDialogCard::addText(const QString &text, bool centred)
{
    auto *label = new QLabel(text, this);
    label->setWordWrap(true);
    appStyle::setText(label, appStyle::Text::bodyMedium);
    if (centred)
        label->setAlignment(Qt::AlignCenter);
    // Texts appear in the order of the calls, mixed with whatever else is added to the body.
    m_body->addWidget(label);
    return label;
}

/*
 * Makes one styled label for a notice; a non-null parent owns it, and word wrap lets long text
 * grow downwards instead of widening its surroundings.
 */
#include "ui/shared/address_notice.h"

#include "kit/theme/app_style.h"

#include <QLabel>

QLabel *addressNotice(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("addressNotice"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    appStyle::setText(label, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText);
    return label;
}

/*
 * Puts a table's captions in a horizontal layout and later changes their stretch factors. The
 * layout holds nothing but the captions, so its item i is caption i, which setColumnShares relies
 * on.
 */
#include "screens/home/header_widget.h"

#include "kit/theme/app_style.h"

#include <QHBoxLayout>
#include <QLabel>

HeaderWidget::HeaderWidget(const QStringList &titles, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("HeaderWidget"));
    appStyle::setSurface(this, appStyle::Surface::tableHeader);
    auto *row = new QHBoxLayout(this);
    // DashboardTable gives its cells these same side margins and spacing and works out its free
    // width from them, so they must change together.
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    for (int i = 0; i < titles.size(); ++i) {
        auto *caption = new QLabel(titles.at(i), this);
        caption->setAlignment(captionAlignment(i, int(titles.size())) | Qt::AlignVCenter);
        appStyle::setText(caption, appStyle::Text::labelMedium, appStyle::Tone::secondaryText);
        row->addWidget(caption, 1);
        m_captions.append(caption);
    }
}

void HeaderWidget::setColumnShares(const QList<int> &shares)
{
    auto *row = qobject_cast<QHBoxLayout *>(layout());
    for (int i = 0; i < qMin(int(shares.size()), int(m_captions.size())); ++i)
        if (row->stretch(i) != shares.at(i))
            row->setStretch(i, shares.at(i));
}

Qt::Alignment HeaderWidget::captionAlignment(int index, int count)
{
    // Tested first, so a single caption is leading; of four, 1 and 2 are centred.
    if (index == 0)
        return Qt::AlignLeading;
    if (index == count - 1)
        return Qt::AlignTrailing;
    return Qt::AlignHCenter;
}

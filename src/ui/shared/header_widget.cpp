/*
 * Lays a list of titles out as a bar of equally wide captions and colours it from the current
 * theme. The colours are written into the styles as fixed values, so the constructor connects the
 * theme's change signal to the function that writes them again, then calls it once for the first
 * look.
 */
#include "ui/shared/header_widget.h"

#include "corvane/theme/theme_notifier.h"
#include "ui/shared/shell_style.h"

#include <QHBoxLayout>

HeaderWidget::HeaderWidget(const QStringList &titles, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("HeaderWidget"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    for (int i = 0; i < titles.size(); ++i) {
        auto *caption = new QLabel(titles.at(i), this);
        caption->setAlignment(captionAlignment(i, int(titles.size())) | Qt::AlignVCenter);
        row->addWidget(caption, 1);
        m_captions.append(caption);
    }
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &HeaderWidget::refresh);
    refresh();
}

Qt::Alignment HeaderWidget::captionAlignment(int index, int count)
{
    // Tested before the last position, so a single title stands at the leading edge; of three, the
    // second is centred.
    if (index == 0)
        return Qt::AlignLeading;
    if (index == count - 1)
        return Qt::AlignTrailing;
    return Qt::AlignHCenter;
}

void HeaderWidget::refresh()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    // The selector matches the object name set in the constructor, so the two must change
    // together; it also keeps the background off the captions.
    setStyleSheet(
        QStringLiteral("#HeaderWidget { background: %1; }").arg(shellStyle::css(theme.alternate())));
    for (QLabel *caption : std::as_const(m_captions))
        shellStyle::applyTextStyle(caption, theme.labelMedium(), theme.secondaryText());
}

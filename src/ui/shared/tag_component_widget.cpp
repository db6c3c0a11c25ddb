#include "ui/shared/tag_component_widget.h"

#include "corvane/theme/theme_notifier.h"
#include "ui/shared/shell_style.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolTip>

const QString TagComponentWidget::betaTooltip = QStringLiteral(
    "Está función aún se encuentra en desarrollo y puede tener errores. Seguiremos mejorándola según tus "
    "sugerencias. ¡Gracias por tu paciencia y por probarla!");

namespace {
QString orNa(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}
} // namespace

TagComponentWidget::TagComponentWidget(const QString &label, const QString &tooltip, bool isBeta,
                                       QWidget *parent)
    : QFrame(parent), m_isBeta(isBeta), m_tooltip(isBeta ? betaTooltip : orNa(tooltip)),
      m_caption(new QLabel(isBeta ? QStringLiteral("BETA") : orNa(label), this)),
      m_icon(shellStyle::iconLabel(QStringLiteral("info_outline"), 14, this))
{
    setObjectName(QStringLiteral("TagComponentWidget"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 6, 2);
    row->setSpacing(4);
    row->addWidget(m_caption);
    row->addWidget(m_icon);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &TagComponentWidget::refresh);
    refresh();
}

QString TagComponentWidget::caption() const
{
    return m_caption->text();
}

void TagComponentWidget::refresh()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    const QColor fill = m_isBeta ? theme.accent1() : theme.accentInfo();
    const QColor border = m_isBeta ? theme.accent3() : theme.info();
    setStyleSheet(
        QStringLiteral("#TagComponentWidget { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(shellStyle::css(fill), shellStyle::css(border)));
    shellStyle::applyTextStyle(m_caption, theme.labelSmall(), theme.primaryText());
    shellStyle::setIconColor(m_icon, theme.primaryText());
}

void TagComponentWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        QToolTip::showText(mapToGlobal(QPoint(0, height() + 4)), m_tooltip, this);
}

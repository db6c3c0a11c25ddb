#include "ui/shared/tag_component_widget.h"

#include "kit/activation_keys.h"

#include "kit/theme/app_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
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
    : QFrame(parent), m_tooltip(isBeta ? betaTooltip : orNa(tooltip)),
      m_caption(new QLabel(isBeta ? QStringLiteral("BETA") : orNa(label), this)),
      m_icon(appStyle::iconLabel(QStringLiteral("info_outline"), 14, appStyle::Tone::primaryText, this))
{
    setObjectName(QStringLiteral("TagComponentWidget"));
    appStyle::setSurface(this, isBeta ? appStyle::Surface::betaTag : appStyle::Surface::infoTag);
    appStyle::setText(m_caption, appStyle::Text::labelSmall);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The pointer resting on the chip shows the same text as a press.
    setToolTip(m_tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 6, 2);
    row->setSpacing(4);
    row->addWidget(m_caption);
    row->addWidget(m_icon);
}

QString TagComponentWidget::caption() const
{
    return m_caption->text();
}

// The press and the release are the chip's own. Left to the widgets under it, a dialog that
// closes on a press outside its card would take the press, and a release passed on after the
// tooltip shows reaches the tooltip's watch on its way, which hides it at once.
void TagComponentWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void TagComponentWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        showTooltip();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void TagComponentWidget::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(*event)) {
        event->accept();
        showTooltip();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TagComponentWidget::showTooltip()
{
    QToolTip::showText(mapToGlobal(QPoint(0, height() + 4)), m_tooltip, this);
}

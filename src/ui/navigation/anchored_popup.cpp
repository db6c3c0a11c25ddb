#include "ui/navigation/anchored_popup.h"

#include <QEvent>
#include <QMouseEvent>

AnchoredPopup::AnchoredPopup(QWidget *host, QWidget *panel, QPoint anchor)
    : QWidget(host), m_panel(panel), m_anchor(anchor)
{
    setObjectName(QStringLiteral("AnchoredPopup"));
    panel->setParent(this);
    host->installEventFilter(this);
    setGeometry(host->rect());
    place();
}

AnchoredPopup *AnchoredPopup::open(QWidget *host, QWidget *panel, QPoint anchorTopRight)
{
    auto *popup = new AnchoredPopup(host, panel, anchorTopRight);
    popup->show();
    popup->raise();
    panel->show();
    return popup;
}

void AnchoredPopup::place()
{
    if (!m_panel)
        return;
    const QSize size =
        m_panel->sizeHint().boundedTo(m_panel->maximumSize()).expandedTo(m_panel->minimumSize());
    QPoint topLeft(m_anchor.x() - size.width(), m_anchor.y());
    topLeft.setX(qMax(0, topLeft.x()));
    m_panel->setGeometry(QRect(topLeft, size));
}

void AnchoredPopup::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_panel && m_panel->geometry().contains(event->position().toPoint()))
        return;
    emit closed();
    deleteLater();
    hide();
}

bool AnchoredPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}

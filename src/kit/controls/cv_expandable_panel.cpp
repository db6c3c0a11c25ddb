/*
 * Stacks a clickable header line over a body that it shows or hides. The constructor takes in both
 * widgets, which must not be null, and sets the starting state without a signal. Afterwards an
 * event filter on the header line turns left clicks and activation keys into toggles.
 */
#include "kit/controls/cv_expandable_panel.h"

#include "kit/activation_keys.h"
#include "kit/theme/app_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

QString arrowGlyph(bool expanded)
{
    return expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more");
}

} // namespace

CvExpandablePanel::CvExpandablePanel(QWidget *header, QWidget *body, bool expanded, QWidget *parent)
    : QWidget(parent), m_headerLine(new QWidget(this)), m_arrow(nullptr), m_body(body), m_expanded(expanded)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *line = new QHBoxLayout(m_headerLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    header->setParent(m_headerLine);
    line->addWidget(header, 1);
    m_arrow = appStyle::iconLabel(arrowGlyph(expanded), 20, appStyle::Tone::secondaryText, m_headerLine);
    line->addWidget(m_arrow);
    m_headerLine->setCursor(Qt::PointingHandCursor);
    m_headerLine->setFocusPolicy(Qt::StrongFocus);
    // A row of its own: the keyboard's ring shows around the header line.
    appStyle::setRow(m_headerLine, appStyle::Row::plain);
    m_headerLine->installEventFilter(this);
    column->addWidget(m_headerLine);

    m_body->setParent(this);
    // Reparenting hides a widget, so a body that starts expanded has to be shown explicitly.
    m_body->setVisible(expanded);
    column->addWidget(m_body);
}

CvExpandablePanel::~CvExpandablePanel() = default;

void CvExpandablePanel::setExpanded(bool expanded)
{
    // A repeated state emits nothing, so a slot that sets the same value back cannot loop.
    if (expanded == m_expanded)
        return;
    // Flag, body and arrow change before the signal, so directly connected slots see the new
    // state.
    m_expanded = expanded;
    m_body->setVisible(expanded);
    m_arrow->setText(arrowGlyph(expanded));
    emit expandedChanged(expanded);
}

bool CvExpandablePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_headerLine) {
        // A release that a child of the header line accepts, such as a button's, does not arrive
        // here.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            toggle();
            return true;
        }
        if (event->type() == QEvent::KeyPress && isActivationKey(*static_cast<QKeyEvent *>(event))) {
            toggle();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

/*
 * Shows one client as a clickable row of four labels over a box it paints itself. Construction and
 * setClient fill the labels from the stored record, which is also what the picked signal hands
 * out, so text and record change together. Pointer events only set the hover flag and ask for a
 * repaint; paintEvent turns the flag into a colour.
 */
#include "screens/clients/search_client_item_widget.h"

#include "kit/activation_keys.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Only an empty text is replaced; one made of spaces is shown as it is.
QString orNotAvailable(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

QLabel *cell(QWidget *parent, const QString &text, Qt::Alignment alignment)
{
    auto *label = new QLabel(orNotAvailable(text), parent);
    appStyle::setText(label, appStyle::Text::bodyMedium);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

} // namespace

// Members are initialised in the order they are declared, so m_client has taken over the record
// before the labels read from it; the parameter itself is moved from by then.
SearchClientItemWidget::SearchClientItemWidget(ClientsStruct client, QWidget *parent)
    : QFrame(parent), m_client(std::move(client)), m_name(cell(this, m_client.clientName(), Qt::AlignLeft)),
      m_surname(cell(this, m_client.clientSurname(), Qt::AlignLeft)),
      m_document(cell(this, m_client.nationalIdentityNumber(), Qt::AlignHCenter)),
      m_email(cell(this, m_client.email(), Qt::AlignRight))
{
    setObjectName(QStringLiteral("SearchClientItemWidget"));
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab only: a mouse press picks the client without moving the keyboard focus to the
    // row.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringList{m_name->text(), m_surname->text()}.join(QLatin1Char(' ')));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(m_name);
    names->addWidget(m_surname);
    row->addLayout(names, 1);
    row->addWidget(m_document, 1);
    row->addWidget(m_email, 1);
}

SearchClientItemWidget::~SearchClientItemWidget() = default;

void SearchClientItemWidget::setClient(const ClientsStruct &client)
{
    m_client = client;
    m_name->setText(orNotAvailable(m_client.clientName()));
    m_surname->setText(orNotAvailable(m_client.clientSurname()));
    m_document->setText(orNotAvailable(m_client.nationalIdentityNumber()));
    m_email->setText(orNotAvailable(m_client.email()));
    // The accessible name is a copy of the label texts, so it has to be built again or a screen
    // reader would still announce the former client.
    setAccessibleName(QStringList{m_name->text(), m_surname->text()}.join(QLatin1Char(' ')));
}

QStringList SearchClientItemWidget::shownTexts() const
{
    return {m_name->text(), m_surname->text(), m_document->text(), m_email->text()};
}

void SearchClientItemWidget::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QFrame::enterEvent(event);
}

void SearchClientItemWidget::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QFrame::leaveEvent(event);
}

void SearchClientItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed, even when the pointer has left it. The
    // position test lets a person cancel by dragging off the row.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit picked(m_client);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void SearchClientItemWidget::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(*event)) {
        event->accept();
        emit picked(m_client);
        return;
    }
    QFrame::keyPressEvent(event);
}

void SearchClientItemWidget::paintEvent(QPaintEvent *event)
{
    // The row's rounded box changes colour under the pointer, which the style's surfaces do not
    // follow.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_hovered ? theme.alternate() : theme.primaryBackground());
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
    // Painted after the box, which would cover it, and with the same radius of 10 so that it
    // follows the corners.
    if (appStyle::showsFocusRing(this))
        appStyle::paintFocusRing(painter, QRectF(rect()), 10, theme);
    QFrame::paintEvent(event);
}

#include "access_blocked_widget.h"

#include "corvane/theme/corvane_theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

AccessBlockedWidget::AccessBlockedWidget(bool newUpdate, const QString &newVersion, QWidget *parent)
    : QWidget(parent), m_newUpdate(newUpdate), m_newVersion(newVersion)
{
    setObjectName(QStringLiteral("accessBlocked"));
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto *title = new QLabel(QStringLiteral("Actualización requerida"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(theme.headlineSmall().styleSheet());
    layout->addWidget(title);
    QString text = QStringLiteral("Debes actualizar la aplicación para seguir usándola.");
    if (newUpdate && !newVersion.isEmpty())
        text += QStringLiteral(" Nueva versión: ") + newVersion + u'.';
    m_message = new QLabel(text, this);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(theme.bodyMedium().styleSheet());
    layout->addWidget(m_message);
    layout->addStretch(1);
}

QString AccessBlockedWidget::message() const
{
    return m_message->text();
}

void AccessBlockedWidget::paintEvent(QPaintEvent *)
{
    // An opaque page: nothing of the application shows behind it.
    QPainter painter(this);
    painter.fillRect(rect(), CorvaneTheme::of(this).secondaryBackground());
}

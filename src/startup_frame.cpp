#include "startup_frame.h"

#include "corvane/router/splash_widget.h"

#include <QEvent>
#include <QStackedLayout>
#include <QTimer>

StartupFrame::StartupFrame(QWidget *parent)
    : QWidget(parent), m_stack(new QStackedLayout(this)), m_splash(new SplashWidget(this))
{
    setObjectName(QStringLiteral("startupFrame"));
    setWindowTitle(QStringLiteral("Velmora"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_splash);
    m_splash->installEventFilter(this);
    connect(m_stack, &QStackedLayout::currentChanged, this, [this] {
        if (!m_splash || m_stack->currentWidget() == m_splash)
            return;
        m_stack->removeWidget(m_splash);
        m_splash->deleteLater();
        m_splash = nullptr;
    });
}

StartupFrame::~StartupFrame() = default;

void StartupFrame::whenFirstShown(std::function<void()> callback)
{
    m_firstShown = std::move(callback);
}

bool StartupFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_splash && event->type() == QEvent::Paint && m_firstShown) {
        // After the painting pass, so that the frame reaches the screen first.
        QTimer::singleShot(0, this, [callback = std::exchange(m_firstShown, {})] { callback(); });
    }
    return QWidget::eventFilter(watched, event);
}

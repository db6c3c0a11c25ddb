/*
 * Shows the splash as the first page of a stacked layout and drops it once another page becomes
 * current.
 */
#include "startup_frame.h"

#include "kit/router/splash_widget.h"

#include <QStackedLayout>

StartupFrame::StartupFrame(QWidget *parent)
    : QWidget(parent), m_stack(new QStackedLayout(this)), m_splash(new SplashWidget(this))
{
    setObjectName(QStringLiteral("startupFrame"));
    setWindowTitle(QStringLiteral("Velmora"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_splash);
    connect(m_stack, &QStackedLayout::currentChanged, this, [this] {
        if (!m_splash || m_stack->currentWidget() == m_splash)
            return;
        m_stack->removeWidget(m_splash);
        // removeWidget() leaves the splash a child of the frame, so it must be deleted too.
        m_splash->deleteLater();
        m_splash = nullptr;
    });
}

StartupFrame::~StartupFrame() = default;

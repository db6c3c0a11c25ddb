#pragma once

#include <QWidget>

class QStackedLayout;
class SplashWidget;

// The first window of the process: the splash, shown before the application is loaded. Its
// stacked layout takes the application window when it comes (see AppModule::start); the splash
// goes once another page is on top.
class StartupFrame final : public QWidget
{
public:
    explicit StartupFrame(QWidget *parent = nullptr);
    ~StartupFrame() override;
    StartupFrame(const StartupFrame &) = delete;
    StartupFrame &operator=(const StartupFrame &) = delete;

    // The splash, until the application window has taken its place.
    SplashWidget *splash() const { return m_splash; }

private:
    QStackedLayout *m_stack;
    SplashWidget *m_splash;
};

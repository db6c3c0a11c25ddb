#pragma once

#include <QWidget>

#include <functional>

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

    // Called once, from the event loop, after the splash's first painting pass.
    void whenFirstShown(std::function<void()> callback);

    // The splash, until the application window has taken its place.
    SplashWidget *splash() const { return m_splash; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStackedLayout *m_stack;
    SplashWidget *m_splash;
    std::function<void()> m_firstShown;
};

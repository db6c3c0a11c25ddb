#pragma once

#include <QFont>
#include <QFrame>
#include <QTime>

#include <functional>

class CvSession;
class QLabel;
class QWidget;

// The header of every main page: a greeting for the hour of the day, and the account button
// (photo, name and e-mail on wide windows, chevron) that opens the account menu below it. Tab
// reaches the account button; Enter or Space opens the menu as a press does.
class TopHeaderWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TopHeaderWidget)

public:
    using Clock = std::function<QTime()>;

    explicit TopHeaderWidget(CvSession &session, QWidget *parent = nullptr);

    // The local time the greeting is chosen by; the system clock unless set.
    void setClock(Clock clock);

    // The greeting for an hour of the day (0 to 23) and a first name.
    static QString greeting(int hour, const QString &name);

    QString greetingText() const;
    QString accountName() const;
    QString accountEmail() const;
    bool accountDetailsShown() const;
    QWidget *accountButton() const { return m_account; }

    // Re-reads the user record, the hour and the window width.
    void refresh();
    // Opens the account menu hanging below the account button; null when none could open. From
    // the keyboard, the keyboard goes to the menu's first row.
    QWidget *openAccountMenu(bool fromKeyboard = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CvSession &m_session;
    void fitGreeting();

    // What the greeting was last fitted for: its text, its width and the style's font, and the font
    // that fitted.
    struct Fit {
        QString text;
        int width = -1;
        QFont style;
        QFont font;
    };

    Clock m_clock;
    Fit m_fit;
    QLabel *m_greeting;
    QWidget *m_account;
    QLabel *m_photo;
    QWidget *m_details;
    QLabel *m_name;
    QLabel *m_email;
    QLabel *m_chevron;
};

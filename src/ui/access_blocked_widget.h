#pragma once

#include <QWidget>

class CvSession;
class QLabel;

// The page that stops a copy of the application whose version is not the one the backend
// expects: a card shown in a dialog whose barrier, in the theme's secondary background, hides
// the window. It offers no way out: the user can download the installer of the expected
// version, ask for help, or quit.
class AccessBlockedWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccessBlockedWidget)

public:
    AccessBlockedWidget(CvSession &session, bool newUpdate, const QString &newVersion,
                        QWidget *parent = nullptr);

    static constexpr int maximumCardWidth = 600;

    bool newUpdate() const { return m_newUpdate; }
    QString newVersion() const { return m_newVersion; }
    // The text of the log entry filed when the page opens.
    QString message() const;

private:
    CvSession &m_session;
    void logOpening();

    bool m_newUpdate;
    QString m_newVersion;
};

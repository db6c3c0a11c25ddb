#pragma once

#include <QWidget>

class QLabel;

// The view that stops the application when the backend asks for another version. It covers
// the window and offers no way out: the only remedy is installing the new version.
class AccessBlockedWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccessBlockedWidget)

public:
    AccessBlockedWidget(bool newUpdate, const QString &newVersion, QWidget *parent = nullptr);

    bool newUpdate() const { return m_newUpdate; }
    QString newVersion() const { return m_newVersion; }
    QString message() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_newUpdate;
    QString m_newVersion;
    QLabel *m_message;
};

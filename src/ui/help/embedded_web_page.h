#pragma once

#include <QWidget>

// An embedded web page on one address; links inside it may go anywhere.
class EmbeddedWebPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmbeddedWebPage)

public:
    explicit EmbeddedWebPage(const QString &address, QWidget *parent = nullptr);

    QString address() const { return m_address; }

private:
    QString m_address;
};

#pragma once

#include <QFrame>

class QLabel;

// A coloured card with an icon and a wrapped message ("N/A" when empty): the common body of
// the warning and the information cards.
class NoticeCard : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoticeCard)

public:
    QString message() const;
    // Shows another message ("N/A" when empty).
    void setMessage(const QString &message);

protected:
    enum class Kind { Warning, Info };
    NoticeCard(Kind kind, const QString &message, QWidget *parent);

private:
    QLabel *m_icon;
    QLabel *m_text;
};

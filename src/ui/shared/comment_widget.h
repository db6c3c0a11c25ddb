#pragma once

#include <QFrame>

class QLabel;

// A comment in a box: the comment icon and "Comentario: " followed by the comment, wrapped.
class CommentWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommentWidget)

public:
    explicit CommentWidget(const QString &comment, QWidget *parent = nullptr);

    QString shownText() const;

private:
    QLabel *m_icon;
    QLabel *m_text;
};

#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The card of the shell's dialogs: a title row (title, optional extras, round close button)
// over a column of content. The close button closes the dialog that shows the card.
class ShellDialogCard : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShellDialogCard)

public:
    QString title() const;

protected:
    ShellDialogCard(const QString &title, int maxWidth, QWidget *parent = nullptr);

    QHBoxLayout *titleRow() const { return m_titleRow; }
    QVBoxLayout *body() const { return m_body; }
    // A centred, wrapped text in a body style.
    QLabel *addText(const QString &text, bool centred = true);

private:
    QLabel *m_title;
    QHBoxLayout *m_titleRow;
    QVBoxLayout *m_body;
};

#pragma once

#include <QWidget>

class QLabel;

// A page whose screen is still to come: its title and a line of text on the theme's
// background, redrawn when the theme changes.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderPage)

public:
    PlaceholderPage(const QString &title, const QString &text, QWidget *parent = nullptr);

    QString title() const;

private:
    QLabel *m_title;
    QLabel *m_text;
};

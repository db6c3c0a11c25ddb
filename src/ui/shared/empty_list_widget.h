#pragma once

#include <QWidget>

class QLabel;

// The placeholder of an empty list: an icon, the headline ("No hay elementos" unless given)
// and, when given, a description under it.
class EmptyListWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmptyListWidget)

public:
    explicit EmptyListWidget(const QString &title = {}, const QString &description = {},
                             QWidget *parent = nullptr);

    QString shownTitle() const;
    // Empty when no description line is shown.
    QString shownDescription() const;

private:
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_description = nullptr;
};

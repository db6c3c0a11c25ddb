#pragma once

#include <QWidget>

#include <functional>

class CvButtonWidget;
class QLabel;

// A create control of the menu dialog: an outlined button with a plus, optionally after an arrow
// that shows what it creates belongs to the line above ("Crear Sub-Categoría", "Crear Variante").
class MenuCreateRowWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuCreateRowWidget)

public:
    MenuCreateRowWidget(const QString &text, bool withArrow, int indent, std::function<void()> onPressed,
                        QWidget *parent = nullptr);

    CvButtonWidget *button() const { return m_button; }
    void refresh();

private:
    QLabel *m_arrow = nullptr;
    CvButtonWidget *m_button;
};

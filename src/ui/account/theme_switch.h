#pragma once

#include <QFrame>

class QLabel;

// Two halves, "Modo claro" and "Modo oscuro"; the half of the brightness in effect is raised.
// A press on a half, or Enter or Space on the half the keyboard is in, puts that mode into effect
// and saves it.
class ThemeSwitch final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemeSwitch)

public:
    explicit ThemeSwitch(QWidget *parent = nullptr);

    QWidget *lightHalf() const { return m_light; }
    QWidget *darkHalf() const { return m_dark; }
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeHalf(const QString &icon, const QString &text);
    void choose(QObject *half);

    QWidget *m_light;
    QWidget *m_dark;
};

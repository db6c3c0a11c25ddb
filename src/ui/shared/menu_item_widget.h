#pragma once

#include "kit/theme/app_style.h"

#include <QFrame>
#include <optional>

class QLabel;

// A row of a menu: icon and caption on a rounded background that lights up under the pointer.
// Tab reaches it; a press, Enter or Space emits clicked(). What it does belongs to the menu.
class MenuItemWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuItemWidget)

public:
    MenuItemWidget(const QString &icon, const QString &label,
                   std::optional<appStyle::Tone> iconTone = std::nullopt, QWidget *parent = nullptr);

    QString label() const;
    bool hovered() const;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_icon;
    QLabel *m_label;
};

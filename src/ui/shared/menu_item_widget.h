#pragma once

#include <QColor>
#include <QFrame>
#include <optional>

class QLabel;

// A row of a menu: icon and caption on a rounded background that lights up under the pointer.
// Emits clicked() on a press; what it does belongs to the menu.
class MenuItemWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuItemWidget)

public:
    MenuItemWidget(const QString &icon, const QString &label, std::optional<QColor> iconColor = std::nullopt,
                   QWidget *parent = nullptr);

    QString label() const;
    bool hovered() const { return m_hovered; }
    void refresh();

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_icon;
    QLabel *m_label;
    std::optional<QColor> m_iconColor;
    bool m_hovered = false;
};

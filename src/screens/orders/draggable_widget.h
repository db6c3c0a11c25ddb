#pragma once

#include <QWidget>

// The handle bar of a bottom sheet; it shows only in windows narrower than 767 logical pixels.
class DragabbleWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DragabbleWidget)

public:
    explicit DragabbleWidget(QWidget *parent = nullptr);

    // Follows the window's width.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_watchedWindow = nullptr;
};

#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <optional>

// A circular progress indicator of a fixed size that turns while it is shown, in the theme's
// primary colour unless given another.
class CvProgressIndicator final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CvProgressIndicator)

public:
    explicit CvProgressIndicator(int size, std::optional<QColor> color = std::nullopt,
                                 QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::optional<QColor> m_color;
    int m_angle = 0;
    QTimer m_timer;
};

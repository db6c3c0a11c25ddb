#pragma once

#include <QLabel>

// The product logo, 50 logical pixels high; a press opens the product's website.
class BrandWidget final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrandWidget)

public:
    explicit BrandWidget(QWidget *parent = nullptr);

    static QString imagePath();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

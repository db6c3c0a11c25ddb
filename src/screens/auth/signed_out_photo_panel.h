#pragma once

#include <QWidget>

// The picture beside the signed-out forms: a warm restaurant-toned backdrop painted from a
// gradient, so that it needs nothing from the network and scales to any height.
class SignedOutPhotoPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignedOutPhotoPanel)

public:
    explicit SignedOutPhotoPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

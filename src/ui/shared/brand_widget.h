#pragma once

#include <QLabel>

class CvSession;

// The product logo, 50 logical pixels high; a press opens the product's website.
class BrandWidget final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrandWidget)

public:
    explicit BrandWidget(CvSession &session, QWidget *parent = nullptr);

    static QString imagePath();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    CvSession &m_session;
};

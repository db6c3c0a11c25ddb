#pragma once

#include <QLabel>

class CvSession;

// The product logo, 50 logical pixels high; a press, or Enter or Space once Tab reached it, opens
// the product's website.
class BrandWidget final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrandWidget)

public:
    explicit BrandWidget(CvSession &session, QWidget *parent = nullptr);

    static QString imagePath();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    CvSession &m_session;
};

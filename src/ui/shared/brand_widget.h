#pragma once

#include <QLabel>

class CvSession;

// The product logo, 50 logical pixels high; where the product's website address is configured, a
// press, or Enter or Space once Tab reached it, opens that website.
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
    static QPixmap scaledLogo(qreal ratio);
    bool opensWebsite() const;

    CvSession &m_session;
};

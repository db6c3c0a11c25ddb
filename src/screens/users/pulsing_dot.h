#pragma once

#include <QWidget>

class QVariantAnimation;

// A small dot in the theme's success colour that breathes while it is shown: over two seconds it
// grows from half its size to its full size and from a quarter to full opacity, eased in and out,
// then back, again and again. It says "this person is here" beside a last-seen line.
class PulsingDot final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PulsingDot)

public:
    explicit PulsingDot(int diameter, QWidget *parent = nullptr);
    ~PulsingDot() override;

    // How far the pulse is, 0 (small and faint) to 1 (full).
    qreal phase() const { return m_phase; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_pulse;
    qreal m_phase = 1;
};

#pragma once

#include <QFrame>

class QLabel;

// A bordered chip with a caption and an info icon; a press (or Enter or Space) shows its tooltip
// below it. The BETA variant has fixed texts and colours.
class TagComponentWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TagComponentWidget)

public:
    TagComponentWidget(const QString &label, const QString &tooltip, bool isBeta, QWidget *parent = nullptr);

    static const QString betaTooltip;

    QString caption() const;
    QString tooltipText() const { return m_tooltip; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showTooltip();

    QString m_tooltip;
    QLabel *m_caption;
    QLabel *m_icon;
};

#pragma once

#include <QAbstractButton>

// One of the shift dialog's two times: a framed box with its caption ("Hora de inicio") over the
// time ("14:30", or "--:--" without one). A press, Enter or Space opens the time picker.
class ShiftTimeBox final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShiftTimeBox)

public:
    explicit ShiftTimeBox(const QString &caption, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setTimeText(const QString &time);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
};

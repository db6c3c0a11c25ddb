#pragma once

#include <QAbstractButton>

// One end of the custom range: a rounded box 50 high reading "Desde: " or "Hasta: " and the moment
// chosen, or "Ingrese una fecha"; its border is the error colour until a moment is chosen. A press,
// Enter or Space opens the pickers.
class RangeFieldButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RangeFieldButton)

public:
    explicit RangeFieldButton(const QString &caption, QWidget *parent = nullptr);

    // The moment's text; empty for none.
    void setMoment(const QString &moment);
    bool isMissing() const { return m_missing; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    bool m_missing = true;
};

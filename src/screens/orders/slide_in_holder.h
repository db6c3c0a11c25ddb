#pragma once

#include <QVariantAnimation>
#include <QWidget>

// Holds one row of a list and lets it rise into its place: the row starts `distance` pixels
// below and moves up over `durationMs` after `delayMs`. The holder keeps the row's size in the
// layout the whole time, so the rows around it never move; what lies below its slot is clipped.
class SlideInHolder final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SlideInHolder)

public:
    SlideInHolder(QWidget *row, int delayMs, int distance, int durationMs, QWidget *parent = nullptr);

    QWidget *row() const { return m_row; }
    int offset() const { return m_offset; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void place();

    QWidget *m_row;
    int m_delayMs;
    int m_offset;
    bool m_started = false;
    QVariantAnimation m_rise;
};

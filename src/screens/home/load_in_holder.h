#pragma once

#include <QPoint>
#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;

// Holds one part of a page and brings it in when the page first shows: the part starts
// transparent, `from` away from its place, and fades in while it moves there over `durationMs`
// (ease in and out). The holder keeps the part's size in the layout the whole time, so the parts
// around it never move; what lies outside its place is clipped.
class LoadInHolder final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoadInHolder)

public:
    static constexpr int defaultDurationMs = 600;

    LoadInHolder(QWidget *part, QPoint from, int durationMs = defaultDurationMs, QWidget *parent = nullptr);
    // A holder whose part is made inside it afterwards and handed over with hold(): a part
    // moved into its holder once built would be styled a second time.
    LoadInHolder(QPoint from, int durationMs, QWidget *parent);
    void hold(QWidget *part);

    QWidget *part() const { return m_part; }
    bool running() const { return m_progress.state() == QAbstractAnimation::Running; }
    // Puts the part in its place at once (a test, a picture of the page).
    void finish();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void place();
    void settle();

    QWidget *m_part = nullptr;
    QPoint m_from;
    QPoint m_offset;
    bool m_started = false;
    QGraphicsOpacityEffect *m_fade = nullptr;
    QVariantAnimation m_progress;
};

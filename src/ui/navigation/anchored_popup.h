#pragma once

#include <QPointer>
#include <QWidget>

// A pop-up inside a page: an invisible barrier over the whole host widget holding one panel
// whose top-right corner sits at an anchor point. A press on the barrier closes it (and
// destroys the panel); so does the panel's closeRequested-style call to close().
class AnchoredPopup final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnchoredPopup)

public:
    // Shows `panel` (taken over) in `host` with its top-right corner at `anchorTopRight`, a
    // point in `host`'s coordinates.
    static AnchoredPopup *open(QWidget *host, QWidget *panel, QPoint anchorTopRight);

    QWidget *panel() const { return m_panel; }
    void place();

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AnchoredPopup(QWidget *host, QWidget *panel, QPoint anchor);

    QPointer<QWidget> m_panel;
    QPoint m_anchor;
};

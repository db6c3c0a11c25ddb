#pragma once

#include <QPointer>
#include <QWidget>

// A pop-up inside a page: an invisible barrier over the whole host widget holding one panel
// whose top-right corner sits at an anchor point. A press on the barrier or the Escape key
// closes it (and destroys the panel). While it is open the keyboard stays in it: Tab and
// Backtab go round the panel's controls; when it closes, the keyboard goes back to where it was.
class AnchoredPopup final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnchoredPopup)

public:
    // Where the keyboard goes when the pop-up opens: to the panel (Tab then reaches its first
    // control), or to its first control, as when the pop-up was opened from the keyboard.
    enum class Focus { Panel, FirstControl };

    // Shows `panel` (taken over) in `host` with its top-right corner at `anchorTopRight`, a
    // point in `host`'s coordinates.
    static AnchoredPopup *open(QWidget *host, QWidget *panel, QPoint anchorTopRight,
                               Focus focus = Focus::Panel);

    QWidget *panel() const { return m_panel; }
    void place();
    // Closes the pop-up; the keyboard goes back to where it was before it opened.
    void dismiss();

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AnchoredPopup(QWidget *host, QWidget *panel, QPoint anchor);

    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_previousFocus;
    QPoint m_anchor;
    bool m_dismissed = false;
};

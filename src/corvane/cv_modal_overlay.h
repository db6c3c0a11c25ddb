#pragma once

#include <QColor>
#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QVariant>

class QVBoxLayout;

// A modal layer over the parent's window holding one view: either a bottom sheet (the view at
// the bottom, centred across) or a centred dialog. A press outside the view or the Escape key
// closes it without an answer unless it was made non-dismissible. It is opened and awaited
// with openAndWait(), never exec(): the answer, or an invalid QVariant for none.
class CvModalOverlay final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CvModalOverlay)

public:
    enum class Placement { BottomSheet, Centered };

    CvModalOverlay(QWidget *parent, QWidget *content, Placement placement, bool dismissible = true);

    QWidget *content() const { return m_content; }
    Placement placement() const { return m_placement; }
    bool isDismissible() const { return m_dismissible; }
    // The colour drawn behind the view; a translucent black unless set.
    void setBarrierColor(const QColor &color)
    {
        m_barrier = color;
        update();
    }
    QColor barrierColor() const { return m_barrier; }

    // Closes the overlay with an answer.
    void finishWith(const QVariant &answer);

    // Opens `overlay`, waits until it closes and disposes of it. Gives its answer, or an invalid
    // QVariant when it was closed without one.
    static QCoro::Task<QVariant> openAndWait(CvModalOverlay *overlay);

    void done(int result) override;
    void reject() override;

signals:
    // Emitted once, when the overlay closes.
    void closedWith(const QVariant &answer);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void coverParentWindow();

    QPointer<QWidget> m_content;
    QPointer<QWidget> m_window;
    Placement m_placement;
    bool m_dismissible;
    bool m_closed = false;
    QVariant m_answer;
    QColor m_barrier{0, 0, 0, 138};
};

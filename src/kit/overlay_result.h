#pragma once

#include <QObject>
#include <QVariant>

// Carries the answer of an overlay or a dialog to the coroutine that awaits it. It lives with
// the awaiting coroutine rather than with the view, so the wait still ends when the view is
// destroyed (with its parent window, say) before it could answer: a signal awaited on the view
// itself would never come, and its waiter would wait for good.
class OverlayResult final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OverlayResult)

public:
    OverlayResult() = default;

    // The first delivery counts; later ones are ignored.
    void deliver(const QVariant &answer)
    {
        if (m_delivered)
            return;
        m_delivered = true;
        emit ready(answer);
    }

    // Takes the view's answer, the argument of `signal`, or `gone` when the view is destroyed
    // first.
    template <class View, class Class, class Answer>
    void take(View *view, void (Class::*signal)(Answer), const QVariant &gone)
    {
        connect(view, signal, this, [this](Answer answer) { deliver(QVariant::fromValue(answer)); });
        connect(view, &QObject::destroyed, this, [this, gone] { deliver(gone); });
    }

signals:
    void ready(const QVariant &answer);

private:
    bool m_delivered = false;
};

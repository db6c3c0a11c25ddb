#pragma once

#include <QObject>
#include <QVariant>

// Carries the answer of an overlay to the coroutine that awaits it. It lives with the awaiting
// coroutine rather than with the overlay, so the answer still arrives when the overlay is
// destroyed (with its parent window, say) before it could answer.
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

signals:
    void ready(const QVariant &answer);

private:
    bool m_delivered = false;
};

#pragma once

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace velmora::test {

// Counts, while it lives, the widgets styled again after their first polish: with the
// application's style sheet, a widget moved under another parent once polished is unpolished
// and polished again, then told by a StyleChange event. Building a view under its final parent
// polishes each widget once; the counter tells which were styled a second time.
class RestyleCounter final : public QObject
{
public:
    RestyleCounter() { qApp->installEventFilter(this); }
    ~RestyleCounter() override { qApp->removeEventFilter(this); }
    RestyleCounter(const RestyleCounter &) = delete;
    RestyleCounter &operator=(const RestyleCounter &) = delete;

    // The widgets inside `root` (itself included) styled again, by class and object name, once
    // per time.
    QStringList restyledIn(const QWidget *root) const
    {
        QStringList names;
        for (auto it = m_seen.cbegin(); it != m_seen.cend(); ++it) {
            const QWidget *widget = it->widget;
            if (widget && root && (widget == root || root->isAncestorOf(widget)))
                for (int n = 0; n < it->times; ++n)
                    names.append(QStringLiteral("%1#%2").arg(QLatin1String(widget->metaObject()->className()),
                                                             widget->objectName()));
        }
        names.sort();
        return names;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->testAttribute(Qt::WA_WState_Polished)) {
                Seen &seen = m_seen[widget];
                if (!seen.widget)
                    seen = Seen{widget, 0};
                ++seen.times;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Seen {
        QPointer<QWidget> widget;
        int times = 0;
    };
    QHash<const QObject *, Seen> m_seen;
};

} // namespace velmora::test

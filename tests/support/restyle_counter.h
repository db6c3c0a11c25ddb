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
    QStringList restyledIn(const QWidget *root) const { return namesIn(m_seen, root, 0); }

    // The widgets inside `root` told of their style more than once, once per time after the
    // first. A widget made under its parent is told once, as it is made; every move of it or of
    // a parent under a new one tells it again, and carries it through the new parent's style,
    // font and palette, polished or not.
    QStringList movedIn(const QWidget *root) const { return namesIn(m_told, root, 1); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            count(m_told, widget);
            if (widget->testAttribute(Qt::WA_WState_Polished))
                count(m_seen, widget);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Seen {
        QPointer<QWidget> widget;
        int times = 0;
    };
    using Counts = QHash<const QObject *, Seen>;

    static void count(Counts &counts, QWidget *widget)
    {
        Seen &seen = counts[widget];
        if (!seen.widget)
            seen = Seen{widget, 0};
        ++seen.times;
    }

    static QStringList namesIn(const Counts &counts, const QWidget *root, int allowed)
    {
        QStringList names;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            const QWidget *widget = it->widget;
            if (widget && root && (widget == root || root->isAncestorOf(widget)))
                for (int n = allowed; n < it->times; ++n)
                    names.append(QStringLiteral("%1#%2").arg(QLatin1String(widget->metaObject()->className()),
                                                             widget->objectName()));
        }
        names.sort();
        return names;
    }

    Counts m_seen;
    Counts m_told;
};

} // namespace velmora::test

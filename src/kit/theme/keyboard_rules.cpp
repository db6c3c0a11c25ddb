#include "kit/theme/keyboard_rules.h"

#include "kit/activation_keys.h"
#include "kit/ui_util/corvane_ui_util.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QChildEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace {

// Set on a widget the person has put the keyboard on.
const char *const kPutByThePerson = "cvPutByThePerson";

// The containers that follow their layout.
QSet<const QObject *> &followers()
{
    static QSet<const QObject *> containers;
    return containers;
}

// Whether `control` or a widget inside it (a spin box's text) has the keyboard.
bool holdsKeyboard(const QWidget *control)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus) || control->hasFocus());
}

bool isStop(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

void collectWidget(QWidget *widget, QList<QWidget *> &stops, QSet<const QWidget *> &seen);

// A layout's items in the order it draws them.
QList<QLayoutItem *> drawnItems(QLayout *layout)
{
    struct Placed {
        int row;
        int column;
        QLayoutItem *item;
    };
    QList<Placed> placed;
    const auto *grid = qobject_cast<QGridLayout *>(layout);
    const auto *form = qobject_cast<QFormLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        Placed at{0, i, layout->itemAt(i)};
        int rowSpan = 0;
        int columnSpan = 0;
        if (grid) {
            grid->getItemPosition(i, &at.row, &at.column, &rowSpan, &columnSpan);
        } else if (form) {
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(i, &at.row, &role);
            at.column = int(role);
        }
        placed.append(at);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &one, const Placed &other) {
        return one.row != other.row ? one.row < other.row : one.column < other.column;
    });
    QList<QLayoutItem *> items;
    for (const Placed &at : std::as_const(placed))
        items.append(at.item);
    if (const auto *box = qobject_cast<QBoxLayout *>(layout);
        box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop))
        std::reverse(items.begin(), items.end());
    return items;
}

void collectLayout(QLayout *layout, QList<QWidget *> &stops, QSet<const QWidget *> &seen)
{
    for (QLayoutItem *item : drawnItems(layout)) {
        if (QWidget *widget = item->widget())
            collectWidget(widget, stops, seen);
        else if (QLayout *inner = item->layout())
            collectLayout(inner, stops, seen);
    }
}

// The widget's stop and those in it: its layout's in their drawn order, then the children its layout
// does not place (a scroll area's content) in theirs. A window of its own (a pop-up) is not in it.
void collectWidget(QWidget *widget, QList<QWidget *> &stops, QSet<const QWidget *> &seen)
{
    if (widget->isWindow() || seen.contains(widget))
        return;
    seen.insert(widget);
    if (isStop(widget))
        stops.append(widget);
    if (QLayout *layout = widget->layout())
        collectLayout(layout, stops, seen);
    for (QObject *child : widget->children())
        if (child->isWidgetType())
            collectWidget(static_cast<QWidget *>(child), stops, seen);
}

} // namespace

KeyboardRules::KeyboardRules(QObject *parent) : QObject(parent) {}

void KeyboardRules::followLayout(QWidget *container)
{
    if (!container || followers().contains(container))
        return;
    followers().insert(container);
    QObject::connect(container, &QObject::destroyed, [container] { followers().remove(container); });
    chainByLayout(container);
}

void KeyboardRules::chainByLayout(QWidget *container)
{
    if (!container)
        return;
    QList<QWidget *> stops;
    QSet<const QWidget *> seen{container};
    if (QLayout *layout = container->layout())
        collectLayout(layout, stops, seen);
    for (QObject *child : container->children())
        if (child->isWidgetType())
            collectWidget(static_cast<QWidget *>(child), stops, seen);
    if (stops.isEmpty())
        return;

    // The container's stops stand where the container stood in its window's chain or where the
    // first of them kept its place; the rows made later stand at the chain's end.
    QWidget *window = container->window();
    QHash<const QWidget *, int> position;
    int index = 0;
    for (QWidget *widget = window->nextInFocusChain(); widget && widget != window;
         widget = widget->nextInFocusChain())
        position.insert(widget, index++);
    // A window is no stop of its own chain: its stops start where the first of them stands.
    QWidget *start = container->isWindow() ? stops.first() : container;
    for (QWidget *stop : std::as_const(stops))
        if (position.value(stop, index) < position.value(start, index))
            start = stop;
    // The nearest control before them that the toolkit orders (it leaves out what takes no focus).
    QWidget *previous = isStop(container) ? container : nullptr;
    for (QWidget *before = start->previousInFocusChain(); !previous && before && before != window;
         before = before->previousInFocusChain())
        if (!container->isAncestorOf(before) && before->focusPolicy() != Qt::NoFocus)
            previous = before;
    // Each stop comes right after the one before it; the toolkit leaves one already there alone.
    for (QWidget *stop : std::as_const(stops)) {
        if (previous)
            QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

QWidget *KeyboardRules::followingContainerOf(QObject *object)
{
    QWidget *outermost = nullptr;
    for (QObject *up = object; up && up->isWidgetType(); up = up->parent()) {
        if (followers().contains(up))
            outermost = static_cast<QWidget *>(up);
        if (static_cast<QWidget *>(up)->isWindow())
            break;
    }
    return outermost;
}

void KeyboardRules::chainSoon(QWidget *container)
{
    if (m_waiting.contains(container))
        return;
    m_waiting.append(container);
    if (m_waiting.size() == 1)
        QMetaObject::invokeMethod(this, &KeyboardRules::chainWaiting, Qt::QueuedConnection);
}

void KeyboardRules::chainWaiting()
{
    const QList<QPointer<QWidget>> waiting = std::exchange(m_waiting, {});
    for (const QPointer<QWidget> &container : waiting)
        if (container)
            chainByLayout(container);
}

bool KeyboardRules::takesValueFromTheWheel(const QWidget *widget)
{
    // A scroll bar is what the wheel is for.
    if (qobject_cast<const QScrollBar *>(widget))
        return false;
    return qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QComboBox *>(widget) || qobject_cast<const QTabBar *>(widget);
}

// Asked by the event filter of any widget with the keyboard, the browser engine's among them (see
// eventFilter).
__attribute__((no_sanitize("vptr"))) bool KeyboardRules::putThereByThePerson(const QWidget *widget)
{
    return widget && widget->property(kPutByThePerson).toBool();
}

void KeyboardRules::install(QCoreApplication &application)
{
    if (application.findChild<KeyboardRules *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application.installEventFilter(new KeyboardRules(&application));
}

// Every object's events pass here, the browser engine's too, whose classes carry no run-time
// type information: the undefined-behaviour sanitizer could not tell their dynamic type and would
// call them invalid, so its check of dynamic types is left out of this function.
__attribute__((no_sanitize("vptr"))) bool KeyboardRules::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // A row made in a container that follows its layout: the view puts it in the layout once it
        // is made, so its place is known once control returns to the event loop.
        if (!followers().isEmpty() && static_cast<QChildEvent *>(event)->child()->isWidgetType())
            if (QWidget *container = followingContainerOf(watched))
                chainSoon(container);
        break;
    case QEvent::LayoutRequest:
        // Rows that came, went or moved in it (or showed): the layout is about to place them. A
        // redraw asks this of many of the container's widgets at once; the chain is made once.
        if (!followers().isEmpty())
            if (QWidget *container = followingContainerOf(watched))
                chainSoon(container);
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
            if (button->isEnabled() && isActivationKey(*key, false)) {
                // A key held down presses once.
                if (!key->isAutoRepeat())
                    button->click();
                return true;
            }
        }
        // Asked of the object itself rather than through qobject_cast<QWidget *>, whose check of
        // the dynamic type the sanitizer keeps (see above): a browser engine's window gets keys too.
        if (watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            // A key typed where the keyboard is: the person uses the control it is on.
            if (widget->hasFocus() && !key->text().isEmpty() && key->text().at(0).isPrint() &&
                !putThereByThePerson(widget))
                widget->setProperty(kPutByThePerson, true);
            // Until it is let go.
            m_keyDown = key->key();
        }
        break;
    }
    case QEvent::KeyRelease:
        m_keyDown = 0;
        break;
    case QEvent::Wheel:
        // Left unaccepted, the wheel goes on to the widgets that hold the control, the scrolling
        // area among them. A control that has the keyboard is where the person is: it takes it.
        if (watched->isWidgetType()) {
            const auto *control = static_cast<const QWidget *>(watched);
            if (takesValueFromTheWheel(control) && !holdsKeyboard(control)) {
                event->ignore();
                return true;
            }
        }
        break;
    case QEvent::FocusIn: {
        // Qt tells the control's style too, which is no widget.
        if (!watched->isWidgetType())
            break;
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool tabbed = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        // Wherever Tab brings the keyboard (from the page's frame into its scrolling content too),
        // the control is scrolled into view.
        if (tabbed)
            revealInScrollAreas(widget);
        // Qt moves the keyboard on with Tab's reason also when the control that had it hides: it is
        // the person's only while a Tab, a Backtab or an Enter (a field's moving on) is down.
        const bool sent = m_keyDown == Qt::Key_Tab || m_keyDown == Qt::Key_Backtab ||
                          m_keyDown == Qt::Key_Return || m_keyDown == Qt::Key_Enter;
        if ((reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason || (tabbed && sent)) &&
            !putThereByThePerson(widget))
            widget->setProperty(kPutByThePerson, true);
        break;
    }
    case QEvent::Polish:
        // Before the widget first shows; a view may still make it a stop afterwards.
        if (qobject_cast<QScrollArea *>(watched) || qobject_cast<QGraphicsView *>(watched))
            static_cast<QWidget *>(watched)->setFocusPolicy(Qt::NoFocus);
        // The wheel brings no keyboard to a control holding a value (Qt gives it to spin boxes
        // and drop-downs), which would then take the next turn of the wheel as a change.
        else if (watched->isWidgetType() && takesValueFromTheWheel(static_cast<QWidget *>(watched)) &&
                 (static_cast<QWidget *>(watched)->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            static_cast<QWidget *>(watched)->setFocusPolicy(Qt::StrongFocus);
        // Qt's tables (and its table widgets) move from cell to cell with Tab and its text boxes
        // type a tab character, which would hold the keyboard in a view with no way on to the
        // controls after it: each is one stop, its arrows move inside it.
        else if (auto *items = qobject_cast<QAbstractItemView *>(watched))
            items->setTabKeyNavigation(false);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(watched))
            plain->setTabChangesFocus(true);
        else if (auto *text = qobject_cast<QTextEdit *>(watched))
            text->setTabChangesFocus(true);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#include "ui/navigation/keyboard_shortcuts.h"

#include "kit/cv_modal_overlay.h"
#include "kit/router/cv_router.h"
#include "kit/theme/keyboard_rules.h"
#include "ui/navigation/main_pages.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <memory>

namespace {

bool dialogOpenOver(const QWidget *context)
{
    const QWidget *window = context->window();
    for (const CvModalOverlay *overlay : window->findChildren<CvModalOverlay *>())
        if (overlay->isVisible())
            return true;
    return false;
}

std::unique_ptr<KeyboardShortcuts> &slot()
{
    static std::unique_ptr<KeyboardShortcuts> handler;
    return handler;
}

// The digit (1 to 9) of a key of the main keyboard's digit row, or 0. With Shift held the
// logical key is the shifted symbol ("!" on many layouts), so the physical key decides where
// the platform tells it.
int mainRowDigit(const QKeyEvent &event)
{
    if (event.modifiers() & Qt::KeypadModifier)
        return 0;
    const int key = event.key();
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return key - Qt::Key_0;
#if defined(Q_OS_WIN)
    const quint32 virtualKey = event.nativeVirtualKey();
    if (virtualKey >= 0x31 && virtualKey <= 0x39)
        return int(virtualKey - 0x30);
#elif defined(Q_OS_MACOS)
    // The digit row's key codes are not in the digits' order.
    static const quint32 codes[] = {0x12, 0x13, 0x14, 0x15, 0x17, 0x16, 0x1A, 0x1C, 0x19};
    for (int digit = 1; digit <= 9; ++digit)
        if (event.nativeVirtualKey() == codes[digit - 1])
            return digit;
#else
    // X11 and Wayland report evdev key codes offset by 8: the digit row starts at 10.
    const quint32 scanCode = event.nativeScanCode();
    if (scanCode >= 10 && scanCode <= 18)
        return int(scanCode - 9);
#endif
    return 0;
}

// The main page that Shift and the digit open, or none.
const MainPage *pageOfDigit(int digit)
{
    if (digit == 0)
        return nullptr;
    for (const MainPage &page : mainPages())
        if (page.shortcut && page.shortcut->digit == digit)
            return &page;
    return nullptr;
}

// Shift+digit is also how symbols such as "!" are typed; a field taking text keeps them where the
// person went to it. A field the window gave the keyboard to by itself (a page arriving in place
// of the one that had it, the control before it hidden) is not where the person types: Shift and
// the digit still open the page.
bool textFieldHasFocus()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !KeyboardRules::putThereByThePerson(focus))
        return false;
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return !plain->isReadOnly();
    if (qobject_cast<QAbstractSpinBox *>(focus))
        return true;
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return combo->isEditable();
    return false;
}

} // namespace

KeyboardShortcuts::KeyboardShortcuts(QWidget *context, Callback onAltM, Callback onAltT, Callback onAltS)
    : m_context(context), m_onAltM(std::move(onAltM)), m_onAltT(std::move(onAltT)),
      m_onAltS(std::move(onAltS))
{
    if (const CvRouter *router = CvRouter::of(context))
        m_place = router->placeOf(context);
    qApp->installEventFilter(this);
}

KeyboardShortcuts::~KeyboardShortcuts()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QWidget *KeyboardShortcuts::anchor() const
{
    return m_place ? m_place.data() : m_context.data();
}

bool KeyboardShortcuts::isLive() const
{
    QWidget *anchor = this->anchor();
    if (!anchor)
        return false;
    // Off the router's stack the page is on its way out, even while it still exists.
    const CvRouter *router = CvRouter::of(anchor);
    return !router || router->holds(anchor);
}

KeyboardShortcuts *KeyboardShortcuts::registered()
{
    return slot().get();
}

QList<QPair<QString, QString>> KeyboardShortcuts::descriptions()
{
    QList<QPair<QString, QString>> list;
    for (const MainPage &page : mainPages())
        if (page.shortcut)
            list.append({QStringLiteral("Shift + %1").arg(page.shortcut->digit), page.shortcut->description});
    list.append({QStringLiteral("Alt + M"), QStringLiteral("Crear una orden del mostrador")});
    list.append({QStringLiteral("Alt + T"), QStringLiteral("Crear una orden del sector de mesas")});
    list.append({QStringLiteral("Alt + S"), QStringLiteral("Crear una orden simple")});
    return list;
}

bool KeyboardShortcuts::handleKeyPress(const QKeyEvent &event)
{
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat())
        return false;
    // The page the handler was registered from is gone, and its place too: nothing to navigate
    // from.
    QWidget *anchor = this->anchor();
    if (!anchor)
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers();

    // A dialog or sheet open over the window keeps the keys: a page opened beneath it would
    // change what the person came back to (an order being composed stays over another page).
    if (modifiers & Qt::ShiftModifier) {
        const MainPage *page = pageOfDigit(mainRowDigit(event));
        if (page && !textFieldHasFocus() && !dialogOpenOver(anchor)) {
            if (CvRouter *router = CvRouter::of(anchor))
                router->pushNamed(page->routeName);
            return true;
        }
    }
    if (modifiers & Qt::AltModifier) {
        const Callback *callback = nullptr;
        switch (event.key()) {
        case Qt::Key_M:
            callback = &m_onAltM;
            break;
        case Qt::Key_T:
            callback = &m_onAltT;
            break;
        case Qt::Key_S:
            callback = &m_onAltS;
            break;
        default:
            break;
        }
        if (callback) {
            // A dialog or sheet already open over the window keeps the keyboard: a shortcut does
            // not open a second one over it.
            if (*callback && !dialogOpenOver(anchor))
                (*callback)();
            return true;
        }
    }
    return false;
}

bool KeyboardShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    // A key press travels from the focused widget up to its window until one accepts it; a
    // combination is taken at its first stop, anything else is looked at again (with the same
    // outcome) on its way up.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        if (handleKeyPress(*static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

QCoro::Task<> shortcuts(QWidget *context, KeyboardShortcuts::Callback onAltM,
                        KeyboardShortcuts::Callback onAltT, KeyboardShortcuts::Callback onAltS, bool enable)
{
    if (!enable) {
        slot().reset();
        co_return;
    }
    if (!slot() || !slot()->isLive())
        slot() = std::make_unique<KeyboardShortcuts>(context, std::move(onAltM), std::move(onAltT),
                                                     std::move(onAltS));
    co_return;
}

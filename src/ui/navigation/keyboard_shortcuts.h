#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QKeyEvent;

// The application-wide key handler of a signed-in user: Shift and a digit open the main pages
// that have one (Shift+1 to Shift+4), Alt+M, Alt+T and Alt+S start the creation of an order. One
// handler exists per process at most; it watches every key press of the application.
class KeyboardShortcuts final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyboardShortcuts)

public:
    using Callback = std::function<void()>;

    KeyboardShortcuts(QWidget *context, Callback onAltM, Callback onAltT, Callback onAltS);
    ~KeyboardShortcuts() override;

    // The registered handler, or none.
    static KeyboardShortcuts *registered();

    // Acts on a key press when it is one of the combinations; true when it was.
    bool handleKeyPress(const QKeyEvent &event);

    // The combinations as the shortcuts dialog lists them: keys, then what they do.
    static QList<QPair<QString, QString>> descriptions();

    // The page the handler was registered from, or null once it has gone.
    QWidget *context() const { return m_context; }
    // False once that page has left the router's stack: a role chosen in the account menu
    // opens a new home page in place of the old one, and the new one's registration then
    // takes the place of this handler. A page that others cover goes, but keeps its place on
    // the stack, and the handler lives on while that place is there.
    bool isLive() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The page's place on the router's stack, or the page itself outside a router.
    QWidget *anchor() const;

    QPointer<QWidget> m_context;
    QPointer<QWidget> m_place;
    Callback m_onAltM;
    Callback m_onAltT;
    Callback m_onAltS;
};

// Enables (registers a handler with these callbacks, unless one is registered already: the first
// registration stays while its page is on the router's stack) or disables (removes the handler, if any) the
// shortcuts.
QCoro::Task<> shortcuts(QWidget *context, KeyboardShortcuts::Callback onAltM,
                        KeyboardShortcuts::Callback onAltT, KeyboardShortcuts::Callback onAltS, bool enable);

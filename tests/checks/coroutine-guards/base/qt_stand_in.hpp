// What a case's sources need of Qt and QCoro for the parser to read them, without Qt: the classes
// and calls the cases name, declared only. A case's file that includes it is read by the parser;
// one that does not is read by text (the parser stops at its first undeclared name).
#pragma once
#include <coroutine>

namespace QCoro {
// What the promise of a task of each kind has alike.
template<typename Returned>
struct Promise
{
    Returned get_return_object();
    std::suspend_never initial_suspend() noexcept;
    std::suspend_never final_suspend() noexcept;
    void unhandled_exception();
};

template<typename T = void>
class Task
{
public:
    struct promise_type : Promise<Task>
    {
        template<typename U>
        void return_value(U &&);
    };
    bool await_ready() const;
    void await_suspend(std::coroutine_handle<>);
    T await_resume();
};

template<>
struct Task<void>::promise_type : Promise<Task<void>>
{
    void return_void();
};
} // namespace QCoro

class QString
{
public:
    QString();
    QString(const char *);
    bool isEmpty() const;
};

class QObject
{
public:
    template<typename Sender, typename Signal, typename Receiver, typename Slot>
    static void connect(Sender *, Signal, Receiver *, Slot)
    {
    }
    static QString tr(const char *);
    void deleteLater();
};

class QWidget : public QObject
{
public:
    explicit QWidget(QWidget *parent = nullptr);
    void update();
    void show();
    void hide();
};

class QLabel : public QWidget
{
public:
    explicit QLabel(QWidget *parent = nullptr);
    void setText(const QString &);
    void clear();
};

class QPushButton : public QWidget
{
public:
    explicit QPushButton(QWidget *parent = nullptr);
    void clicked();
};

template<typename T>
class QPointer
{
public:
    QPointer(T *);
    T *data() const;
    T *operator->() const;
    bool isNull() const;
    explicit operator bool() const;
};

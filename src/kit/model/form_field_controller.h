#pragma once

#include <QList>
#include <QObject>

// Signals of the form value holders (Qt signals cannot be templated).
class FormFieldNotifier : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormFieldNotifier)

public:
    explicit FormFieldNotifier(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void valueChanged();
};

// The value of one form control. The screen's model owns it and the control binds to it; it
// keeps the value it was created with for `reset`.
template <typename T> class FormFieldController : public FormFieldNotifier
{
public:
    explicit FormFieldController(T initialValue, QObject *parent = nullptr)
        : FormFieldNotifier(parent), m_initialValue(initialValue), m_value(std::move(initialValue))
    {
    }

    const T &initialValue() const { return m_initialValue; }
    const T &value() const { return m_value; }
    // Listeners hear of every change; setting the same value again tells nobody.
    void setValue(const T &value)
    {
        if (m_value == value)
            return;
        m_value = value;
        emit valueChanged();
    }
    // In-place access for list values; call `notify` after changing it.
    T &mutableValue() { return m_value; }
    void notify() { emit valueChanged(); }

    virtual void reset() { setValue(m_initialValue); }

private:
    T m_initialValue;
    T m_value;
};

// A multiple selection. A private copy of the initial list is kept apart, so that changes
// made in place to the current list never change what `reset` restores.
template <typename T> class FormListFieldController final : public FormFieldController<QList<T>>
{
public:
    explicit FormListFieldController(const QList<T> &initialValue, QObject *parent = nullptr)
        : FormFieldController<QList<T>>(initialValue, parent), m_initialCopy(initialValue)
    {
        m_initialCopy.detach();
    }

    void reset() override
    {
        QList<T> copy = m_initialCopy;
        copy.detach();
        this->setValue(copy);
    }

private:
    QList<T> m_initialCopy;
};

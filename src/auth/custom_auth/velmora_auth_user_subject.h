#pragma once

#include "auth/custom_auth/velmora_auth_user.h"

#include <QObject>

#include <functional>

// Holds the latest published sign-in state and hands it to every listener: a new listener gets
// the latest value at once, then every later one in order. The first value is signed out.
class VelmoraAuthUserSubject final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VelmoraAuthUserSubject)

public:
    using Listener = std::function<void(const VelmoraAuthUser &)>;

    explicit VelmoraAuthUserSubject(QObject *parent = nullptr);

    const VelmoraAuthUser &current() const { return m_current; }
    void publish(const VelmoraAuthUser &value);

    // Calls the listener with the latest value now and with each later one while `context`
    // lives; disconnect the returned connection to stop earlier.
    QMetaObject::Connection subscribe(QObject *context, Listener listener);

signals:
    void published(const VelmoraAuthUser &value);

private:
    VelmoraAuthUser m_current;
};

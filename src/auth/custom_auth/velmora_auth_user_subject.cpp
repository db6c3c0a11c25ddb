/*
 * Stores each published value before signalling it, so a listener that calls current() or
 * subscribes during the signal already gets the new one.
 */
#include "auth/custom_auth/velmora_auth_user_subject.h"

VelmoraAuthUserSubject::VelmoraAuthUserSubject(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<VelmoraAuthUser>();
}

void VelmoraAuthUserSubject::publish(const VelmoraAuthUser &value)
{
    m_current = value;
    emit published(m_current);
}

QMetaObject::Connection VelmoraAuthUserSubject::subscribe(QObject *context, Listener listener)
{
    // Must come before the connect, which moves the listener away.
    listener(m_current);
    return connect(this, &VelmoraAuthUserSubject::published, context, std::move(listener));
}

/*
 * Carries a sign-in state whose fields change only when a whole new object is assigned, so the
 * flag, the id and the record are replaced together. The accessors return references into the
 * object, which last no longer than it does.
 */
#pragma once

#include "backend/schema/structs/users_struct.h"

#include <QMetaType>
#include <QString>

#include <optional>

// One published sign-in state: whether someone is signed in, who, and their user record.
class VelmoraAuthUser final
{
public:
    VelmoraAuthUser() = default;
    VelmoraAuthUser(bool loggedIn, std::optional<QString> uid, std::optional<UsersStruct> userData)
        : m_loggedIn(loggedIn), m_uid(std::move(uid)), m_userData(std::move(userData))
    {
    }

    bool loggedIn() const { return m_loggedIn; }
    const std::optional<QString> &uid() const { return m_uid; }
    const std::optional<UsersStruct> &userData() const { return m_userData; }

    // The user record counts too, so two states for the same uid differ once their records do.
    friend bool operator==(const VelmoraAuthUser &a, const VelmoraAuthUser &b)
    {
        return a.m_loggedIn == b.m_loggedIn && a.m_uid == b.m_uid && a.m_userData == b.m_userData;
    }

private:
    bool m_loggedIn = false;
    std::optional<QString> m_uid;
    std::optional<UsersStruct> m_userData;
};

Q_DECLARE_METATYPE(VelmoraAuthUser)

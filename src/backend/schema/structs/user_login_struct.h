/*
 * Carries the few account details that arrive with a sign-in, as opposed to the personal data in
 * UsersStruct.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The key here is plain "id", while UsersStruct uses "user_id", so a map made for one does not
// fill the id of the other.
#define VELMORA_USER_LOGIN_STRUCT_FIELDS(F)                                                                  \
    F(Text, id, Id, "id")                                                                                    \
    F(Text, email, Email, "email")                                                                           \
    F(Text, emailConfirmedAt, EmailConfirmedAt, "email_confirmed_at")                                        \
    F(Text, lastSignInAt, LastSignInAt, "last_sign_in_at")

// The account inside the token answer; read only as the token answer's `user`.
class UserLoginStruct final : public BaseStruct
{
    VELMORA_RECORD(UserLoginStruct, VELMORA_USER_LOGIN_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(UserLoginStruct)
};

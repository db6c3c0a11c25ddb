/*
 * Declares the record for a login answer: two tokens, their expiry and the user nested as a record
 * of its own.
 */
#pragma once

#include "backend/schema/structs/user_login_struct.h"
#include "backend/schema/util/record_fields.h"

// expiresAt is an Int, unlike the Text time stamps of the table records, so the two cannot be
// compared directly.
#define VELMORA_LOGIN_STRUCT_FIELDS(F)                                                                       \
    F(Text, accessToken, AccessToken, "access_token")                                                        \
    F(Text, refreshToken, RefreshToken, "refresh_token")                                                     \
    F(Int, expiresAt, ExpiresAt, "expires_at")                                                               \
    F(One<UserLoginStruct>, user, User, "user")

// The authentication service's token answer.
class LoginStruct final : public BaseStruct
{
    VELMORA_RECORD(LoginStruct, VELMORA_LOGIN_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(LoginStruct)
};

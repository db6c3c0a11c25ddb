/*
 * Expands the account field list into the definitions behind UserLoginStruct.
 */
#include "user_login_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(UserLoginStruct, VELMORA_USER_LOGIN_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(UserLoginStruct, VELMORA_USER_LOGIN_STRUCT_FIELDS)

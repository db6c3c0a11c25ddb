/*
 * Defines the login record and its conversion from a map.
 */
#include "login_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(LoginStruct, VELMORA_LOGIN_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(LoginStruct, VELMORA_LOGIN_STRUCT_FIELDS)

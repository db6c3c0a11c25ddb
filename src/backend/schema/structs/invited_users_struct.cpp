/*
 * Defines the invitation record and its conversion from a map.
 */
#include "invited_users_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(InvitedUsersStruct, VELMORA_INVITED_USERS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(InvitedUsersStruct, VELMORA_INVITED_USERS_STRUCT_FIELDS)

/*
 * Declares the record for an invitation, which joins the invited person's details to the company,
 * branch and role they are invited to. The person is described by plain fields in the record
 * itself, not by a reference to a user record.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// Most personal fields have the invited_user prefix in their keys, but birth_date does not. A
// client's map uses national_identity_number where this one uses
// invited_user_national_identity_number, so a map made for one record does not fit the other.
#define VELMORA_INVITED_USERS_STRUCT_FIELDS(F)                                                               \
    F(Text, invitedUserId, InvitedUserId, "invited_user_id")                                                 \
    F(Text, branchId, BranchId, "branch_id")                                                                 \
    F(Text, roleId, RoleId, "role_id")                                                                       \
    F(Text, companyId, CompanyId, "company_id")                                                              \
    F(Text, createdBy, CreatedBy, "created_by")                                                              \
    F(Text, birthDate, BirthDate, "birth_date")                                                              \
    F(Text, invitedUserName, InvitedUserName, "invited_user_name")                                           \
    F(Text, invitedUserSurname, InvitedUserSurname, "invited_user_surname")                                  \
    F(Text, invitedUserNationalIdentityNumber, InvitedUserNationalIdentityNumber,                            \
      "invited_user_national_identity_number")                                                               \
    F(Text, invitedUserEmail, InvitedUserEmail, "invited_user_email")                                        \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, invitedUserPhoneNumber, InvitedUserPhoneNumber, "invited_user_phone_number")

// An invitation of a person to a branch with a role (INVITED_USERS).
class InvitedUsersStruct final : public BaseStruct
{
    // Invitations are not among the lists of CacheManagerStruct, and only the plain map form is
    // declared.
    VELMORA_RECORD(InvitedUsersStruct, VELMORA_INVITED_USERS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(InvitedUsersStruct)
};

/*
 * Keeps a person's profile: name, contact details, birth date, identity number and picture. Roles
 * are not part of it; UserRolesStruct links them through user_id. Since the signed-in user is also
 * persisted in this form, the field list shapes stored data as well as rows from the backend.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// Phone and identity number are Text, which keeps leading zeros and signs such as a plus. Birth
// date and last seen are Text as well and need parsing before they are compared as dates. A
// renamed key affects both the backend rows and a user saved earlier.
#define VELMORA_USERS_STRUCT_FIELDS(F)                                                                       \
    F(Text, userId, UserId, "user_id")                                                                       \
    F(Text, genderId, GenderId, "gender_id")                                                                 \
    F(Text, userName, UserName, "user_name")                                                                 \
    F(Text, userSurname, UserSurname, "user_surname")                                                        \
    F(Text, phoneNumber, PhoneNumber, "phone_number")                                                        \
    F(Text, birthDate, BirthDate, "birth_date")                                                              \
    F(Bool, isActive, IsActive, "is_active")                                                                 \
    F(Text, lastSeen, LastSeen, "last_seen")                                                                 \
    F(Text, email, Email, "email")                                                                           \
    F(Text, nationalIdentityNumber, NationalIdentityNumber, "national_identity_number")                      \
    F(Text, photoUrl, PhotoUrl, "photo_url")                                                                 \
    F(Text, photoBlurHash, PhotoBlurHash, "photo_blur_hash")                                                 \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One person (USERS); also the persisted signed-in user.
class UsersStruct final : public BaseStruct
{
    VELMORA_RECORD(UsersStruct, VELMORA_USERS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(UsersStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(UsersStruct)
};

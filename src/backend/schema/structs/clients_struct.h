/*
 * Declares the record for a client, filled from either of two sources that share the same column
 * names. Personal and business details live in one flat record, and ledger entries refer to it
 * through the clientId they also carry.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// Each key has to suit both the table and the view, so renaming one for the sake of a single
// source breaks the match with the other. No field says whether the client is a person or a
// business: clientSurname and companyName are both present in every record.
#define VELMORA_CLIENTS_STRUCT_FIELDS(F)                                                                     \
    F(Text, clientId, ClientId, "client_id")                                                                 \
    F(Text, clientName, ClientName, "client_name")                                                           \
    F(Text, clientSurname, ClientSurname, "client_surname")                                                  \
    F(Text, birthDate, BirthDate, "birth_date")                                                              \
    F(Text, nationalIdentityNumber, NationalIdentityNumber, "national_identity_number")                      \
    F(Text, companyName, CompanyName, "company_name")                                                        \
    F(Text, taxIdentification, TaxIdentification, "tax_identification")                                      \
    F(Text, email, Email, "email")                                                                           \
    F(Text, phoneNumber, PhoneNumber, "phone_number")                                                        \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One client (CLIENTS, or the client columns of vw_clients_info_for_company).
class ClientsStruct final : public BaseStruct
{
    VELMORA_RECORD(ClientsStruct, VELMORA_CLIENTS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(ClientsStruct)
};

/*
 * Gives callers one stateless object per request on a branch's layout and shifts, gathered as
 * constants in BranchSettingsGroup. A caller fills the nested Args of a call, invokes call with
 * the ApiManager and awaits the returned task. Ids link the steps: creating a sector or shift
 * takes a branch id, creating a table takes a sector id, and changes or deletions take the id of
 * the row itself.
 */
#pragma once

#include "api_request.h"

// The places and times of one branch: sectors, the tables on each sector's grid, and shifts.

// Asks the created sector back (`prefer`), so its tables can be placed at once.
class PostSectorCall final
{
public:
    struct Args {
        // The text fields are all QStrings, so positional initialisation follows the declared
        // order and a swapped pair still compiles.
        QString supabaseAccessToken{};
        QString branchId{};
        QString sectorName{};
        QString description{};
        ActingRole userRoleId{};
    };
    // The temporary Args{} lives only until this function returns. The other overload reads args
    // while it builds the request; if it became a coroutine that read them after a suspension, the
    // reference would dangle.
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Carries no branch id: the request can rename or redescribe a sector, not reassign it.
class PatchSectorCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString sectorId{};
        QString sectorName{};
        QString description{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class DeleteSectorCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString sectorId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// A new table at a grid cell; the backend numbers it.
class PostTableCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString sectorId{};
        // Optional, so that an absent coordinate stays distinct from cell 0.
        std::optional<qint64> xAxis{};
        std::optional<qint64> yAxis{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// The table number travels as a string of digits ("7"; "null" when absent), the position as
// bare numbers.
class PatchTableCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString tableId{};
        // Left empty, this is sent as JSON null, not as an omitted key, so a caller that only
        // moves a table must pass its current number to keep it.
        std::optional<qint64> tableNumber{};
        std::optional<qint64> xAxis{};
        std::optional<qint64> yAxis{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class DeleteTableCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString tableId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class PostShiftsCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString branchId{};
        QString shiftName{};
        QString description{};
        QString startTime{};
        QString endTime{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class PatchShiftCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString shiftId{};
        QString shiftName{};
        QString description{};
        // Both times are text passed on unchanged; their format and order are up to the caller.
        QString startTime{};
        QString endTime{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class DeleteShiftCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString shiftId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class BranchSettingsGroup final
{
public:
    static QString getBaseUrl(const ApiManager &api) { return api.restBaseUrl(); }

    // inline lets the header hold the definitions, with one object per program however many
    // sources include it. The call methods are const, so they can be invoked on these constants.
    static inline const PostSectorCall postSectorCall{};
    static inline const PatchSectorCall patchSectorCall{};
    static inline const DeleteSectorCall deleteSectorCall{};
    static inline const PostTableCall postTableCall{};
    static inline const PatchTableCall patchTableCall{};
    static inline const DeleteTableCall deleteTableCall{};
    static inline const PostShiftsCall postShiftsCall{};
    static inline const PatchShiftCall patchShiftCall{};
    static inline const DeleteShiftCall deleteShiftCall{};
};

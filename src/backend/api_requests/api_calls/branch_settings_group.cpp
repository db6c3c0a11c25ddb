/*
 * Creates, changes and deletes the sectors, tables and shifts of a branch through PostgREST
 * requests. Each call picks a verb and path, passes its Args through rest to restRequest, adds a
 * JSON body when it writes columns, and returns the task from send. Creation posts to the bare
 * table path, while changes and deletions name their row through the ById helpers, so those
 * filters decide which rows are touched.
 */
#include "branch_settings_group.h"

using ApiValue::number;
using ApiValue::query;

namespace {
// A template because each call class declares its own Args type, with no common base. The name
// goes through fromLatin1, so it must stay within Latin-1.
template <class Args>
ApiRequest rest(const char *callName, ApiCallType method, const QString &pathAndQuery, const Args &a)
{
    return restRequest(QString::fromLatin1(callName), method, pathAndQuery, a);
}

// Builds a PostgREST filter: id "abc" gives /SECTORS?sector_id=eq.abc. PATCH and DELETE act on all
// matching rows, so without the filter they would address the whole table.
QString sectorById(const QString &id)
{
    return "/SECTORS?sector_id=eq." + query(id);
}

QString tableById(const QString &id)
{
    return "/TABLES?table_id=eq." + query(id);
}

QString shiftById(const QString &id)
{
    return "/SHIFTS?shift_id=eq." + query(id);
}
} // namespace

QCoro::Task<ApiCallResponse> PostSectorCall::call(ApiManager &api, const Args &a) const
{
    return rest("postSector", ApiCallType::POST, QStringLiteral("/SECTORS"), a)
        .preferRepresentation()
        .body(OrderedJson::object({
            {"branch_id", a.branchId},
            {"sector_name", a.sectorName},
            {"description", a.description},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> PatchSectorCall::call(ApiManager &api, const Args &a) const
{
    // Both columns go out on each call, so a caller changing only the name must also pass the
    // current description.
    return rest("patchSector", ApiCallType::PATCH, sectorById(a.sectorId), a)
        .body(OrderedJson::object({{"sector_name", a.sectorName}, {"description", a.description}}))
        .send(api);
}

QCoro::Task<ApiCallResponse> DeleteSectorCall::call(ApiManager &api, const Args &a) const
{
    return rest("deleteSector", ApiCallType::DELETE, sectorById(a.sectorId), a).send(api);
}

QCoro::Task<ApiCallResponse> PostTableCall::call(ApiManager &api, const Args &a) const
{
    return rest("postTable", ApiCallType::POST, QStringLiteral("/TABLES"), a)
        .body(OrderedJson::object({
            {"sector_id", a.sectorId},
            {"x_axis", number(a.xAxis)},
            {"y_axis", number(a.yAxis)},
        }))
        .send(api);
}

// The test is on the optional, not on its value: 0 is sent as "0", and only an absent number
// becomes null.
QCoro::Task<ApiCallResponse> PatchTableCall::call(ApiManager &api, const Args &a) const
{
    // The number goes as text, as the backend has always taken it; a table without a number gets
    // JSON null, since the text "null" is no number and the backend refuses it.
    const OrderedJson tableNumber =
        a.tableNumber ? OrderedJson(QString::number(*a.tableNumber)) : OrderedJson();
    return rest("patchTable", ApiCallType::PATCH, tableById(a.tableId), a)
        .body(OrderedJson::object({
            {"table_number", tableNumber},
            {"x_axis", number(a.xAxis)},
            {"y_axis", number(a.yAxis)},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> DeleteTableCall::call(ApiManager &api, const Args &a) const
{
    return rest("deleteTable", ApiCallType::DELETE, tableById(a.tableId), a).send(api);
}

QCoro::Task<ApiCallResponse> PostShiftsCall::call(ApiManager &api, const Args &a) const
{
    // Despite the plural name, the body is one object and so creates one shift.
    return rest("postShifts", ApiCallType::POST, QStringLiteral("/SHIFTS"), a)
        .body(OrderedJson::object({
            {"branch_id", a.branchId},
            {"shift_name", a.shiftName},
            {"description", a.description},
            {"start_time", a.startTime},
            {"end_time", a.endTime},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> PatchShiftCall::call(ApiManager &api, const Args &a) const
{
    // There is no branch_id here, so a shift can be edited but not moved to another branch.
    return rest("patchShift", ApiCallType::PATCH, shiftById(a.shiftId), a)
        .body(OrderedJson::object({
            {"shift_name", a.shiftName},
            {"description", a.description},
            {"start_time", a.startTime},
            {"end_time", a.endTime},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> DeleteShiftCall::call(ApiManager &api, const Args &a) const
{
    return rest("deleteShift", ApiCallType::DELETE, shiftById(a.shiftId), a).send(api);
}

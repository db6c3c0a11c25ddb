#pragma once

#include "backend/api_requests/api_calls/role_calls.h"
#include "backend/schema/structs/role_permissions_struct.h"

#include <QList>
#include <QString>

#include <optional>

// The permission flags of a role, as one table that everything about them reads: the role
// editor draws its groups, sections and switches from it, reads each flag from a permission
// record and writes it into the role save. Nothing in the client acts on a flag; the backend
// decides what each allows from the role the request names.
struct PermissionFlag {
    QString column;                                        // the ROLE_PERMISSIONS column, "order_c"
    QString label;                                         // the switch's title
    QString subtitle;                                      // a smaller line under it; empty for none
    int section;                                           // 1 to 15, see permissionFlags::sections()
    bool (RolePermissionsStruct::*read)() const;           // an absent flag reads as off
    std::optional<bool> RoleAndPermissionsArgs::*argument; // where the role save carries it
};

struct PermissionSection {
    int number;    // 1 to 15; the editor keeps one open-or-closed state under it
    QString title; // "Empresa"
    int group;     // index into permissionFlags::groups()
};

namespace permissionFlags {

// The flags in the editor's order: groups, then sections, then switches, top to bottom.
const QList<PermissionFlag> &all();
// The fifteen sections in their order, and the three group titles.
const QList<PermissionSection> &sections();
const QList<QString> &groups();
// The flags of one section, in order.
QList<PermissionFlag> ofSection(int section);
// The flag of a column; none for a column that is no flag.
const PermissionFlag *byColumn(const QString &column);

} // namespace permissionFlags

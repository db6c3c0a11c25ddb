/*
 * Keeps the permission flags of a role in one table, with the titles of the sections and groups
 * they are shown under. A flag names its section by number and a section names its group by index,
 * so a change to one list may need a change to the others. Each list is built on first use and
 * kept for the rest of the program; all, sections and groups return references to it. ofSection
 * and byColumn walk the flag table from front to back, so its order is the order callers see.
 */
#include "backend/schema/util/permission_flags.h"

namespace {

using R = RolePermissionsStruct;
using A = RoleAndPermissionsArgs;

// Each row fills PermissionFlag in its member order: column, label, subtitle, section, getter,
// save argument. The getters share one type and so do the save arguments, so a row pairing
// &R::orderC with &A::orderU would still compile; the column and both pointers have to be kept in
// step by hand. Rows of one section stand together and the section numbers rise down the table,
// which gives the order the header promises.
QList<PermissionFlag> buildFlags()
{
    // Labels are the product's own texts, kept exactly: the blank closing "Asignar nuevos roles "
    // and the unaccented "ordenes" included.
    return {
        {"company_u", "Editar datos de la empresa", {}, 1, &R::companyU, &A::companyU},
        {"branch_c", "Crear nuevas sucursales", {}, 2, &R::branchC, &A::branchC},
        {"branch_u", "Editar datos de la sucursal", {}, 2, &R::branchU, &A::branchU},
        {"role_and_role_permissions_c",
         "Crear rol y permisos",
         {},
         3,
         &R::roleAndRolePermissionsC,
         &A::roleAndRolePermissionsC},
        {"role_and_role_permissions_u",
         "Editar rol y permisos",
         {},
         3,
         &R::roleAndRolePermissionsU,
         &A::roleAndRolePermissionsU},
        {"role_and_role_permissions_d",
         "Borrar rol y permisos",
         {},
         3,
         &R::roleAndRolePermissionsD,
         &A::roleAndRolePermissionsD},
        {"invite_user", "Invitar usuarios", {}, 4, &R::inviteUser, &A::inviteUser},
        {"user_role_c", "Asignar nuevos roles ", {}, 4, &R::userRoleC, &A::userRoleC},
        {"user_role_d", "Desasignar roles", {}, 4, &R::userRoleD, &A::userRoleD},
        {"payment_method_c", "Crear método de pago", {}, 5, &R::paymentMethodC, &A::paymentMethodC},
        {"payment_method_u", "Editar método de pago", {}, 5, &R::paymentMethodU, &A::paymentMethodU},
        {"payment_method_d", "Borrar método de pago", {}, 5, &R::paymentMethodD, &A::paymentMethodD},
        {"delete_sales", "Eliminar ventas", {}, 6, &R::deleteSales, &A::deleteSales},
        {"delete_menu_management",
         "Eliminar menú",
         {},
         6,
         &R::deleteMenuManagement,
         &A::deleteMenuManagement},
        {"delete_branch", "Eliminar sucursal", {}, 6, &R::deleteBranch, &A::deleteBranch},
        {"reset_company_data",
         "Restablecer datos de la empresa",
         {},
         6,
         &R::resetCompanyData,
         &A::resetCompanyData},
        {"menu_c", "Crear", "Crear categoría, subcategoría, producto y variante.", 7, &R::menuC, &A::menuC},
        {"menu_u", "Editar", "Editar categoría, subcategoría, producto y variante.", 7, &R::menuU, &A::menuU},
        {"menu_d", "Eliminar", "Eliminar categoría, subcategoría, producto y variante.", 7, &R::menuD,
         &A::menuD},
        {"sectors_and_tables_c",
         "Crear sectores y mesas",
         {},
         8,
         &R::sectorsAndTablesC,
         &A::sectorsAndTablesC},
        {"sectors_and_tables_u",
         "Editar sectores y mesas",
         {},
         8,
         &R::sectorsAndTablesU,
         &A::sectorsAndTablesU},
        {"sectors_and_tables_d",
         "Borrar sectores y mesas",
         {},
         8,
         &R::sectorsAndTablesD,
         &A::sectorsAndTablesD},
        {"cash_register_c", "Crear caja", {}, 9, &R::cashRegisterC, &A::cashRegisterC},
        {"cash_register_u", "Editar caja", {}, 9, &R::cashRegisterU, &A::cashRegisterU},
        {"cash_register_d", "Borrar caja", {}, 9, &R::cashRegisterD, &A::cashRegisterD},
        {"shift_c", "Crear turno", {}, 10, &R::shiftC, &A::shiftC},
        {"shift_u", "Editar turno", {}, 10, &R::shiftU, &A::shiftU},
        {"shift_d", "Borrar turno", {}, 10, &R::shiftD, &A::shiftD},
        {"read_metrics", "Ver estadísticas", {}, 11, &R::readMetrics, &A::readMetrics},
        {"read_all_orders", "Ver todas las ordenes", {}, 12, &R::readAllOrders, &A::readAllOrders},
        {"read_my_orders", "Ver mis ordenes creadas", {}, 12, &R::readMyOrders, &A::readMyOrders},
        {"order_c", "Crear orden", {}, 12, &R::orderC, &A::orderC},
        {"order_u", "Editar orden", {}, 12, &R::orderU, &A::orderU},
        {"order_d", "Borrar orden", {}, 12, &R::orderD, &A::orderD},
        {"read_all_cash_register_movements",
         "Ver todos los movimientos de caja",
         {},
         13,
         &R::readAllCashRegisterMovements,
         &A::readAllCashRegisterMovements},
        {"read_my_cash_register_movements",
         "Ver mis movimientos de caja",
         {},
         13,
         &R::readMyCashRegisterMovements,
         &A::readMyCashRegisterMovements},
        {"create_cash_register_movement",
         "Crear movimientos de caja",
         {},
         13,
         &R::createCashRegisterMovement,
         &A::createCashRegisterMovement},
        {"cash_count_r", "Ver arqueos de cajas", {}, 14, &R::cashCountR, &A::cashCountR},
        {"cash_count_c", "Crear arqueo de caja", {}, 14, &R::cashCountC, &A::cashCountC},
        {"close_cash_count", "Cerrar arqueo de caja", {}, 14, &R::closeCashCount, &A::closeCashCount},
        {"cash_count_d", "Borrar arqueo de caja", {}, 14, &R::cashCountD, &A::cashCountD},
        {"manage_invoices", "Gestionar facturas electrónicas",
         "Este permiso permite crear y cancelar facturas electrónicas emitidas en Velmora.", 15,
         &R::manageInvoices, &A::manageInvoices},
    };
}

} // namespace

namespace permissionFlags {

// The local static is filled on the first call, not at program start, and C++ runs that step once
// even if several threads arrive together. The list is const, so its elements keep their
// addresses; byColumn relies on this.
const QList<PermissionFlag> &all()
{
    static const QList<PermissionFlag> flags = buildFlags();
    return flags;
}

// A section's group value is a position in this list, so inserting or reordering titles means
// renumbering the groups in sections().
const QList<QString> &groups()
{
    static const QList<QString> titles{QStringLiteral("Configuración de la Empresa"),
                                       QStringLiteral("Configuración de la Sucursal"),
                                       QStringLiteral("Funcionalidades")};
    return titles;
}

// Sections 1 to 6 belong to group 0, 7 to 10 to group 1 and 11 to 15 to group 2. A flag refers to
// the number and not to the position, which is one lower: section 7 is element 6.
const QList<PermissionSection> &sections()
{
    static const QList<PermissionSection> list{
        {1, QStringLiteral("Empresa"), 0},
        {2, QStringLiteral("Sucursales"), 0},
        {3, QStringLiteral("Roles y Permisos"), 0},
        {4, QStringLiteral("Usuarios"), 0},
        {5, QStringLiteral("Métodos de Pago"), 0},
        {6, QStringLiteral("Danger zone"), 0},
        {7, QStringLiteral("Menú"), 1},
        {8, QStringLiteral("Sectores y Mesas"), 1},
        {9, QStringLiteral("Cajas"), 1},
        {10, QStringLiteral("Turnos"), 1},
        {11, QStringLiteral("Estadísticas"), 2},
        {12, QStringLiteral("Órdenes"), 2},
        {13, QStringLiteral("Movimientos de Caja"), 2},
        {14, QStringLiteral("Arqueos de Caja"), 2},
        {15, QStringLiteral("Facturación Electrónica"), 2},
    };
    return list;
}

// Returns copies of the matching flags in table order: ofSection(4) gives invite_user, user_role_c
// and user_role_d. A number that no flag carries, such as 0 or 16, gives an empty list.
QList<PermissionFlag> ofSection(int section)
{
    QList<PermissionFlag> flags;
    for (const PermissionFlag &flag : all())
        if (flag.section == section)
            flags << flag;
    return flags;
}

// The comparison is exact and case-sensitive: "order_c" is found, "Order_C" gives nullptr, so test
// the result before using it. The pointer leads into the static table, so the caller must not
// delete it.
const PermissionFlag *byColumn(const QString &column)
{
    // The loop variable must stay a reference. With a copy, the returned address would point at an
    // object that is gone once the function returns.
    for (const PermissionFlag &flag : all())
        if (flag.column == column)
            return &flag;
    return nullptr;
}

} // namespace permissionFlags

/*
 * Answers the order screens' questions about sectors, tables, variants and creators by scanning
 * the cached lists. sector, table and variant return copies of the first match, and the other
 * functions build on them and choose a fallback when nothing is found. creatorName is the
 * exception: it follows two lists itself, from user role to user.
 */
#include "order_lookups.h"

#include "backend/schema/structs/cache_manager_struct.h"
#include "backend/schema/structs/product_variants_struct.h"
#include "backend/schema/structs/products_struct.h"
#include "backend/schema/structs/sectors_struct.h"
#include "backend/schema/structs/tables_struct.h"
#include "backend/schema/structs/user_roles_struct.h"
#include "backend/schema/structs/users_struct.h"

namespace {

QString orNotAvailable(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

} // namespace

namespace orderLookups {

std::optional<SectorsStruct> sector(const CacheManagerStruct &cache, const QString &sectorId)
{
    for (const SectorsStruct &row : cache.sectors())
        if (row.sectorId() == sectorId)
            return row;
    return std::nullopt;
}

std::optional<TablesStruct> table(const CacheManagerStruct &cache, const QString &tableId)
{
    for (const TablesStruct &row : cache.tables())
        if (row.tableId() == tableId)
            return row;
    return std::nullopt;
}

std::optional<ProductVariantsStruct> variant(const CacheManagerStruct &cache, const QString &productVariantId)
{
    for (const ProductVariantsStruct &row : cache.productVariants())
        if (row.productVariantId() == productVariantId)
            return row;
    return std::nullopt;
}

QString sectorName(const CacheManagerStruct &cache, const QString &sectorId)
{
    const auto row = sector(cache, sectorId);
    return row ? row->sectorName() : QString();
}

// A result of 0 does not tell a missing table from one numbered 0; call table when that matters.
qint64 tableNumber(const CacheManagerStruct &cache, const QString &tableId)
{
    const auto row = table(cache, tableId);
    return row ? row->tableNumber() : 0;
}

// An unknown sector counts as not simple.
bool isSimpleSector(const CacheManagerStruct &cache, const QString &sectorId)
{
    const auto row = sector(cache, sectorId);
    return row && row->isSimple();
}

QString itemDetail(const CacheManagerStruct &cache, const QString &productVariantId)
{
    const auto shown = variant(cache, productVariantId);
    if (!shown)
        return QString();
    for (const ProductsStruct &product : cache.products()) {
        // The variant names its product, so the product is searched by the variant's productId.
        if (product.productId() != shown->productId())
            continue;
        // With variants, product "Pizza" and variant "Grande" give "Pizza - Grande"; without them
        // the result is "Grande".
        if (product.hasVariants())
            return product.productName() + QStringLiteral(" - ") + shown->productVariantName();
        // The first product with the identifier decides, so the search ends here.
        break;
    }
    // Reached both for a product without variants and for one that is not cached.
    return shown->productVariantName();
}

std::optional<double> variantPrice(const CacheManagerStruct &cache, const QString &productVariantId)
{
    const auto shown = variant(cache, productVariantId);
    // hasPrice keeps an absent price apart from a price of 0, which is returned as a value.
    if (!shown || !shown->hasPrice())
        return std::nullopt;
    return shown->price();
}

QString creatorName(const CacheManagerStruct &cache, const QString &userRoleId)
{
    QString userId;
    // Tells an unknown role from a role whose user identifier is empty; without it, an unknown
    // role could match a user with an empty identifier.
    bool found = false;
    for (const UserRolesStruct &role : cache.allUserRoles()) {
        if (role.userRoleId() == userRoleId) {
            userId = role.userId();
            found = true;
            break;
        }
    }
    QString name;
    QString surname;
    if (found) {
        for (const UsersStruct &user : cache.allUsers()) {
            if (user.userId() == userId) {
                name = user.userName();
                surname = user.userSurname();
                break;
            }
        }
    }
    // Each part falls back on its own: a user without surname gives "Ana N/A", an unknown role
    // "N/A N/A".
    return orNotAvailable(name) + QLatin1Char(' ') + orNotAvailable(surname);
}

} // namespace orderLookups

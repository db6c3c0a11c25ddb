#pragma once

#include <QString>

#include <optional>

class CacheManagerStruct;
class ProductVariantsStruct;
class SectorsStruct;
class TablesStruct;

// What the order screens read of the cached reference lists: each lookup takes the first row
// with the identifier, in the cache's order, and gives none when no row has it.
namespace orderLookups {

std::optional<SectorsStruct> sector(const CacheManagerStruct &cache, const QString &sectorId);
std::optional<TablesStruct> table(const CacheManagerStruct &cache, const QString &tableId);
std::optional<ProductVariantsStruct> variant(const CacheManagerStruct &cache,
                                             const QString &productVariantId);

// The sector's name; empty when the sector is not cached.
QString sectorName(const CacheManagerStruct &cache, const QString &sectorId);
// The table's number; 0 when the table is not cached.
qint64 tableNumber(const CacheManagerStruct &cache, const QString &tableId);
// Whether the sector is cached and marked as the simple-order sector.
bool isSimpleSector(const CacheManagerStruct &cache, const QString &sectorId);

// The name of an item's variant as the order screens write it: the product's name, " - " and
// the variant's name when the product has variants, else the variant's name alone. A variant
// missing from the cache gives the empty name; a product missing from it counts as a product
// without variants.
QString itemDetail(const CacheManagerStruct &cache, const QString &productVariantId);
// The variant's cached price, none when the variant or its price is not cached.
std::optional<double> variantPrice(const CacheManagerStruct &cache, const QString &productVariantId);

// The name and surname of the user behind a user role ("Ana López"), each "N/A" when empty
// or unknown.
QString creatorName(const CacheManagerStruct &cache, const QString &userRoleId);

} // namespace orderLookups

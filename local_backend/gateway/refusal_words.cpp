#include "refusal_words.h"

#include <string_view>
#include <vector>

namespace gateway {

namespace {

// What a person calls the rows of a table: one of them, with its article, and several.
struct Noun {
    std::string_view table;
    std::string_view one;
    bool feminine;
    std::string_view several;
};

constexpr Noun kNouns[] = {
    {"ARG_INVOICES", "la factura", true, "facturas"},
    {"BALANCE_HISTORY", "el movimiento de saldo", false, "movimientos de saldo"},
    {"BRANCHES", "la sucursal", true, "sucursales"},
    {"CASH_COUNTS", "el arqueo de caja", false, "arqueos de caja"},
    {"CASH_COUNT_PAYMENT_METHODS", "el importe contado", false, "importes contados"},
    {"CASH_REGISTERS", "la caja", true, "cajas"},
    {"CASH_REGISTER_MOVEMENTS", "el movimiento de caja", false, "movimientos de caja"},
    {"CATEGORIES", "la categoría", true, "categorías"},
    {"CLIENTS", "el cliente", false, "clientes"},
    {"COMPANIES", "la empresa", true, "empresas"},
    {"INVITED_USERS", "la invitación", true, "invitaciones"},
    {"ORDERS", "la orden", true, "órdenes"},
    {"ORDER_INVOICES", "la factura de la orden", true, "facturas de órdenes"},
    {"ORDER_PAYMENT_METHODS", "el pago", false, "pagos"},
    {"PAYMENT_METHODS", "el método de pago", false, "métodos de pago"},
    {"PRODUCTS", "el producto", false, "productos"},
    {"PRODUCT_VARIANTS", "la variante", true, "variantes"},
    {"PRODUCT_VARIANT_HISTORY", "el historial de la variante", false, "cambios de variantes"},
    {"ROLES", "el rol", false, "roles"},
    {"ROLE_PERMISSIONS", "los permisos del rol", false, "permisos de roles"},
    {"SECTORS", "el sector", false, "sectores"},
    {"SHIFTS", "el turno", false, "turnos"},
    {"SUBCATEGORIES", "la subcategoría", true, "subcategorías"},
    {"SUB_ORDERS", "la suborden", true, "subórdenes"},
    {"SUB_ORDER_ITEMS", "el producto de la suborden", false, "productos de subórdenes"},
    {"TABLES", "la mesa", true, "mesas"},
    {"USERS", "el usuario", false, "usuarios"},
    {"USER_ROLES", "el rol del usuario", false, "roles de usuarios"},
};

const Noun *nounOf(std::string_view table)
{
    for (const Noun &noun : kNouns) {
        if (noun.table == table)
            return &noun;
    }
    return nullptr;
}

// The texts between double quotes, in order: the table and constraint names of PostgreSQL's
// messages ('update or delete on table "SECTORS" violates foreign key constraint
// "TABLES__SECTORS_fk" on table "TABLES"').
std::vector<std::string> quoted(const std::string &text)
{
    std::vector<std::string> names;
    std::size_t open = text.find('"');
    while (open != std::string::npos) {
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos)
            break;
        names.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('"', close + 1);
    }
    return names;
}

std::string capitalised(std::string_view text)
{
    std::string result(text);
    if (!result.empty() && result.front() >= 'a' && result.front() <= 'z')
        result.front() = static_cast<char>(result.front() - 'a' + 'A');
    return result;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "Key (branch_id, name)=(…, Bebidas) already exists." and its kin, in Spanish; nothing for a
// detail of another form.
std::optional<std::string> keyDetail(const std::optional<std::string> &detail)
{
    if (!detail || !startsWith(*detail, "Key"))
        return std::nullopt;
    const std::string_view text = *detail;
    struct Phrase {
        std::string_view english;
        std::string_view spanish;
    };
    constexpr Phrase kPhrases[] = {
        {" already exists.", " ya existe."},
        {" is not present in table ", " no está en "},
        {" is still referenced from table ", " todavía se usa en "},
    };
    for (const Phrase &phrase : kPhrases) {
        const std::size_t at = text.rfind(phrase.english);
        if (at == std::string_view::npos)
            continue;
        // "Key (a)=(1)" or a bare "Key" when the caller may not see the values.
        std::string key(text.substr(3, at - 3));
        std::string rest(text.substr(at + phrase.english.size()));
        return "La clave" + key + std::string(phrase.spanish) + rest;
    }
    return std::nullopt;
}

std::string foreignKeyMessage(const std::string &message, const std::optional<std::string> &detail)
{
    const std::vector<std::string> names = quoted(message);
    if (startsWith(message, "update or delete on table") && names.size() >= 3) {
        // The row asked to go is still pointed at: names are its table, the constraint and the
        // table of the rows that point at it.
        const std::string reference = "\"" + names[1] + "\" on table \"" + names[2] + "\"";
        const Noun *gone = nounOf(names[0]);
        const Noun *pointing = nounOf(names[2]);
        if (gone && pointing)
            return "No se puede eliminar " + std::string(gone->one) + " porque todavía tiene " +
                   std::string(pointing->several) + " (" + reference + ").";
        return "No se puede eliminar porque otros datos todavía lo usan (" + reference + ").";
    }
    // A row written points at one that does not exist, in the table the detail ends with ("Key
    // (cash_count_id)=(…) is not present in table "CASH_COUNTS".", the values may hold quotes).
    const std::string constraint = names.size() >= 2 ? names[1] : std::string();
    const std::string reference = constraint.empty() ? std::string() : " (\"" + constraint + "\")";
    constexpr std::string_view kMissingIn = " is not present in table \"";
    const std::string_view text = detail ? std::string_view(*detail) : std::string_view();
    const std::size_t at = text.rfind(kMissingIn);
    const Noun *missing =
        at != std::string_view::npos && endsWith(text, "\".")
            ? nounOf(text.substr(at + kMissingIn.size(), text.size() - 2 - at - kMissingIn.size()))
            : nullptr;
    if (missing)
        return capitalised(missing->one) + (missing->feminine ? " indicada" : " indicado") +
               " no existe o se eliminó mientras tanto" + reference + ".";
    return "Un dato relacionado no existe o se eliminó mientras tanto" + reference + ".";
}

} // namespace

std::string outageWords(const std::string &sqlState)
{
    // No connection could be made (08001) or the server refused it (08004).
    if (sqlState == "08001" || sqlState == "08004")
        return kUnreachableWords;
    if (sqlState.rfind("08", 0) == 0)
        return "Se perdió la conexión con la base de datos durante la operación; comprueba si se completó "
               "antes de volver a intentarlo.";
    if (sqlState.rfind("53", 0) == 0)
        return "La base de datos no tiene recursos libres en este momento; vuelve a intentarlo en unos "
               "segundos.";
    return "La base de datos se está deteniendo o reiniciando; vuelve a intentarlo en unos segundos.";
}

std::optional<ErrorWords> refusalWords(const std::string &sqlState, const std::string &message,
                                       const std::optional<std::string> &detail)
{
    if (sqlState == "23505") {
        const std::vector<std::string> names = quoted(message);
        const std::string reference = names.empty() ? std::string() : " (\"" + names.front() + "\")";
        return ErrorWords{"Esos datos ya están registrados y no pueden repetirse" + reference + ".",
                          keyDetail(detail)};
    }
    if (sqlState == "23503")
        return ErrorWords{foreignKeyMessage(message, detail), keyDetail(detail)};
    // The details of these name server processes and transactions, nothing a person can act on.
    if (sqlState == "40P01")
        return ErrorWords{"Otra operación usaba los mismos datos al mismo tiempo y esta se canceló; "
                          "vuelve a intentarlo.",
                          std::nullopt};
    if (sqlState == "40001")
        return ErrorWords{"Otra operación cambió los mismos datos al mismo tiempo y esta se canceló; "
                          "vuelve a intentarlo.",
                          std::nullopt};
    if (sqlState == "55P03")
        return ErrorWords{"Otra operación está modificando estos datos en este momento; vuelve a intentarlo "
                          "en unos segundos.",
                          std::nullopt};
    if (sqlState == "57014")
        return ErrorWords{"La operación tardó más de lo permitido y se canceló; vuelve a intentarlo en unos "
                          "momentos.",
                          std::nullopt};
    return std::nullopt;
}

} // namespace gateway

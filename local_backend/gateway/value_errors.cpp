#include "value_errors.h"

#include <cstdlib>
#include <string_view>

namespace gateway {

namespace {

// The value quoted at the end of a message ('invalid input syntax for type numeric: "abc"'),
// cut to 40 characters so that a long text does not come back whole.
std::string quotedValue(const std::string &message)
{
    const auto open = message.find(": \"");
    if (open == std::string::npos || message.empty() || message.back() != '"')
        return {};
    const std::string value = message.substr(open + 3, message.size() - open - 4);
    constexpr std::size_t kMaxCharacters = 40;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A character starts at every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80 && ++characters > kMaxCharacters)
            return value.substr(0, i) + "…";
    }
    return value;
}

// The type named by 'invalid input syntax for type <type>: "…"'.
std::string inputType(const std::string &message)
{
    constexpr std::string_view kPrefix = "invalid input syntax for type ";
    if (message.rfind(kPrefix, 0) != 0)
        return {};
    const auto colon = message.find(':', kPrefix.size());
    return colon == std::string::npos ? std::string()
                                      : message.substr(kPrefix.size(), colon - kPrefix.size());
}

// "A field with precision 14, scale 2 must round to an absolute value less than 10^12."
std::optional<std::string> digitsAllowed(const std::optional<std::string> &detail)
{
    if (!detail)
        return std::nullopt;
    if (detail->find("infinite") != std::string::npos)
        return "Debe ser un número finito.";
    const auto precision = detail->find("precision ");
    const auto scale = detail->find("scale ");
    if (precision == std::string::npos || scale == std::string::npos)
        return std::nullopt;
    const long p = std::strtol(detail->c_str() + precision + 10, nullptr, 10);
    const long s = std::strtol(detail->c_str() + scale + 6, nullptr, 10);
    if (p <= 0 || s < 0 || s > p)
        return std::nullopt;
    return "Admite hasta " + std::to_string(p - s) + " cifras enteras y " + std::to_string(s) + " decimales.";
}

} // namespace

std::optional<ErrorWords> valueErrorWords(const std::string &sqlState, const std::string &message,
                                          const std::optional<std::string> &detail)
{
    if (sqlState == "22003") {
        // A sum the schema's functions check before a column would refuse it is named there, in
        // a sentence of its own ("El total de la orden no puede superar …"); the database's own
        // words begin in lower case and name no figure.
        if (!message.empty() && message.front() >= 'A' && message.front() <= 'Z')
            return ErrorWords{message, std::nullopt};
        std::optional<std::string> details = digitsAllowed(detail);
        if (!details) {
            if (message.find("type integer") != std::string::npos)
                details = "Admite números enteros entre -2.147.483.648 y 2.147.483.647.";
            else if (message.find("type bigint") != std::string::npos)
                details =
                    "Admite números enteros entre -9.223.372.036.854.775.808 y 9.223.372.036.854.775.807.";
            else if (message.find("type smallint") != std::string::npos)
                details = "Admite números enteros entre -32.768 y 32.767.";
        }
        return ErrorWords{"Un número está fuera del rango que se puede guardar.", details};
    }
    if (sqlState == "22P02") {
        const std::string type = inputType(message);
        const std::string value = quotedValue(message);
        const std::string quoted = value.empty() ? std::string() : ": «" + value + "»";
        if (type == "numeric" || type == "integer" || type == "bigint" || type == "smallint" ||
            type == "real" || type == "double precision")
            return ErrorWords{"No es un número válido" + quoted + ".", std::nullopt};
        if (type == "uuid")
            return ErrorWords{"No es un identificador válido" + quoted + ".", std::nullopt};
        if (type == "boolean")
            return ErrorWords{"No es un valor de sí o no válido" + quoted + ".", std::nullopt};
        if (type == "json" || type == "jsonb")
            return ErrorWords{"No es un valor JSON válido.", std::nullopt};
        return ErrorWords{"Un valor no tiene el formato esperado" + quoted + ".", std::nullopt};
    }
    if (sqlState == "22007" || sqlState == "22008") {
        const std::string value = quotedValue(message);
        return ErrorWords{"No es una fecha u hora válida" +
                              (value.empty() ? std::string() : ": «" + value + "»") + ".",
                          std::nullopt};
    }
    if (sqlState == "22001")
        return ErrorWords{"Un texto es más largo de lo que se puede guardar.", std::nullopt};
    if (sqlState == "54000")
        return ErrorWords{"Un valor es demasiado largo para guardarse.", std::nullopt};
    return std::nullopt;
}

} // namespace gateway

#pragma once

#include "kit/util/cv_money.h"

#include <QString>

#include <optional>

// How amounts are put into edit fields and read back from them.
namespace amountText {

// The text an edit field starts with: the shortest decimal that reads back as the amount, with
// ".0" for whole amounts (1500 gives "1500.0", 12.5 stays "12.5", 0.05 gives "0.05").
QString fieldText(CvMoney amount);
// The same for a number the backend gave (rounded to the cent first); "0.0" when unreadable.
QString fieldText(double backendNumber);

// A typed amount, or the message for the user. An empty text reads as `emptyValue` when one is
// given, and is refused otherwise.
CvMoney::ParseResult read(const QString &text, CvMoney::Sign sign = CvMoney::Sign::nonNegative,
                          std::optional<CvMoney> emptyValue = std::nullopt);

} // namespace amountText

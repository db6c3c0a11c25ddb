#pragma once

#include "kit/model/number_bound.h"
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
// given, and is refused otherwise. An amount past `bound` (the column's) is refused with the
// bound's message, and so is a text with more whole digits than the bound has, which no reading
// could bring within it.
CvMoney::ParseResult read(const QString &text, CvMoney::Sign sign = CvMoney::Sign::nonNegative,
                          std::optional<CvMoney> emptyValue = std::nullopt, NumberBound bound = {});

// Whether `text` goes past `bound`: it reads as an amount beyond it, or it has more digits before
// its last mark (all of them without a mark) than the bound's whole part has. A text that is no
// amount for another reason is not past it.
bool exceeds(const QString &text, NumberBound bound);

} // namespace amountText

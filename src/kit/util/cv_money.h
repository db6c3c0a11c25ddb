#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

class OrderedJson;

// An exact amount of money in whole cents. Records keep the backend's numbers as they come;
// wherever the client parses, adds, subtracts or compares money (payment lines, change, the
// remaining amount, discounts, cash-count differences) it goes through this value, so that
// 0.1 + 0.2 is 0.30 and a payment is never one cent short.
//
// Typed amounts. Blanks around the text are ignored. The decimal mark may be a comma or a
// point ("1500,50" and "1500.50" alike), with at most two decimals after it; the digits before
// it may be left out (",5" is 0.50) and so may the decimals ("1500," is 1500). A cashier in
// Argentina writes thousands with points and cents with a comma, so a text that holds both
// marks is read that way: the last mark is the decimal mark and the other one must group the
// digits by thousands ("1.500,50" and "1.500.000,00" are 1500.50 and 1500000; "1,500.50" is
// 1500.50 too). With a single mark nothing tells thousands from decimals, so "1.500" and
// "1,500" are refused rather than read as 1.50 or 1500, and so are thousands marks without a
// decimal mark ("1.500.000"). A leading "-" is accepted only where the caller allows
// negative amounts. Anything else (letters, other signs, inner blanks, an empty text) is
// refused with a message for the user.
class CvMoney final
{
public:
    // Whether a typed amount may be negative (a cash-register expense, a change line).
    enum class Sign { nonNegative, allowNegative };

    // The outcome of reading a typed amount: the amount, or what to tell the user.
    struct ParseResult;

    constexpr CvMoney() = default;
    static constexpr CvMoney fromCents(qint64 cents) { return CvMoney(cents); }

    // A number read from the backend's JSON (1500.5), rounded to the nearest cent with halves
    // away from zero, as its shortest decimal text reads. None for NaN, the infinities and
    // amounts whose cents do not fit 64 bits.
    static std::optional<CvMoney> fromBackendNumber(double value);

    static ParseResult parse(const QString &text, Sign sign = Sign::nonNegative);

    constexpr qint64 cents() const { return m_cents; }
    constexpr bool isZero() const { return m_cents == 0; }
    constexpr bool isNegative() const { return m_cents < 0; }
    // 1 above zero, -1 below it, 0 for no cent.
    constexpr int sign() const { return m_cents > 0 ? 1 : (m_cents < 0 ? -1 : 0); }
    // The sign of a figure as the backend gave it, read as money: a figure that rounds to no
    // cent (or is no number) has none.
    static int signOf(double backendFigure);

    // The amount as the nearest double, for records and for formatting.
    double toDouble() const;

    // The number written in request bodies: a real whose text is the exact amount with no
    // trailing zeros beyond one decimal ("1500.5", "1500.0", "0.3"). Exact for every amount
    // below 10^13 (fifteen digits of cents), far beyond what the backend stores.
    OrderedJson toBodyNumber() const;

    // The amount as the system shows money everywhere: formatNumber's money form ("$1,500.5").
    QString toDisplayText() const;
    // A figure as the backend gave it (a price, a total, a balance, a stored difference) as the
    // system shows money: the same form, of the number as it came ("$1,500.5", "$-20"), never
    // rounded to the cent first. Every screen shows a record's amount through this.
    static QString displayTextOf(double backendFigure);
    // Whether `text` is one figure in that form, with the minus a line may put before it (a
    // discount's "-$1,500"): what a layout keeps whole before the words beside it.
    static bool isDisplayText(const QString &text);

    // `percent` per cent of this amount (15 for 15 %), read to four decimals as the backend
    // keeps percentages, rounded to the cent with halves away from zero. None when the
    // percentage is not a finite number of at most nine hundred million, or the result does
    // not fit.
    std::optional<CvMoney> percentage(double percent) const;

    // Sums, differences and products by a quantity are exact. They stop at the limits of
    // 64-bit cents instead of wrapping around, which no real amount comes near.
    friend CvMoney operator+(CvMoney a, CvMoney b);
    friend CvMoney operator-(CvMoney a, CvMoney b);
    friend CvMoney operator-(CvMoney a);
    friend CvMoney operator*(CvMoney amount, qint64 quantity);
    friend CvMoney operator*(qint64 quantity, CvMoney amount) { return amount * quantity; }
    CvMoney &operator+=(CvMoney other) { return *this = *this + other; }
    CvMoney &operator-=(CvMoney other) { return *this = *this - other; }

    friend constexpr bool operator==(CvMoney a, CvMoney b) = default;
    friend constexpr std::strong_ordering operator<=>(CvMoney a, CvMoney b) = default;

private:
    constexpr explicit CvMoney(qint64 cents) : m_cents(cents) {}

    qint64 m_cents = 0;
};

struct CvMoney::ParseResult {
    std::optional<CvMoney> value; // set when the text is an amount
    QString error;                // otherwise the Spanish message for the user

    explicit operator bool() const { return value.has_value(); }
};

#pragma once

#include <QString>
#include <QtGlobal>

// The largest number a field takes, as its column keeps it: an amount of money or a percentage in
// hundredths (a column of numeric(14,2) keeps up to 999999999999.99, 99999999999999 hundredths),
// or a whole number. A negative number, where the field takes one, has the same bound below zero.
// No bound while `maximum` is 0.
struct NumberBound {
    enum class Kind { money, percentage, wholeNumber };

    Kind kind = Kind::money;
    qint64 maximum = 0;

    explicit constexpr operator bool() const { return maximum > 0; }

    // Whether `value` (hundredths for money and percentages, else the number) is within the bound.
    constexpr bool takes(qint64 value) const { return !*this || (value <= maximum && value >= -maximum); }
    // Whether a number of whole units (pesos typed without cents, a table's number) is within it.
    constexpr bool takesWhole(qint64 units) const
    {
        return kind == Kind::wholeNumber ? takes(units)
                                         : !*this || (units <= maximum / 100 && units >= -(maximum / 100));
    }
    // How many digits the largest whole part has (12 for 999999999999.99).
    int wholeDigits() const;

    // What the field says once it stops at the bound, naming it as the application writes
    // numbers: "El monto no puede superar $999,999,999,999.99." (without the cents where the
    // field takes whole pesos), "El porcentaje no puede superar 100." or "El número no puede
    // superar 9,223,372,036,854,775,807."
    QString message(bool wholeUnits = false) const;
    // The same sentence about a figure the application works out (a sum, a total), named as the
    // sentence begins: "El total de la suborden no puede superar $999,999,999,999.99."
    QString messageAbout(const QString &figure) const;
};

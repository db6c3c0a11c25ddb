#pragma once

#include "sales_setup.h"

#include <QString>

// A company registered for the walk of figures, whose every money figure is at the bound the
// backend keeps ($999,999,999,999.99) or, where a sum of two reaches it, at 13 digits
// ($1,999,999,999,999.98): a dish priced at the bound; a client whose balance is at the bound;
// two orders of one such dish running (one with the client), two cancelled and two paid in cash
// with the client, each into a count of its own of the hall's register, closed (the first counted
// whole, the second counted empty: a difference of minus the bound); a count of the main register
// left open with an income and an expense at the bound; and a welcome bonus at the bound. So the
// home page's cards and panels, the clients table, the order sheet, the cash page's lists and a
// count's details all show figures at the bound. Everything goes through the client's calls but
// the price, the client's ledger and the bonus, which are written as the database's owner.
namespace boundFigures {

// The bound, as the backend writes it and as it shows.
inline constexpr double kBound = 999999999999.99;
inline const QString kBoundText = QStringLiteral("$999,999,999,999.99");
// Two figures at the bound.
inline const QString kTwiceText = QStringLiteral("$1,999,999,999,999.98");

struct Company {
    flows::Company company;
    flows::Place place;
    QString companyName;
    QString roleName;
    QString branchName;
    QString dish;         // the variant priced at the bound
    QString client;       // balance at the bound
    QString runningOrder; // a table order with the client, one dish
    QString paidOrder;    // paid, with the client, one dish
    QString openCount;    // of the main register, an income and an expense at the bound
    QString error;        // empty when all is in place
};

Company registerCompany();

} // namespace boundFigures

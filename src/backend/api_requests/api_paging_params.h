#pragma once

#include <QString>
#include <QVariant>

// The paging position a paged list keeps between page requests: the next page to ask for,
// the rows received so far and the last page's answer (any value; typically the decoded JSON
// body of the last page or the ApiCallResponse itself).
class ApiPagingParams final
{
public:
    ApiPagingParams() = default;
    ApiPagingParams(int nextPageNumber, int numItems, QVariant lastResponse = {})
        : nextPageNumber(nextPageNumber), numItems(numItems), lastResponse(std::move(lastResponse))
    {
    }

    // "PagingParams(nextPageNumber: 1, numItems: 15, lastResponse: ...,)"
    QString toString() const;

    int nextPageNumber = 0;
    int numItems = 0;
    QVariant lastResponse;
};

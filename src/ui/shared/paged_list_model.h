#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/api_requests/api_paging_params.h"
#include "backend/schema/util/record_rows.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <any>
#include <functional>
#include <optional>

// The logic of a paged list, without widgets: which page to ask for next, the rows received so
// far, when the list is complete, and which answers still count.
//
// - Pages hold 15 rows. A page is asked for by the rows it wants, first and last index both
//   included, as the `Range` header takes them: after k rows the next page is rows k to
//   k + 14 (0-14, 15-29, …), so a short page is followed by the rows right after it.
// - Each answer's elements that are JSON objects are the page's rows; other elements are left
//   out with a warning. A page without rows completes the list; a short page does not.
// - The list holds records, not JSON: each row is read by the decode step the screen names
//   (`recordsOf<OrdersStruct>()`, which reads it as every answer's rows are read: `readRecord`
//   of backend/schema/util/record_rows.h); a row it cannot read is left out with a warning, and
//   still counts for the range of the next page.
// - The newest request wins: `refresh` (a pull-to-refresh, a new filter) drops the rows and
//   every answer of an older request still on its way, so a late answer never shows up in the
//   list that replaced it.
// - A failure is a value: a page that comes back with an error status (or not as a list)
//   adds nothing and ends nothing; `pageFailed` hands the answer to the screen, which shows
//   the common error, and asking again sends the same page.
// The screen gives the loader, which makes the call with the current filters.
class PagedListModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PagedListModel)

public:
    static constexpr int pageSize = 15;

    // The rows a page asks for, both included.
    struct PageRange {
        qint64 first = 0;
        qint64 last = 0;
    };
    static PageRange rangeOf(const ApiPagingParams &key);

    // Requests the page of `key`, sending `range` as its `Range` header.
    using PageLoader = std::function<QCoro::Task<ApiCallResponse>(ApiPagingParams key, PageRange range)>;
    // Reads one row into the list's record; none (and why, in `error`) leaves the row out.
    using RowDecoder = std::function<std::optional<std::any>(const QJsonObject &row, QString *error)>;
    // The decode step of a record that reads itself from a backend row (`readRecord<Record>`).
    template <typename Record> static RowDecoder recordsOf();

    PagedListModel(PageLoader loader, RowDecoder decode, QObject *parent = nullptr);
    ~PagedListModel() override;

    // The records received, in the order received.
    int recordCount() const { return int(m_records.size()); }
    const std::any &recordAt(int index) const { return m_records.at(index); }
    // The records as the type the decode step made; none of another type.
    template <typename Record> QList<Record> records() const;

    // The key of the next page; none once an empty page completed the list.
    const std::optional<ApiPagingParams> &nextKey() const { return m_nextKey; }
    bool isComplete() const { return !m_nextKey.has_value(); }
    // Whether the current request's first page has been answered (with rows, none or a failure).
    bool hasAnswer() const { return m_answered; }
    // Whether a page of the current request is on its way.
    bool isLoading() const { return m_loading; }
    // The answer of the last page that failed, until a page succeeds.
    const std::optional<ApiCallResponse> &failure() const { return m_failure; }

    // Asks for the next page unless one is on its way or the list is complete. True when its
    // answer was taken into the list.
    QCoro::Task<bool> loadNextPage();
    // Starts the list again from its first page with the loader's current filters, dropping
    // the rows and every older request. Completes when the first page has been taken (true),
    // or failed or was overtaken by a newer refresh (false).
    QCoro::Task<bool> refresh();

signals:
    // The rows, the loading state, the end or the failure changed.
    void changed();
    void pageFailed(const ApiCallResponse &response);

private:
    QCoro::Task<bool> requestPage(quint64 generation, ApiPagingParams key);

    PageLoader m_loader;
    RowDecoder m_decode;
    QList<std::any> m_records;
    std::optional<ApiPagingParams> m_nextKey;
    std::optional<ApiCallResponse> m_failure;
    quint64 m_generation = 0;
    bool m_loading = false;
    bool m_answered = false;
};

template <typename Record> PagedListModel::RowDecoder PagedListModel::recordsOf()
{
    return [](const QJsonObject &row, QString *error) -> std::optional<std::any> {
        std::optional<Record> record = readRecord<Record>(row, error);
        if (!record)
            return std::nullopt;
        return std::any(std::move(*record));
    };
}

template <typename Record> QList<Record> PagedListModel::records() const
{
    QList<Record> typed;
    typed.reserve(m_records.size());
    for (const std::any &record : m_records) {
        if (const Record *read = std::any_cast<Record>(&record))
            typed.append(*read);
    }
    return typed;
}

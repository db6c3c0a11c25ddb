/*
 * Loads a list page by page. loadNextPage and refresh both go through requestPage, which runs the
 * loader, decodes the rows and moves the next key on. The generation number ties each answer to
 * the refresh it belongs to; an answer from an older one changes nothing.
 */
#include "ui/shared/paged_list_model.h"
#include "kit/util/log_categories.h"

#include <QJsonArray>
#include <QPointer>

#include <exception>

PagedListModel::PagedListModel(PageLoader loader, RowDecoder decode, QObject *parent)
    : QObject(parent), m_loader(std::move(loader)), m_decode(std::move(decode)),
      m_nextKey(ApiPagingParams(0, 0))
{
}

PagedListModel::~PagedListModel() = default;

PagedListModel::PageRange PagedListModel::rangeOf(const ApiPagingParams &key)
{
    PageRange range;
    range.first = key.numItems;
    // Both ends are included, hence the minus one: with 30 rows received, the range is 30 to 44.
    // The sum is made in 64 bits.
    range.last = qint64(key.numItems) + pageSize - 1;
    return range;
}

QCoro::Task<bool> PagedListModel::loadNextPage()
{
    // Refusing while a page is on its way keeps the same range from being asked for, and appended,
    // twice.
    if (m_loading || !m_nextKey)
        co_return false;
    const ApiPagingParams key = *m_nextKey;
    co_return co_await requestPage(m_generation, key);
}

QCoro::Task<bool> PagedListModel::refresh()
{
    // Raised before the new request starts, so an older one still waiting finds a different number
    // and leaves the list and the loading flag alone.
    ++m_generation;
    m_records.clear();
    m_nextKey = ApiPagingParams(0, 0);
    m_failure.reset();
    m_answered = false;
    m_loading = false;
    const ApiPagingParams key = *m_nextKey;
    co_return co_await requestPage(m_generation, key);
}

QCoro::Task<bool> PagedListModel::requestPage(quint64 generation, ApiPagingParams key)
{
    QPointer<PagedListModel> self(this);
    // A copy: its captures must outlive the model while the call runs.
    const PageLoader loader = m_loader;
    const PageRange range = rangeOf(key);
    m_loading = true;
    emit changed();

    ApiCallResponse response;
    try {
        response = co_await loader(key, range);
    } catch (const std::exception &error) {
        qCWarning(lcUi).noquote() << "Page request failed:" << error.what();
        response = ApiCallResponse::failed(ApiFailure::Network);
    } catch (...) {
        qCWarning(lcUi) << "Page request failed";
        response = ApiCallResponse::failed(ApiFailure::Network);
    }
    // A newer request owns the list now (or the list is gone): this answer no longer counts.
    if (!self || generation != m_generation)
        co_return false;

    m_loading = false;
    m_answered = true;
    if (!response.succeeded() || !response.jsonBody.isArray()) {
        // The next key is left as it was, so the next loadNextPage repeats this page.
        m_failure = response;
        emit changed();
        emit pageFailed(response);
        co_return false;
    }
    m_failure.reset();

    int received = 0;
    const QJsonArray elements = response.jsonBody.toArray();
    for (const QJsonValue &element : elements) {
        if (!element.isObject()) {
            qCWarning(lcRecords) << "An element of a list page that is no object was left out";
            continue;
        }
        // Counted before decoding: if one of the first 15 rows cannot be read, 14 records are kept
        // but the next page still starts at 15.
        ++received;
        QString error;
        std::optional<std::any> record = m_decode ? m_decode(element.toObject(), &error) : std::nullopt;
        if (record)
            m_records.append(std::move(*record));
        else
            qCWarning(lcRecords).noquote() << "Row left out of the list:" << error;
    }
    if (received == 0) {
        // Only a page without a single object ends the list; rows that all failed to decode do
        // not.
        m_nextKey.reset();
    } else {
        m_nextKey =
            ApiPagingParams(key.nextPageNumber + 1, key.numItems + received, QVariant::fromValue(response));
    }
    emit changed();
    co_return true;
}

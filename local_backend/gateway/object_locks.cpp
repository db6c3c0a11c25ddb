/*
 * Maps a bucket and path to one of a fixed set of mutexes and returns it locked; the returned
 * guard holds it until destroyed.
 */
#include "object_locks.h"

#include <algorithm>
#include <functional>

namespace gateway {

std::size_t ObjectLocks::stripe(const std::string &bucket, const std::string &path)
{
    return std::hash<std::string>{}(bucket + '/' + path) % kStripes;
}

std::unique_lock<std::mutex> ObjectLocks::lock(const std::string &bucket, const std::string &path)
{
    return std::unique_lock(m_stripes[stripe(bucket, path)]);
}

std::vector<std::unique_lock<std::mutex>> ObjectLocks::lockAll(const std::string &bucket,
                                                               const std::vector<std::string> &paths)
{
    std::vector<std::size_t> stripes;
    for (const auto &path : paths)
        stripes.push_back(stripe(bucket, path));
    std::sort(stripes.begin(), stripes.end());
    // Two paths may share a stripe, and locking a std::mutex again on the same thread is
    // undefined, so each index is kept once. unique drops only neighbouring duplicates, which the
    // sort has brought together.
    stripes.erase(std::unique(stripes.begin(), stripes.end()), stripes.end());
    std::vector<std::unique_lock<std::mutex>> locks;
    for (const std::size_t s : stripes)
        locks.emplace_back(m_stripes[s]);
    return locks;
}

} // namespace gateway

#pragma once

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace gateway {

// Turns for the changes of one stored object. An object is a metadata row and a file, changed
// in two steps (the row in a transaction, the file beside it); a replacement and a removal of the
// same object at the same moment could otherwise interleave and leave the row without its file.
// Objects share a fixed set of locks by the hash of their name, so unrelated objects rarely wait.
class ObjectLocks final
{
public:
    std::unique_lock<std::mutex> lock(const std::string &bucket, const std::string &path);
    // The locks of several objects, taken in one order so that two such calls never wait for
    // each other in a circle.
    std::vector<std::unique_lock<std::mutex>> lockAll(const std::string &bucket,
                                                      const std::vector<std::string> &paths);

private:
    static constexpr std::size_t kStripes = 256;
    static std::size_t stripe(const std::string &bucket, const std::string &path);

    std::array<std::mutex, kStripes> m_stripes;
};

} // namespace gateway

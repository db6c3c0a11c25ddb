#pragma once

#include <cstdint>
#include <string>

namespace gateway {

// An open file descriptor with a single owner: a file answered as a response body stays readable
// even when the object is replaced or removed while it is being sent.
class OpenFile final
{
public:
    OpenFile() = default;
    ~OpenFile();
    OpenFile(OpenFile &&other) noexcept;
    OpenFile &operator=(OpenFile &&other) noexcept;
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    // Opens for reading; an invalid OpenFile when the file cannot be opened.
    static OpenFile forReading(const std::string &path);

    bool isOpen() const { return m_fd >= 0; }
    std::uint64_t size() const;
    // Hands the descriptor over; the caller closes it.
    int release();

private:
    int m_fd = -1;
};

} // namespace gateway

/*
 * Wraps a POSIX descriptor so that one object closes it, with -1 standing for none. Moving from it
 * or releasing it leaves -1 behind, so the destructor then has nothing to close.
 */
#include "open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace gateway {

OpenFile::~OpenFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

OpenFile::OpenFile(OpenFile &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

OpenFile &OpenFile::operator=(OpenFile &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

OpenFile OpenFile::forReading(const std::string &path)
{
    OpenFile file;
    // O_NOFOLLOW refuses a symbolic link as the last path component; links in earlier folders are
    // still followed.
    file.m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat info {
    };
    // Assigning an empty OpenFile closes the descriptor of a directory or other non-regular file.
    if (file.m_fd >= 0 && (::fstat(file.m_fd, &info) != 0 || !S_ISREG(info.st_mode)))
        file = OpenFile();
    return file;
}

std::uint64_t OpenFile::size() const
{
    struct stat info {
    };
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

int OpenFile::release()
{
    return std::exchange(m_fd, -1);
}

} // namespace gateway

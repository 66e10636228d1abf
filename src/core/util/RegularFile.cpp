/*
 * Reads a whole file into a string through one descriptor, so the type check, the size check and
 * the reads all concern the same opened file. The reported size only rejects early and sizes the
 * buffer; the read loop applies the limit again to the bytes that arrive.
 */
#include "core/util/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kv {

namespace {

// Closes the descriptor on each way out, including the throws. Copying is deleted because two
// owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string megabytes(std::size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

} // namespace

std::string ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before its type could
    // be checked.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) throw std::system_error(errno, std::generic_category(), "Cannot open '" + path.string() + "'");
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot read '" + path.string() + "'");
    if (!S_ISREG(st.st_mode)) throw std::runtime_error("'" + path.string() + "' is not a regular file.");
    const auto tooLarge = [&] {
        return std::runtime_error("'" + path.string() + "' is larger than " + megabytes(maxBytes) + ".");
    };
    // The negative test comes first, since the cast would turn such a size into a huge one.
    // Exactly maxBytes is accepted.
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes) throw tooLarge();

    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data came, so it is simply repeated.
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "Cannot read '" + path.string() + "'");
        }
        // A file that grows while it is read is held to the same bound.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) throw tooLarge();
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

} // namespace kv

#include "core/util/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kv {

namespace {

[[noreturn]] void throwErrno(int error, const std::string& what)
{
    throw std::system_error(error, std::generic_category(), what);
}

class TempFile {
public:
    ~TempFile()
    {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    int fd_ = -1;
    std::string path_;
};

} // namespace

void WriteFileAtomically(const std::filesystem::path& requested, std::string_view bytes)
{
    if (requested.empty()) throw std::invalid_argument("The path is empty.");
    if (requested.native().find('\0') != std::string::npos)
        throw std::invalid_argument("The path contains a NUL character.");
    std::filesystem::path target = requested;
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        auto resolved = std::filesystem::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    if (!target.has_filename()) throw std::invalid_argument("The path '" + requested.string() + "' names no file.");
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) throwErrno(EISDIR, "Cannot write '" + target.string() + "'");

    TempFile temp;
    std::random_device random;
    for (int attempt = 0; temp.fd_ < 0; ++attempt) {
        std::string name(1, '.');
        name += target.filename().string().substr(0, 200); // room for the suffix within a name's 255 bytes
        name += ".tmp";
        name += std::to_string(random() % 1000000000u);
        const std::string path = (folder / name).string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temp.fd_ = fd;
            temp.path_ = path;
        } else if (errno != EEXIST || attempt > 100) {
            throwErrno(errno, "Cannot create a file in '" + folder.string() + "'");
        }
    }
    if (exists) ::fchmod(temp.fd_, existing.st_mode & 07777);

    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(temp.fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno, "Cannot write '" + target.string() + "'");
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(temp.fd_) != 0) throwErrno(errno, "Cannot write '" + target.string() + "'");
    const int fd = temp.fd_;
    temp.fd_ = -1;
    if (::close(fd) != 0) throwErrno(errno, "Cannot write '" + target.string() + "'");
    if (::rename(temp.path_.c_str(), target.c_str()) != 0) throwErrno(errno, "Cannot replace '" + target.string() + "'");
    temp.path_.clear();

    // Make the rename itself durable; the file is complete either way, so a failure here is not one.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace kv

#include "core/util/AtomicFile.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kv {

namespace {

[[noreturn]] void throwErrno(int error, const std::string& what)
{
    throw std::system_error(error, std::generic_category(), what);
}

// Every temporary file of a target is named "." + the target's name + ".kvtmp-" + twelve
// hexadecimal digits, so that one left by a killed save can be recognised and removed later.
constexpr std::string_view kTempMarker = ".kvtmp-";
constexpr std::size_t kTempDigits = 12;
constexpr std::size_t kMaxNameInTemp = 200; // room for the rest within a name's 255 bytes

std::string tempPrefix(const std::filesystem::path& target)
{
    std::string prefix(1, '.');
    prefix.append(target.filename().string(), 0, kMaxNameInTemp);
    prefix.append(kTempMarker);
    return prefix;
}

bool isTempOf(const std::string& name, const std::string& prefix)
{
    if (name.size() != prefix.size() + kTempDigits || !name.starts_with(prefix)) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// Temporaries of this target that a killed save left behind. One younger than a minute may
// belong to a save running in another process right now, so it stays.
void removeStaleTemporaries(const std::filesystem::path& folder, const std::string& prefix)
{
    std::error_code ec;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isTempOf(name, prefix)) continue;
        std::error_code entryEc;
        if (!it->is_regular_file(entryEc) || it->is_symlink(entryEc)) continue;
        const auto written = it->last_write_time(entryEc);
        if (entryEc || now - written < std::chrono::minutes(1)) continue;
        std::filesystem::remove(it->path(), entryEc);
    }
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
    // The rename below needs only the folder's rights: a file the user protected from writing
    // would be replaced all the same.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throwErrno(errno, "Cannot replace '" + target.string() + "'");
    const std::string prefix = tempPrefix(target);

    TempFile temp;
    std::random_device random;
    for (int attempt = 0; temp.fd_ < 0; ++attempt) {
        char digits[kTempDigits + 1];
        std::snprintf(digits, sizeof digits, "%06x%06x", random() & 0xFFFFFFu, random() & 0xFFFFFFu);
        const std::string name = prefix + digits;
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
    removeStaleTemporaries(folder, prefix);

    // Make the rename itself durable; the file is complete either way, so a failure here is not one.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace kv

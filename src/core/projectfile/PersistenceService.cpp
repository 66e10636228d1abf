#include "core/projectfile/PersistenceService.h"

#include "core/projectfile/SetSerializationContext.h"
#include "core/util/AtomicFile.h"
#include "core/util/Console.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kv {

namespace {

std::string readWholeFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot open '" + path.string() + "'");
    std::string text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw std::system_error(error, std::generic_category(), "Cannot read '" + path.string() + "'");
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

} // namespace

void PersistenceService::SaveSet(const std::filesystem::path& path, const SetDto& set)
{
    try {
        if (path.empty()) throw std::invalid_argument("The path is empty.");
        const std::string text = SetSerializationContext::Serialize(set);
        WriteFileAtomically(path, text);
    } catch (const std::exception& e) {
        std::throw_with_nested(PersistenceError(std::string("Failed to save set: ") + e.what()));
    }
    WriteConsoleLine("Set saved to: " + path.string());
}

SetDto PersistenceService::LoadSet(const std::filesystem::path& path)
{
    try {
        std::error_code ec;
        const auto status = std::filesystem::status(path, ec);
        if (path.empty() || path.native().find('\0') != std::string::npos || !std::filesystem::exists(status)
            || std::filesystem::is_directory(status))
            throw SetFileNotFoundError(path);
        auto set = SetSerializationContext::Deserialize(readWholeFile(path));
        if (!set) throw std::runtime_error("Deserialized set is null");
        return std::move(*set);
    } catch (const std::exception& e) {
        std::throw_with_nested(PersistenceError(std::string("Failed to load set: ") + e.what()));
    }
}

} // namespace kv

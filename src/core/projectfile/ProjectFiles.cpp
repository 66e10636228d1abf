/*
 * Renames a file without overwriting and copies one by replacing the target whole. The rename
 * tries one system call first and falls back to a hard link plus an unlink; the copy reads the
 * source into memory before the target is touched.
 */
#include "core/projectfile/ProjectFiles.h"

#include "core/util/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace kv {

namespace {
[[noreturn]] void ThrowErrno(int error, const std::string& what)
{
    throw std::system_error(error, std::generic_category(), what);
}
} // namespace

RenameOutcome RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return RenameOutcome::Renamed;
    int error = errno;
    if (error == EEXIST) return RenameOutcome::TargetExists;
    // These three codes mean the flag or the call is not supported, so the fallback may still
    // work; other errors are final.
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        ThrowErrno(error, "Cannot rename \"" + from.string() + "\" to \"" + to.string() + "\"");
    // A file system without the flag: a hard link fails on an existing name just as atomically.
    if (::link(from.c_str(), to.c_str()) != 0) {
        error = errno;
        if (error == EEXIST) return RenameOutcome::TargetExists;
        ThrowErrno(error, "Cannot rename \"" + from.string() + "\" to \"" + to.string() + "\"");
    }
    // Until this succeeds the file has both names. On failure the new name is removed again, with
    // errno saved first because that second unlink may change it.
    if (::unlink(from.c_str()) != 0) {
        error = errno;
        ::unlink(to.c_str());
        ThrowErrno(error, "Cannot remove \"" + from.string() + "\"");
    }
    return RenameOutcome::Renamed;
}

CopyOutcome CopyReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    if (std::filesystem::exists(to, ec) && std::filesystem::equivalent(from, to)) return CopyOutcome::SameFile;
    std::ifstream in(from, std::ios::binary);
    if (!in) ThrowErrno(errno ? errno : ENOENT, "Cannot read \"" + from.string() + "\"");
    std::ostringstream bytes;
    // An empty source sets the failbit of bytes, which does no harm: str() is then empty and the
    // target becomes an empty file.
    bytes << in.rdbuf();
    if (in.bad()) ThrowErrno(EIO, "Cannot read \"" + from.string() + "\"");
    WriteFileAtomically(to, bytes.str());
    return CopyOutcome::Copied;
}

} // namespace kv

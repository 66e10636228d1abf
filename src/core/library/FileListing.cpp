/*
 * Walks a folder tree breadth first with a queue instead of recursion and collects the paths of
 * its files. Folders are recognised by device and inode, not by path, which is what stops link
 * loops. Errors take one of two ways: a vanished entry throws and discards the list, while other
 * failures below the root are logged and passed over.
 */
#include "core/library/FileListing.h"

#include "core/util/Console.h"

#include <sys/stat.h>

#include <cerrno>
#include <deque>
#include <set>
#include <system_error>
#include <utility>

namespace kv {

namespace fs = std::filesystem;

namespace {

using FolderId = std::pair<dev_t, ino_t>;

void skipLine(const fs::path& path, const std::error_code& error)
{
    WriteConsoleLine("Skipping unreadable entry " + path.string() + ": " + error.message());
}

// Gone between being listed and being looked at: what is left is no longer the folder's content.
bool vanished(const std::error_code& error)
{
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

[[noreturn]] void failVanished(const fs::path& path, const std::error_code& error)
{
    throw fs::filesystem_error("Vanished during the listing", path, error);
}

} // namespace

std::vector<fs::path> ListFilesRecursively(const fs::path& root, const std::function<void(const fs::path&)>& beforeFolder)
{
    std::vector<fs::path> files;
    std::set<FolderId> visited;
    struct stat rootInfo {};
    if (::stat(root.c_str(), &rootInfo) != 0)
        throw fs::filesystem_error("Cannot read folder", root, std::error_code(errno, std::generic_category()));
    if (!S_ISDIR(rootInfo.st_mode))
        throw fs::filesystem_error("Not a folder", root, std::make_error_code(std::errc::not_a_directory));
    visited.insert({rootInfo.st_dev, rootInfo.st_ino});

    // Taking from the front and adding at the back puts a folder's own files ahead of those in its
    // sub-folders.
    std::deque<fs::path> folders{root};
    bool atRoot = true;
    while (!folders.empty()) {
        const fs::path folder = std::move(folders.front());
        folders.pop_front();
        if (beforeFolder) beforeFolder(folder);
        std::error_code error;
        fs::directory_iterator it(folder, error);
        if (error) {
            // Still set only while the root is being opened, so any failure there throws, whatever
            // its kind.
            if (atRoot) throw fs::filesystem_error("Cannot read folder", folder, error);
            if (vanished(error)) failVanished(folder, error);
            skipLine(folder, error);
            continue;
        }
        atRoot = false;
        for (; it != fs::directory_iterator(); it.increment(error)) {
            const fs::path& path = it->path();
            struct stat info {};
            if (::stat(path.c_str(), &info) != 0) {
                const std::error_code statError(errno, std::generic_category());
                struct stat linkInfo {};
                // stat follows links and lstat does not. This test comes before vanished() because
                // a dangling link also reports "no such file" and would otherwise end the whole
                // listing.
                if (::lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode))
                    files.push_back(path); // a link to nothing, or to something unreadable
                else if (vanished(statError))
                    failVanished(path, statError);
                else
                    skipLine(path, statError);
                continue;
            }
            if (S_ISDIR(info.st_mode)) {
                // Marked when queued, not when opened, so a second link met before the folder's
                // turn is dropped too. With "a" and a link "b" to it, whichever is returned first
                // gives its name to the paths below.
                if (visited.insert({info.st_dev, info.st_ino}).second) folders.push_back(path);
            } else if (S_ISREG(info.st_mode)) {
                files.push_back(path);
            }
        }
        // A failed increment turns the iterator into the end iterator, so the loop stops and the
        // error is looked at here.
        if (error) {
            if (vanished(error)) failVanished(folder, error);
            skipLine(folder, error);
        }
    }
    return files;
}

} // namespace kv

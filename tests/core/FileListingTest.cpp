// The recursive listing of a library folder: every file once, links back up the tree entered once,
// special files left out, an unreadable sub-folder skipped and only an unreadable root failing.
#include "core/library/FileListing.h"

#include "Console.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

void touch(const fs::path& p)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

std::vector<std::string> relative(const std::vector<fs::path>& files, const fs::path& root)
{
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(fs::relative(f, root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(FileListing, ListsEveryFileOnceThroughLinksAndLeavesSpecialFilesOut)
{
    kvtest::TempDir dir;
    const fs::path root = dir.path();
    touch(root / "a.wav");
    touch(root / "notes.txt");
    touch(root / "sub" / "SONG.MP3");
    touch(root / "sub" / "deeper" / "c.flac");
    fs::create_directory_symlink("..", root / "sub" / "loop");     // back up the tree
    fs::create_directory_symlink("sub", root / "alias");            // the same folder twice
    fs::create_symlink(root / "missing.mp3", root / "gone.mp3");    // a link to nothing
    ASSERT_EQ(::mkfifo((root / "pipe.wav").c_str(), 0600), 0);

    std::vector<fs::path> files;
    const std::string out = kvtest::Console([&] { files = kv::ListFilesRecursively(root); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(relative(files, root),
              (std::vector<std::string>{"a.wav", "gone.mp3", "notes.txt", "sub/SONG.MP3", "sub/deeper/c.flac"}));
    // A folder's own files come before those of its sub-folders.
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.back().filename(), "c.flac");
}

TEST(FileListing, AnUnreadableRootFailsTheListing)
{
    kvtest::TempDir dir;
    EXPECT_THROW(kv::ListFilesRecursively(dir / "absent"), fs::filesystem_error);
    touch(dir / "file.wav");
    EXPECT_THROW(kv::ListFilesRecursively(dir / "file.wav"), fs::filesystem_error);
}

TEST(FileListing, AnUnreadableSubFolderIsSkippedWithALine)
{
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    kvtest::TempDir dir;
    touch(dir / "ok.wav");
    touch(dir / "locked" / "hidden.wav");
    fs::permissions(dir / "locked", fs::perms::none);
    std::vector<fs::path> files;
    const std::string out = kvtest::Console([&] { files = kv::ListFilesRecursively(dir.path()); });
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_EQ(relative(files, dir.path()), (std::vector<std::string>{"ok.wav"}));
    EXPECT_NE(out.find("Skipping unreadable entry " + (dir / "locked").string() + ": "), std::string::npos) << out;
}

// A tree removed (or partly removed) while it is walked: the listing fails instead of handing back
// the part it saw before, which a scan would take for the whole library.
TEST(FileListing, ATreeThatVanishesMidWalkFailsTheListing)
{
    // At the first sub-folder the walk opens (a or c, in the file system's order), one of these goes.
    const struct {
        const char* name;
        std::function<fs::path(const fs::path& tree, const fs::path& folder)> removed;
    } cases[] = {
        {"whole tree", [](const fs::path& tree, const fs::path&) { return tree; }},
        {"the sub-folder being opened", [](const fs::path&, const fs::path& folder) { return folder; }},
        {"a sub-folder still to come",
         [](const fs::path& tree, const fs::path& folder) { return tree / (folder.filename() == "a" ? "c" : "a"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::TempDir dir;
        for (const char* file : {"tree/top.wav", "tree/a/one.wav", "tree/a/deep/two.wav", "tree/c/three.wav"})
            touch(dir / file);
        const fs::path tree = dir / "tree";
        bool removed = false;
        EXPECT_THROW(kv::ListFilesRecursively(tree,
                                              [&](const fs::path& folder) {
                                                  if (removed || folder.parent_path() != tree) return;
                                                  fs::remove_all(c.removed(tree, folder));
                                                  removed = true;
                                              }),
                     fs::filesystem_error);
        EXPECT_TRUE(removed);
    }
    // Untouched, the same tree lists whole.
    kvtest::TempDir dir;
    for (const char* file : {"tree/top.wav", "tree/a/one.wav", "tree/a/deep/two.wav", "tree/c/three.wav"})
        touch(dir / file);
    EXPECT_EQ(kv::ListFilesRecursively(dir / "tree").size(), 4u);
}

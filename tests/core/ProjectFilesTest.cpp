/*
 * Checks renaming and copying of project files against real files in a temporary folder that each
 * test makes for itself. The tests look at the returned outcome and at the bytes left on disk. A
 * taken target name or a copy onto itself comes back as an outcome value, while a missing source
 * throws std::system_error.
 */
#include "core/projectfile/ProjectFiles.h"

#include "FileTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>


using namespace kv;

using kvtest::readFile;
using kvtest::writeFile;

TEST(ProjectFiles, RenameNeverReplacesAnExistingFile)
{
    kvtest::TempDir dir;
    writeFile(dir / "a.kvs", "A");
    writeFile(dir / "b.kvs", "B");
    EXPECT_EQ(RenameWithoutReplacing(dir / "a.kvs", dir / "b.kvs"), RenameOutcome::TargetExists);
    EXPECT_EQ(readFile(dir / "a.kvs"), "A");
    EXPECT_EQ(readFile(dir / "b.kvs"), "B");

    EXPECT_EQ(RenameWithoutReplacing(dir / "a.kvs", dir / "c.kvs"), RenameOutcome::Renamed);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.kvs"));
    EXPECT_EQ(readFile(dir / "c.kvs"), "A");

    EXPECT_THROW(RenameWithoutReplacing(dir / "missing.kvs", dir / "d.kvs"), std::system_error);
}

TEST(ProjectFiles, CopyReplacesTheTargetButNeverItsOwnSource)
{
    kvtest::TempDir dir;
    writeFile(dir / "show.kvs", "{\"Name\":\"Show\"}");
    // The old content has 22 bytes and the new one 15, so a copy that failed to shorten the target
    // would leave a tail.
    writeFile(dir / "backup.kvs", "old and longer content");
    EXPECT_EQ(CopyReplacing(dir / "show.kvs", dir / "backup.kvs"), CopyOutcome::Copied);
    EXPECT_EQ(readFile(dir / "backup.kvs"), "{\"Name\":\"Show\"}");

    EXPECT_EQ(CopyReplacing(dir / "show.kvs", dir / "new.kvs"), CopyOutcome::Copied);
    EXPECT_EQ(readFile(dir / "new.kvs"), "{\"Name\":\"Show\"}");

    // The same file under another name (a hard link) or the same name.
    std::filesystem::create_hard_link(dir / "show.kvs", dir / "link.kvs");
    for (const char* target : {"show.kvs", "link.kvs"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(CopyReplacing(dir / "show.kvs", dir / target), CopyOutcome::SameFile);
        // Both names lead to the same bytes, so emptying the target before reading would destroy
        // the source.
        EXPECT_EQ(readFile(dir / "show.kvs"), "{\"Name\":\"Show\"}");
    }
    EXPECT_THROW(CopyReplacing(dir / "missing.kvs", dir / "x.kvs"), std::system_error);
    // The failed copy must not leave an empty target behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.kvs"));
}

/*
 * Exercises the stored index of media libraries and their files through the static calls of
 * SettingsService: registering, batch adding, replacing, searching, loudness and error output. The
 * fixture initializes the service before each test body; tests then fill the tables through the
 * service, sometimes reshape them with raw SQL through exec, and read the result back through the
 * service. Failures are provoked by triggers or dropped tables, and what the service prints is
 * caught with console and compared. The last test runs the writers on several threads at once,
 * then checks that nothing was lost. Size and duration texts are checked without the fixture.
 */
#include "core/settings/SettingsService.h"

#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using kv::LibraryFile;
using kv::MediaLibrary;
using kv::SettingsService;

namespace {

// Builds a row whose FilePath is library + "/" + name, so file("/lib", "a.wav") has the path
// "/lib/a.wav". Two calls with the same library and name therefore collide on the path, which the
// batch test uses. Tags default to empty and loudness to -16.0; duration and size are fixed
// because no search test depends on them.
LibraryFile file(const std::string& library, const std::string& name, const std::string& tags = "",
                 double loudness = -16.0)
{
    LibraryFile f;
    f.LibraryPath = library;
    f.FilePath = library + "/" + name;
    f.FileName = name;
    f.DurationSeconds = 12.5;
    f.FileSize = 1 << 20;
    f.LoudnessLUFS = loudness;
    f.AutoTags = tags;
    return f;
}

// Reduces search results to sorted file names, so the comparisons say nothing about the order in
// which rows come back.
std::vector<std::string> names(std::vector<LibraryFile> files)
{
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f.FileName);
    // Strings sort by byte value: capitals come before small letters and "Éclair.wav" lands last.
    // Expected lists must be in this same order.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Base of the database tests. Several of them begin with raw SQL on the tables, so the tables have
// to be in place once SetUp has run.
class MediaLibraryIndex : public kvtest::SettingsFixture {
protected:
    void SetUp() override { SettingsService::Initialize(); }
};

// Registering a path twice must not reset what an earlier scan recorded, and statistics for an
// unregistered path must not create a library.
TEST_F(MediaLibraryIndex, LibrariesAndTheirStatistics)
{
    SettingsService::AddMediaLibrary("/music/sfx");
    // 3LL << 32 is 12884901888 bytes, too large for 32 bits, so a narrowed size column or member
    // would show up below. Divided by 1048576 it gives the 12288.0 MB expected later.
    SettingsService::UpdateMediaLibraryStats("/music/sfx", 120, 3LL << 32, "03/14/2025 19:30", 1500);
    SettingsService::AddMediaLibrary("/music/sfx"); // already registered: statistics stay
    SettingsService::AddMediaLibrary("/music/beds");
    SettingsService::UpdateMediaLibraryStats("/music/none", 1, 1, "x", 1); // no row: nothing happens

    auto libs = SettingsService::GetMediaLibraries();
    // Puts "/music/beds" at index 0 and "/music/sfx" at index 1, whatever order the service
    // returns.
    std::sort(libs.begin(), libs.end(), [](auto& a, auto& b) { return a.Path < b.Path; });
    // Asserted rather than expected because the lines below index into the vector. Two rows also
    // show that the repeated add and the update for "/music/none" added none.
    ASSERT_EQ(libs.size(), 2u);
    EXPECT_EQ(libs[0].Path, "/music/beds");
    // A library that was registered but has no recorded scan reads as zero files and an empty
    // date, not as an error.
    EXPECT_EQ(libs[0].FileCount, 0);
    EXPECT_EQ(libs[0].LastIndexed, "");
    EXPECT_EQ(libs[1].FileCount, 120);
    EXPECT_EQ(libs[1].TotalSizeBytes, 3LL << 32);
    EXPECT_EQ(libs[1].LastIndexed, "03/14/2025 19:30");
    EXPECT_EQ(libs[1].IndexDurationMs, 1500);
    EXPECT_EQ(libs[1].SizeFriendly(), "12288.0 MB");
    EXPECT_EQ(libs[1].DurationFriendly(), "Indexed in: 1.5 seconds");
    EXPECT_EQ(libs[1].IndexDurationSeconds(), 1.5);
}

// Contrasts deleting a library, which takes its row and its files, with clearing it, which takes
// the files and leaves the row.
TEST_F(MediaLibraryIndex, DeletingALibraryRemovesAllItsFiles)
{
    SettingsService::AddMediaLibrary("/lib/a");
    SettingsService::AddMediaLibrary("/lib/b");
    // Files of a library without a row, and files added before the library: foreign keys were off.
    SettingsService::AddLibraryFiles({file("/lib/a", "1.wav"), file("/lib/a", "2.wav"), file("/lib/b", "3.wav"),
                                      file("/lib/ghost", "4.wav")});
    SettingsService::DeleteMediaLibrary("/lib/a");
    // "/lib/ghost" has files but no library row. Its files must go all the same, so the file
    // deletion cannot hang on finding a library first.
    SettingsService::DeleteMediaLibrary("/lib/ghost");
    EXPECT_EQ(names(SettingsService::SearchLibraryFiles("", "")), (std::vector<std::string>{"3.wav"}));
    ASSERT_EQ(SettingsService::GetMediaLibraries().size(), 1u);
    EXPECT_EQ(SettingsService::GetMediaLibraries()[0].Path, "/lib/b");

    // Clearing leaves "/lib/b" registered, so it can be filled again without another
    // AddMediaLibrary.
    SettingsService::ClearLibraryFiles("/lib/b");
    EXPECT_TRUE(SettingsService::SearchLibraryFiles("", "").empty());
    EXPECT_EQ(SettingsService::GetMediaLibraries().size(), 1u);
}

// The file path identifies a row, and a repeated path overwrites instead of failing the batch.
TEST_F(MediaLibraryIndex, BatchReplacesSamePathWithTheLaterEntry)
{
    auto first = file("/lib", "a.wav", "first");
    auto second = file("/lib", "a.wav", "second");
    // Both entries have the path "/lib/a.wav", so the order inside the vector decides which tags
    // survive.
    SettingsService::AddLibraryFiles({first, second});
    SettingsService::AddLibraryFiles({}); // nothing, no connection
    const auto found = SettingsService::SearchLibraryFiles("", "All");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].AutoTags, "second");
}

// A batch is all or nothing, and a failure is printed rather than thrown to the caller.
TEST_F(MediaLibraryIndex, BatchThatFailsOnOneFileStoresNone)
{
    // Stored by an earlier, completed call, so undoing the failed batch must not reach it.
    SettingsService::AddLibraryFiles({file("/lib", "kept.wav")});
    // In SQLite, RAISE(ABORT) undoes just the failing statement and leaves an open transaction
    // open. The rows inserted before bad.wav therefore disappear only if the batch itself rolls
    // back.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON LibraryFiles WHEN NEW.FileName = 'bad.wav' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // bad.wav stands third of four, so there are rows before it to undo and one after it that must
    // not be attempted into the table.
    const std::string out = console([] {
        SettingsService::AddLibraryFiles({file("/lib", "1.wav"), file("/lib", "2.wav"), file("/lib", "bad.wav"),
                                          file("/lib", "3.wav")});
    });
    EXPECT_EQ(out, "Error batch adding library files: refused\n");
    EXPECT_EQ(names(SettingsService::SearchLibraryFiles("", "All")), (std::vector<std::string>{"kept.wav"}));
}

// Replacing covers one library: its old rows and the new ones change places in a single step, and
// other libraries are left alone.
TEST_F(MediaLibraryIndex, ReplacingAnIndexSwapsItWholeOrKeepsTheOldOne)
{
    SettingsService::AddLibraryFiles({file("/lib", "old.wav"), file("/other", "stays.wav")});
    // old.wav goes and two new rows come, while stays.wav under "/other" is kept although it was
    // added in the same batch as old.wav.
    EXPECT_TRUE(SettingsService::ReplaceLibraryFiles("/lib", {file("/lib", "new1.wav"), file("/lib", "new2.wav")}));
    EXPECT_EQ(names(SettingsService::SearchLibraryFiles("", "")),
              (std::vector<std::string>{"new1.wav", "new2.wav", "stays.wav"}));

    exec("CREATE TRIGGER refuse BEFORE INSERT ON LibraryFiles WHEN NEW.FileName = 'bad.wav' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // Starts as true so that the false expected below can come only from the call's own result.
    bool replaced = true;
    const std::string out = console([&] {
        // By the time bad.wav is refused, the old rows have to be replaced and x.wav may be in.
        // The next search must still show new1.wav and new2.wav, so the removal is undone together
        // with the insert.
        replaced = SettingsService::ReplaceLibraryFiles("/lib", {file("/lib", "x.wav"), file("/lib", "bad.wav")});
    });
    EXPECT_FALSE(replaced);
    EXPECT_EQ(out, "Error replacing library files: refused\n");
    EXPECT_EQ(names(SettingsService::SearchLibraryFiles("", "")),
              (std::vector<std::string>{"new1.wav", "new2.wav", "stays.wav"}));

    // An empty list is a valid index: it empties "/lib" and reports success, unlike a failed
    // replacement, which keeps the old rows.
    EXPECT_TRUE(SettingsService::ReplaceLibraryFiles("/lib", {}));
    EXPECT_EQ(names(SettingsService::SearchLibraryFiles("", "")), (std::vector<std::string>{"stays.wav"}));
}

// Pins down how query and library combine. The query is looked for anywhere in a name, path or tag
// text, and the library, unless it is blank or one of the two words for all, must equal the stored
// path.
TEST_F(MediaLibraryIndex, SearchRules)
{
    // doorXcreak.ogg differs from door_creak.mp3 at the underscore to expose the wildcard, and the
    // library "/All" differs from the word "All" by its slash.
    SettingsService::AddLibraryFiles({
        file("/sfx", "Door Slam.wav", "门, 撞击"),
        file("/sfx", "door_creak.mp3", "门"),
        file("/sfx", "doorXcreak.ogg"),
        file("/sfx", "Crowd 100%.flac", "人群"),
        file("/beds", "Rain loop.wav", "雨"),
        file("/beds", "Éclair.wav"),
        file("/All", "thunder.wav"),
    });
    // One search and the names it must return. The expected names may be listed in any order, as
    // the loop sorts them.
    struct Case {
        std::string query;
        std::string library;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> everything = {"Crowd 100%.flac", "Door Slam.wav", "Rain loop.wav", "door_creak.mp3",
                                                 "doorXcreak.ogg", "thunder.wav", "Éclair.wav"};
    const Case cases[] = {
        {"", "All", everything},
        {"", "全部音频库", everything},
        {"", "", everything},
        {" \t　", " ", everything}, // blanks only, ideographic space included: no filter
        {"door", "All", {"Door Slam.wav", "door_creak.mp3", "doorXcreak.ogg"}}, // ASCII letters ignore case
        {"door slam", "All", {"Door Slam.wav"}},
        {"or sl", "All", {"Door Slam.wav"}},
        {"door  slam", "All", {}}, // not trimmed, not split
        {"%", "All", everything},
        {"door_creak", "All", {"door_creak.mp3", "doorXcreak.ogg"}}, // "_" is any one character
        {"100%", "All", {"Crowd 100%.flac"}},
        {"éclair", "All", {}}, // letters beyond ASCII match exactly
        {"Éclair", "All", {"Éclair.wav"}},
        {"门", "All", {"Door Slam.wav", "door_creak.mp3"}}, // tags
        {"/beds/", "All", {"Rain loop.wav", "Éclair.wav"}}, // paths
        {"", "/beds", {"Rain loop.wav", "Éclair.wav"}},
        {"rain", "/beds", {"Rain loop.wav"}},
        {"rain", "/sfx", {}},
        {"", "/BEDS", {}}, // library paths compare exactly
        {"", "all", {}},   // "All" in another case is a library path
        {"", "/All", {"thunder.wav"}},
        {"x'; DROP TABLE LibraryFiles; --", "All", {}},
    };
    // Each case is copied because the array is const and the expected list is sorted in place.
    for (auto c : cases) {
        std::sort(c.expected.begin(), c.expected.end());
        EXPECT_EQ(names(SettingsService::SearchLibraryFiles(c.query, c.library)), c.expected)
            << "query \"" << c.query << "\" library \"" << c.library << "\"";
    }
    // The last query contains a DROP TABLE statement. An unchanged table count shows it was
    // handled as search text and not run as SQL.
    EXPECT_EQ(tables().size(), 3u);
}

// Caps a result at 5000 rows, both below and above the number stored; the rows left out are not
// specified.
TEST_F(MediaLibraryIndex, SearchReturnsAtMost5000)
{
    std::vector<LibraryFile> batch;
    // Stores f0.wav to f5002.wav, three rows more than the cap.
    for (int i = 0; i < 5003; ++i) {
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'f');
        batch.push_back(file("/big", name + ".wav"));
    }
    SettingsService::AddLibraryFiles(batch);
    EXPECT_EQ(SettingsService::SearchLibraryFiles("", "All").size(), 5000u);
    // "f1" matches f1, f10 to f19, f100 to f199 and f1000 to f1999: 1 + 10 + 100 + 1000 = 1111
    // rows. That is under the cap, so the count is exact.
    EXPECT_EQ(SettingsService::SearchLibraryFiles("f1", "/big").size(), 1 + 10 + 100 + 1000u);
}

// A missing loudness is seen differently by the two readers: GetFileLoudness reports no value,
// while a search fills in -16.0.
TEST_F(MediaLibraryIndex, Loudness)
{
    SettingsService::AddLibraryFiles({file("/lib", "measured.wav", "", -23.5), file("/lib", "plain.wav")});
    // Writes NULL directly, since the helper above gives each row a loudness and a tag text.
    exec("UPDATE LibraryFiles SET LoudnessLUFS = NULL, AutoTags = NULL WHERE FileName = 'plain.wav';");

    // The loudness values used here are exact in binary, so comparing them with == is sound.
    EXPECT_EQ(SettingsService::GetFileLoudness("/lib/measured.wav"), -23.5);
    EXPECT_FALSE(SettingsService::GetFileLoudness("/lib/plain.wav"));
    EXPECT_FALSE(SettingsService::GetFileLoudness("/LIB/measured.wav")); // exact path only
    EXPECT_FALSE(SettingsService::GetFileLoudness("/lib/unknown.wav"));
    const auto plain = SettingsService::SearchLibraryFiles("plain", "All");
    ASSERT_EQ(plain.size(), 1u);
    // The same NULL row that gave no loudness above comes back from a search with the default
    // -16.0 and empty tags.
    EXPECT_EQ(plain[0].LoudnessLUFS, -16.0);
    EXPECT_EQ(plain[0].AutoTags, "");

    // Sets loudness and tags in one call. The next search finds the row by its second tag, so the
    // whole tag text is searched.
    SettingsService::UpdateFileLoudnessAndTags("/lib/plain.wav", -14.25, "人声, 明亮");
    EXPECT_EQ(SettingsService::GetFileLoudness("/lib/plain.wav"), -14.25);
    EXPECT_EQ(SettingsService::SearchLibraryFiles("明亮", "All").size(), 1u);

    // An unknown path updates no row. It is neither reported nor inserted, as the following read
    // confirms.
    EXPECT_EQ(console([] { SettingsService::UpdateFileLoudnessAndTags("/lib/unknown.wav", -10, "x"); }), "");
    EXPECT_FALSE(SettingsService::GetFileLoudness("/lib/unknown.wav"));
}

// The preparer keeps one reader open across a page of files while the library goes on writing.
TEST_F(MediaLibraryIndex, OneReaderReadsManyFilesAndHoldsNoLockBetweenThem)
{
    // Distinct loudness values make it visible if the reader returned the previous file's result
    // for the next path.
    SettingsService::AddLibraryFiles({file("/lib", "a.wav", "", -20.0), file("/lib", "b.wav", "", -30.0)});
    SettingsService::FileLoudnessReader reader;
    EXPECT_EQ(reader.Read("/lib/a.wav"), -20.0);
    EXPECT_EQ(reader.Read("/lib/b.wav"), -30.0);
    // A path that is not stored gives no value and leaves the reader usable for the reads that
    // follow.
    EXPECT_FALSE(reader.Read("/lib/unknown.wav"));

    // A write between two reads goes through at once (a lock kept by the reader would hold it for
    // the busy timeout) and the next read sees it.
    const auto start = std::chrono::steady_clock::now();
    SettingsService::UpdateFileLoudnessAndTags("/lib/a.wav", -12.5, "");
    exec("UPDATE LibraryFiles SET LoudnessLUFS = NULL WHERE FileName = 'b.wav';");
    // Compares the time of both writes with the busy timeout, the time a blocked writer would wait
    // before giving up.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kv::sqlite::BusyTimeoutMs));
    EXPECT_EQ(reader.Read("/lib/a.wav"), -12.5);
    EXPECT_FALSE(reader.Read("/lib/b.wav"));

    // A failure is told once per file and the reader opens afresh for the next.
    exec("DROP TABLE LibraryFiles;");
    // rfind with start position 0 can match only at the very beginning, so this is a test for the
    // prefix. The rest of the line is the database's own wording and is left open.
    EXPECT_EQ(console([&] { EXPECT_FALSE(reader.Read("/lib/a.wav")); }).rfind("Error reading loudness for file /lib/a.wav: ", 0), 0u);
    exec("CREATE TABLE LibraryFiles (FilePath TEXT PRIMARY KEY, LibraryPath TEXT, FileName TEXT, DurationSeconds REAL,"
         " FileSize INTEGER, LoudnessLUFS REAL, AutoTags TEXT);");
    // The table was dropped and created again, so the value can be read only if the reader
    // recovers from its failure. Columns not named here are NULL and do not matter to it.
    exec("INSERT INTO LibraryFiles (FilePath, LoudnessLUFS) VALUES ('/lib/c.wav', -9.0);");
    EXPECT_EQ(reader.Read("/lib/c.wav"), -9.0);
}

// Database errors stay inside the service: each call below prints one line and returns an empty
// result where it has one to return.
TEST_F(MediaLibraryIndex, FailuresWriteTheirConsoleLines)
{
    // With both tables gone, each call in the list fails in SQLite with "no such table", which the
    // loop looks for after the prefix.
    exec("DROP TABLE LibraryFiles;");
    exec("DROP TABLE MediaLibraries;");
    // A call and the start of the line it must print. Calls that return something check the empty
    // result inside the lambda.
    struct Case {
        std::function<void()> call;
        std::string line;
    };
    const Case cases[] = {
        {[] { EXPECT_TRUE(SettingsService::GetMediaLibraries().empty()); }, "Error getting media libraries: "},
        {[] { SettingsService::AddMediaLibrary("/x"); }, "Error adding media library: "},
        {[] { SettingsService::DeleteMediaLibrary("/x"); }, "Error deleting media library: "},
        {[] { SettingsService::UpdateMediaLibraryStats("/x", 1, 2, "", 3); }, "Error updating media library stats: "},
        {[] { SettingsService::ClearLibraryFiles("/x"); }, "Error clearing library files: "},
        {[] { SettingsService::AddLibraryFiles({file("/x", "a.wav")}); }, "Error batch adding library files: "},
        {[] { EXPECT_TRUE(SettingsService::SearchLibraryFiles("a", "All").empty()); }, "Error searching library files: "},
        {[] { EXPECT_FALSE(SettingsService::GetFileLoudness("/x/a.wav")); }, "Error reading loudness for file /x/a.wav: "},
        {[] { SettingsService::UpdateFileLoudnessAndTags("/x/a.wav", -1, ""); }, "Error updating file metadata: "},
    };
    for (const auto& c : cases) {
        const std::string out = console(c.call);
        EXPECT_TRUE(out.starts_with(c.line) && out.find("no such table") != std::string::npos) << out;
        // Exactly one line break means the failure was reported once and not again by an outer
        // layer.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
}

// Plain text formatting on the two record types, so no database is set up.
TEST(LibraryTexts, FriendlySizesAndDurations)
{
    // Bytes are divided by 1048576 and rounded to one decimal. 262144 is exactly 0.25 and goes up
    // to 0.3; 52428 is just under 0.05 and gives 0.0, one byte more gives 0.1. There is no larger
    // unit than MB.
    struct SizeCase {
        std::int64_t bytes;
        const char* text;
    };
    for (const auto& c : {SizeCase{0, "0.0 MB"}, SizeCase{1048576, "1.0 MB"}, SizeCase{262144, "0.3 MB"},
                          SizeCase{52428, "0.0 MB"}, SizeCase{52429, "0.1 MB"}, SizeCase{3565158, "3.4 MB"},
                          SizeCase{1073741824, "1024.0 MB"}}) {
        LibraryFile f;
        f.FileSize = c.bytes;
        EXPECT_EQ(f.SizeFriendly(), c.text) << c.bytes;
        MediaLibrary l;
        l.TotalSizeBytes = c.bytes;
        EXPECT_EQ(l.SizeFriendly(), c.text) << c.bytes;
    }
    // Fractions of a second are cut, so 59.9 stays 00:59 instead of becoming 01:00. Whole hours
    // drop out: 3903 seconds is 1 h 5 min 3 s and reads 05:03.
    struct DurationCase {
        double seconds;
        const char* text;
    };
    for (const auto& c : {DurationCase{59.9, "00:59"}, DurationCase{3, "00:03"}, DurationCase{0, "00:00"},
                          DurationCase{60, "01:00"}, DurationCase{3903, "05:03"}, DurationCase{3599.999, "59:59"}}) {
        LibraryFile f;
        f.DurationSeconds = c.seconds;
        EXPECT_EQ(f.DurationFriendly(), c.text) << c.seconds;
    }
    // Milliseconds become seconds with one decimal and are never turned into minutes: 250 is 0.25
    // and reads 0.3, and 61060 reads 61.1.
    struct IndexCase {
        std::int64_t ms;
        const char* text;
    };
    for (const auto& c : {IndexCase{0, "Indexed in: 0.0 seconds"}, IndexCase{250, "Indexed in: 0.3 seconds"},
                          IndexCase{1549, "Indexed in: 1.5 seconds"}, IndexCase{61060, "Indexed in: 61.1 seconds"}}) {
        MediaLibrary l;
        l.IndexDurationMs = c.ms;
        EXPECT_EQ(l.DurationFriendly(), c.text) << c.ms;
    }
}

// Unlike the search, this lookup takes the path literally: "%" and "_" have no special meaning and
// letter case counts.
TEST_F(MediaLibraryIndex, OneFileIsFoundByItsExactPath)
{
    SettingsService::AddMediaLibrary("/music/sfx");
    SettingsService::AddLibraryFiles({file("/music/sfx", "Door.wav", "撞击", -21.5), file("/music/sfx", "door_2.wav")});
    struct Case {
        const char* path;
        bool found;
    };
    for (const Case& c : {Case{"/music/sfx/Door.wav", true}, Case{"/music/sfx/door.wav", false},
                          Case{"/music/sfx/door%.wav", false}, Case{"/music/sfx/door_2.wav", true}}) {
        SCOPED_TRACE(c.path);
        const auto f = SettingsService::GetLibraryFile(c.path);
        // Stops the test if Door.wav is not found, so the dereference of door after the loop has a
        // value behind it.
        ASSERT_EQ(f.has_value(), c.found);
        if (f) {
            EXPECT_EQ(f->FilePath, c.path);
        }
    }
    const auto door = SettingsService::GetLibraryFile("/music/sfx/Door.wav");
    EXPECT_EQ(door->AutoTags, "撞击");
    EXPECT_EQ(door->LoudnessLUFS, -21.5);
    EXPECT_EQ(door->LibraryPath, "/music/sfx");
}

// The program's own writers at once: a scan that replaces its index again and again, the search
// window's tagging one row at a time, libraries added and settings saved at their usual pace, and
// reads beside them. Every write arrives, none is refused for being busy, nothing is said.
TEST_F(MediaLibraryIndex, NoWriteIsLostToTheProgramsOwnContention)
{
    using namespace std::chrono_literals;
    // One library is rescanned throughout; the paths added alongside are different ones, so the
    // two can be checked separately.
    const std::string scanned = "/music/scanned";
    SettingsService::AddMediaLibrary(scanned);
    std::vector<LibraryFile> index;
    // 400 rows make each replacement a sizeable write for the other threads to run into. The
    // vector is not changed once the threads start, so they share it without a lock.
    for (int i = 0; i < 400; ++i) index.push_back(file(scanned, "cue" + std::to_string(i) + ".wav"));

    // Both are atomic because several threads use them: stop ends the loops, scans counts the
    // completed replacements.
    std::atomic<bool> stop = false;
    std::atomic<int> scans = 0;
    // Neither vector needs a lock: settings is filled by the main thread, libraries by the adding
    // thread alone, and libraries is read only after that thread has been joined.
    std::vector<std::string> settings, libraries;
    // Threads are started and joined inside the captured call, so a message from any of them ends
    // up in output.
    const std::string output = console([&] {
        std::thread scan([&] {
            while (!stop) {
                EXPECT_TRUE(SettingsService::ReplaceLibraryFiles(scanned, index));
                // The running scan number is stored as the duration. The value in the database at
                // the end therefore tells which scan wrote last.
                SettingsService::UpdateMediaLibraryStats(scanned, 400, 400 << 20, "12/17/2026 23:00", ++scans);
            }
        });
        std::thread tagging([&] {
            // Runs through the 400 paths and starts again at 0, so the index stays in range
            // however long the loop lasts.
            for (int i = 0; !stop; i = (i + 1) % 400)
                SettingsService::UpdateFileLoudnessAndTags(index[static_cast<std::size_t>(i)].FilePath, -20.0, "鼓");
        });
        std::thread reading([&] {
            while (!stop) {
                SettingsService::SearchLibraryFiles("cue", "All");
                SettingsService::GetMediaLibraries();
            }
        });
        std::thread adding([&] {
            // Forty additions 20 ms apart take at least 800 ms, about as long as the 160 settings
            // saved 5 ms apart below.
            for (int i = 0; i < 40; ++i) {
                libraries.push_back("/music/added" + std::to_string(i));
                SettingsService::AddMediaLibrary(libraries.back());
                std::this_thread::sleep_for(20ms);
            }
        });
        for (int i = 0; i < 160; ++i) {
            settings.push_back("Probe" + std::to_string(i));
            SettingsService::SaveSetting(settings.back(), std::to_string(i));
            std::this_thread::sleep_for(5ms);
        }
        // Waits for the additions before stop is set, so the scan, tagging and reading go on for
        // as long as libraries and settings are being written.
        adding.join();
        stop = true;
        scan.join();
        tagging.join();
        reading.join();
        // Brings out settings still waiting to be written. Inside the captured call, so a late
        // failure would be seen in output too.
        SettingsService::FlushWrites();
    });
    EXPECT_EQ(output, "");
    // At least two scans must have run, or the replacement would not have competed with anything
    // repeatedly.
    EXPECT_GT(scans, 1);

    // Read back through fresh connections: what is stored, not what is pending.
    for (std::size_t i = 0; i < settings.size(); ++i)
        EXPECT_EQ(SettingsService::GetSetting(settings[i], "lost"), std::to_string(i)) << settings[i];
    std::vector<std::string> stored;
    for (const MediaLibrary& lib : SettingsService::GetMediaLibraries()) stored.push_back(lib.Path);
    for (const std::string& path : libraries)
        EXPECT_NE(std::find(stored.begin(), stored.end(), path), stored.end()) << path;
    // However many scans ran, one complete index of 400 files remains: none doubled, none half
    // replaced.
    EXPECT_EQ(SettingsService::SearchLibraryFiles("", scanned).size(), index.size());
    const auto libs = SettingsService::GetMediaLibraries();
    const auto row = std::find_if(libs.begin(), libs.end(), [&](const MediaLibrary& l) { return l.Path == scanned; });
    ASSERT_NE(row, libs.end());
    // Equal numbers mean that the statistics of the very last scan were stored and not dropped or
    // overtaken.
    EXPECT_EQ(row->IndexDurationMs, scans.load());
}

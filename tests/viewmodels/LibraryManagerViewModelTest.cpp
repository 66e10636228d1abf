// The library manager: libraries indexed on workers into a temporary database, the backup row, the
// overall figures, and the check for buttons whose audio file is gone, with preview, locate and clear.
#include "Console.h"
#include "EngineTestSupport.h"
#include "MainWindowFixture.h"
#include "TempDir.h"

#include "core/settings/Database.h"
#include "core/settings/ISettingsService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/mvvm/UiSlices.h"
#include "viewmodels/seams/AudioEngineAdapter.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/seams/ShellOpener.h"
#include "viewmodels/tools/librarymanager/LibraryManagerViewModel.h"
#include "viewmodels/tools/librarymanager/LibraryRules.h"
#include "viewmodels/tools/librarymanager/VerificationResultItem.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <thread>

using namespace kv;
namespace fs = std::filesystem;

namespace {

// Takes the place of the desktop: it keeps each URL in order and reports success, so a test can
// count the requests without starting a program.
struct RecordingOpener final : IShellOpener {
    QList<QUrl> opened;
    bool OpenUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
};

// Makes missing parent folders first, then replaces whatever the file held with the given number
// of 'x' bytes. The content is not audio, so durations and loudness have to come from the fake
// engine.
void WriteFile(const fs::path& path, std::size_t bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

std::vector<std::string> Names(std::vector<LibraryFile> files)
{
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f.FileName);
    // The order is by byte, so upper case comes first: SONG.MP3 stands before a.flac in the
    // expected lists.
    std::sort(out.begin(), out.end());
    return out;
}

// Fixture with a real settings database, a fake engine and a work queue that tests run by hand. A
// command only queues its background work; nothing of it is stored until the test drains the
// harness, which lets a test look at the busy state in between.
class LibraryManager : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the temporary folder is there before
    // the settings service starts. The culture is set before any view model exists, because the
    // expected stamps are written in US order.
    LibraryManager()
    {
        h.culture.Set(QLocale(QStringLiteral("en_US")));
        SettingsService::Initialize();
    }
    // Destroys the view model while the harness, the opener and the picker answers still exist; it
    // holds raw pointers to the first two, and its picker callbacks read the answers through this
    // fixture.
    ~LibraryManager() override { vm.reset(); }

    // Apart from the settings object, the services are borrowed pointers into the fixture, so they
    // must outlive the view model that receives them.
    LibraryManagerServices Services()
    {
        LibraryManagerServices s;
        s.Settings = std::make_shared<SettingsServiceInstance>();
        s.Store = &h.settings;
        s.Engine = &h.engine;
        s.Shell = &opener;
        // Work given to this executor waits in the harness queue until Drain or one of the
        // RunQueuedWork calls runs it.
        s.Workers = h.runtime.Runtime().Executor;
        s.Culture = &h.culture;
        // A fixed clock makes each index stamp predictable: in en_US it reads "03/14/2026 19:30".
        s.Now = [] { return QDateTime(QDate(2026, 3, 14), QTime(19, 30)); };
        return s;
    }
    // A new view model over the show, with its first check published.
    LibraryManagerViewModel& Open()
    {
        // A second Open builds the new view model before the old one is destroyed. Row pointers
        // taken from the old one are invalid afterwards.
        vm = std::make_unique<LibraryManagerViewModel>(LibraryManagerShow{&h.vm->Navigator(), &h.vm->Document()}, h.loc,
                                                       Services());
        // The picker answers at once, inside the command, with whatever folderAnswer holds at that
        // moment. An empty string stands for a cancelled dialog.
        vm->FolderPickerRequested = [this](LibraryManagerViewModel::PathAnswer answer) {
            ++folderRequests;
            answer(folderAnswer);
        };
        vm->FilePickerRequested = [this](LibraryManagerViewModel::PathAnswer answer) { answer(fileAnswer); };
        // The show copies newly assigned files into its backup folder meanwhile, and says so.
        kvtest::Console([&] { h.Drain(); });
        return *vm;
    }
    // Builds the expected text from the same string table and formatter as the program, so the
    // tests depend on keys and values and not on the wording.
    QString Loc(const char* key, const QString& value = {}) const
    {
        return QString::fromStdString(FormatText(h.loc.Item(key), value.toStdString()));
    }
    // Keeps the order of the rows, since several tests check which library is shown first.
    QStringList LibraryPaths() const
    {
        QStringList out;
        for (MediaLibraryItem* row : vm->MediaLibraries().toList()) out.append(row->Path());
        return out;
    }
    // Gives only the path below the temporary folder; the folder itself has to be created by
    // WriteFile.
    QString Dir(const char* name) const { return QString::fromStdString((folders / name).string()); }
    // Registers a folder through the add command, as the operator would, and lets its scan end.
    void Add(const QString& path)
    {
        // The answer must be in place before the command runs, because the picker is asked and
        // answered within execute.
        folderAnswer = path;
        vm->AddLibraryCommand()->execute();
        h.Drain();
    }

    // Members are destroyed in reverse order, so the two temporary folders, declared first,
    // outlast the harness and the view model that use them.
    kvtest::TempDir xdg{true};
    kvtest::TempDir folders;
    kvtest::MainWindowHarness h;
    RecordingOpener opener;
    std::unique_ptr<LibraryManagerViewModel> vm;
    QString folderAnswer;
    QString fileAnswer;
    // Counts how often a folder was asked for, which shows that a refused or cancelled add still
    // went through the picker.
    int folderRequests = 0;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Rules

TEST(LibraryRules, NumbersAndStampsFollowTheCulture)
{
    // seconds1150 and seconds0 are the texts expected for 1150 and 0 milliseconds; size and stamp
    // are those for 12.5 MB and for 30 December 2025, 09:05.
    struct Case {
        const char* culture;
        const char* seconds1150;
        const char* seconds0;
        const char* size;
        const char* stamp;
    };
    // The culture changes the separators but not the order of the stamp: German gives 12.30.2025,
    // with the month still first.
    const Case cases[] = {
        {"en_US", "1.1", "0.0", "12.5 MB", "12/30/2025 09:05"},
        {"de_DE", "1,1", "0,0", "12,5 MB", "12.30.2025 09:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.culture);
        const QLocale culture(QString::fromLatin1(c.culture));
        // "F1" rounds the exact binary value: 1.15 is 1.149999... and gives 1.1.
        EXPECT_EQ(IndexSecondsText(1150, culture), QString::fromUtf8(c.seconds1150));
        EXPECT_EQ(IndexSecondsText(0, culture), QString::fromUtf8(c.seconds0));
        // A megabyte is 1024 * 1024 bytes here: 13,107,200 / 1,048,576 = 12.5.
        EXPECT_EQ(LibrarySizeText(12 * 1024 * 1024 + 512 * 1024, culture), QString::fromUtf8(c.size));
        EXPECT_EQ(IndexedTimeText(QDateTime(QDate(2025, 12, 30), QTime(9, 5)), QLocale(QString::fromLatin1(c.culture))),
                  QString::fromUtf8(c.stamp));
    }
}

// Stamps are compared as text and not as dates. "12/30/2025 10:00" beats "01/02/2026 09:00"
// because '1' sorts after '0', although it is the earlier day. Empty stamps are passed over, and
// if nothing else is left there is no result.
TEST(LibraryRules, TheLatestStampIsTheGreatestText)
{
    const QCollator collator(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(LatestIndexedText({"01/02/2026 09:00", "12/30/2025 10:00", ""}, collator), QString("12/30/2025 10:00"));
    EXPECT_EQ(LatestIndexedText({"", ""}, collator), std::nullopt);
    EXPECT_EQ(LatestIndexedText({}, collator), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Libraries

TEST_F(LibraryManager, AScanIndexesTheAudioFilesOfTheTreeAndReplacesTheRow)
{
    // The tree mixes files that must be indexed with entries that must not: nine audio names on
    // one side, and a text file, a name without extension, a pipe and a folder link on the other.
    const fs::path root = folders / "lib";
    WriteFile(root / "sine.wav", 1000);
    WriteFile(root / "silence.wav", 2000);
    WriteFile(root / "short.wav", 300);
    // Sits in a subfolder and has an upper-case extension, so it is found only if the scan goes
    // down the tree and ignores case in extensions.
    WriteFile(root / "sub" / "SONG.MP3", 4000);
    WriteFile(root / "a.flac", 10);
    WriteFile(root / "b.ogg", 20);
    WriteFile(root / "c.m4a", 30);
    WriteFile(root / "notes.txt", 40);
    WriteFile(root / "noextension", 50);
    WriteFile(root / "corrupt.mp3", 60);
    // A link whose target does not exist. It is still indexed by its name, with size 0 and
    // duration 0.
    fs::create_symlink(root / "nothing.mp3", root / "gone.mp3");
    // A named pipe with an audio extension must be left out. Opening one for reading waits for a
    // writer, which would hang the scan.
    ASSERT_EQ(::mkfifo((root / "pipe.wav").c_str(), 0600), 0);
    // This link leads from sub back to the root. A scan that followed it would meet the same files
    // again through sub/loop, and the list would no longer be nine names.
    fs::create_directory_symlink("..", root / "sub" / "loop");

    const auto path = [&](const char* name) { return (root / name).string(); };
    // The fake engine looks its answers up by full path; a file without an entry of its own gets
    // the defaults set below.
    h.engine.durations[path("sine.wav")] = 2.0;
    h.engine.durations[path("short.wav")] = 0.3;
    // Files the engine cannot open stay in the index with duration 0 and the default loudness and
    // tags, so the operator still sees that they exist.
    h.engine.unopenable = {path("corrupt.mp3"), path("gone.mp3")};
    h.engine.fullLoudness[path("sine.wav")] = -9.5;
    h.engine.tags[path("sine.wav")] = "音乐, 纯音";
    h.engine.defaultFullLoudness = -16.0;
    h.engine.defaultTags = "音效";

    Open();
    Add(QString::fromStdString(root.string()));

    const auto files = SettingsService::SearchLibraryFiles("", root.string());
    EXPECT_EQ(Names(files), (std::vector<std::string>{"SONG.MP3", "a.flac", "b.ogg", "c.m4a", "corrupt.mp3", "gone.mp3",
                                                      "short.wav", "silence.wav", "sine.wav"}));
    for (const LibraryFile& f : files) {
        SCOPED_TRACE(f.FileName);
        EXPECT_EQ(f.LibraryPath, root.string());
        EXPECT_EQ(fs::path(f.FilePath).filename().string(), f.FileName);
        if (f.FileName == "sine.wav") {
            EXPECT_EQ(f.DurationSeconds, 2.0);
            EXPECT_EQ(f.FileSize, 1000);
            EXPECT_EQ(f.LoudnessLUFS, -9.5);
            EXPECT_EQ(f.AutoTags, "音乐, 纯音");
        } else if (f.FileName == "corrupt.mp3" || f.FileName == "gone.mp3") {
            EXPECT_EQ(f.DurationSeconds, 0.0);
            // The size comes from the file system and not from the engine: the corrupt file keeps
            // its 60 bytes, while the dangling link has none.
            EXPECT_EQ(f.FileSize, f.FileName == "gone.mp3" ? 0 : 60);
            EXPECT_EQ(f.LoudnessLUFS, -16.0);
            EXPECT_EQ(f.AutoTags, "音效");
        } else if (f.FileName == "SONG.MP3") {
            EXPECT_EQ(f.FilePath, (root / "sub" / "SONG.MP3").string());
            EXPECT_EQ(f.FileSize, 4000);
        }
    }
    ASSERT_EQ(vm->MediaLibraries().size(), 1);
    MediaLibraryItem* row = vm->MediaLibraries().at(0);
    EXPECT_EQ(row->FileCount(), 9);
    // Comes to 7420 bytes. The dangling link adds nothing, and the 90 bytes of the text file and
    // the file without extension are not counted.
    EXPECT_EQ(row->Row().TotalSizeBytes, 1000 + 2000 + 300 + 4000 + 10 + 20 + 30 + 60);
    EXPECT_EQ(row->LastIndexed(), "03/14/2026 19:30");
    EXPECT_EQ(vm->TotalFiles(), 9);
    EXPECT_EQ(vm->LastUpdatedText(), "03/14/2026 19:30");
    EXPECT_EQ(vm->StatusText(), Loc("status_added_library", QString::fromStdString(root.string())));

    // The figures must reach the database as well as the row on screen, since a new view model
    // starts from what is stored.
    const auto stored = SettingsService::GetMediaLibraries();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].FileCount, 9);
    EXPECT_EQ(stored[0].LastIndexed, "03/14/2026 19:30");
}

TEST_F(LibraryManager, AFileWhoseNameIsNotUtf8IsLeftOutAndTheScanSaysSo)
{
    const fs::path root = folders / "lib";
    WriteFile(root / "good.wav", 100);
    WriteFile(root / "caf\xE9.wav", 200); // Latin-1 é: no UTF-8 text names this file
    // The second unusable name lies in a subfolder, so the count of 2 covers the whole tree and
    // not just its top folder.
    WriteFile(root / "sub" / "Se\xF1or.mp3", 300);

    Open();
    kvtest::Console([&] { Add(QString::fromStdString(root.string())); });
    EXPECT_EQ(Names(SettingsService::SearchLibraryFiles("", root.string())), (std::vector<std::string>{"good.wav"}));
    ASSERT_EQ(vm->MediaLibraries().size(), 1);
    EXPECT_EQ(vm->MediaLibraries().at(0)->FileCount(), 1);
    // The notice carries the number of files left out and is appended to the normal status after a
    // space, so the scan still counts as a success.
    const QString notice = Loc("status_unusable_names", QStringLiteral("2"));
    EXPECT_EQ(vm->StatusText(), Loc("status_added_library", QString::fromStdString(root.string())) + u' ' + notice);

    // A refresh says it again; a folder without such names says nothing of them.
    kvtest::Console([&] {
        vm->RefreshLibrary(vm->MediaLibraries().at(0), {});
        h.Drain();
    });
    EXPECT_EQ(vm->StatusText(), Loc("status_refreshed_lib", QString::fromStdString(root.string())) + u' ' + notice);
    // Removing both files shows that the notice belongs to one scan: the next refresh must not
    // repeat the earlier count.
    fs::remove(root / "caf\xE9.wav");
    fs::remove_all(root / "sub");
    vm->RefreshLibrary(vm->MediaLibraries().at(0), {});
    h.Drain();
    EXPECT_EQ(vm->StatusText(), Loc("status_refreshed_lib", QString::fromStdString(root.string())));
}

// Calls the add command without the Add helper, because that helper drains the queue and would
// hide the state between the click and the end of the scan.
TEST_F(LibraryManager, AFreshLibraryShowsNothingUntilItsScanEndsAndThenAReplacedRow)
{
    WriteFile(folders / "lib" / "a.wav", 100);
    Open();
    folderAnswer = Dir("lib");
    vm->AddLibraryCommand()->execute();
    // The scan is queued: the row is there with zero figures and the command is busy.
    ASSERT_EQ(vm->MediaLibraries().size(), 1);
    // A QPointer turns null when its row is deleted. A raw pointer could equal the new row by
    // chance if the memory were used again.
    QPointer<MediaLibraryItem> before = vm->MediaLibraries().at(0);
    EXPECT_EQ(before->FileCount(), 0);
    EXPECT_FALSE(vm->AddLibraryCommand()->canExecute());
    h.Drain();
    ASSERT_EQ(vm->MediaLibraries().size(), 1);
    // The finished scan puts a new row object in the list and does not update the old one, so code
    // that keeps a row pointer across a scan must expect to lose it.
    EXPECT_NE(vm->MediaLibraries().at(0), before.data());
    EXPECT_EQ(vm->MediaLibraries().at(0)->FileCount(), 1);
    EXPECT_TRUE(vm->AddLibraryCommand()->canExecute());
}

// A refused folder and a cancelled dialog must both leave the list alone, but they differ in the
// status: the first says the library exists, the second leaves the text empty.
TEST_F(LibraryManager, AddingAListedFolderOrCancellingChangesNothing)
{
    WriteFile(folders / "Lib" / "a.wav", 100);
    Open();
    Add(Dir("Lib"));
    ASSERT_EQ(LibraryPaths(), QStringList{Dir("Lib")});

    QString upper = Dir("Lib");
    // Only the case differs, and no folder LIB was created, so the match has to come from
    // comparing the path texts without case.
    upper.replace(QStringLiteral("Lib"), QStringLiteral("LIB"));
    Add(upper);
    EXPECT_EQ(vm->StatusText(), Loc("status_library_exists"));
    Add(QString());
    EXPECT_EQ(vm->StatusText(), "");
    EXPECT_EQ(LibraryPaths(), QStringList{Dir("Lib")});
    // Lib, LIB and the cancelled dialog: each of the three commands asked for a folder.
    EXPECT_EQ(folderRequests, 3);

    // With no picker attached the command has nobody to ask and must end quietly with an empty
    // status.
    vm->FolderPickerRequested = nullptr;
    vm->AddLibraryCommand()->execute();
    EXPECT_EQ(vm->StatusText(), "");
}

// A folder missing when the scan starts, such as an unplugged drive, must not wipe its index. The
// refresh ends with the ordinary status and keeps both file rows and the count.
TEST_F(LibraryManager, ADeletedFolderKeepsItsFiguresAndTheRefreshStillEnds)
{
    WriteFile(folders / "lib" / "a.wav", 100);
    WriteFile(folders / "lib" / "b.wav", 100);
    Open();
    Add(Dir("lib"));
    ASSERT_EQ(vm->MediaLibraries().at(0)->FileCount(), 2);

    fs::remove_all(folders / "lib");
    // Row commands take their row as a QObject pointer inside a QVariant, so the pointer is
    // wrapped as the base type.
    vm->RefreshLibraryCommand()->execute(QVariant::fromValue<QObject*>(vm->MediaLibraries().at(0)));
    h.Drain();
    EXPECT_EQ(vm->MediaLibraries().at(0)->FileCount(), 2);
    EXPECT_EQ(Names(SettingsService::SearchLibraryFiles("", Dir("lib").toStdString())),
              (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_EQ(vm->StatusText(), Loc("status_refreshed_lib", Dir("lib")));
}

// Unlike a folder that is gone from the start, one that vanishes during the scan is reported as a
// failure. Storing what was measured by then would replace four good entries with wrong ones, so
// the old index must stay.
TEST_F(LibraryManager, AFolderThatVanishesMidScanKeepsTheOldIndexAndSaysSo)
{
    for (const char* name : {"a.wav", "b.wav", "sub/c.wav", "sub/d.wav"}) WriteFile(folders / "lib" / name, 100);
    Open();
    Add(Dir("lib"));
    ASSERT_EQ(vm->MediaLibraries().at(0)->FileCount(), 4);

    // Removed while its files are being measured: the listing was whole, the files are not there.
    bool removed = false;
    // The hook runs just before a file's loudness is measured, when the listing is already
    // complete. The flag limits the removal to the first call and later proves that the hook ran
    // at all.
    h.engine.beforeFullLoudness = [&](const std::string&) {
        if (!removed) fs::remove_all(folders / "lib");
        removed = true;
    };
    const std::string out = kvtest::Console([&] {
        vm->RefreshLibraryCommand()->execute(QVariant::fromValue<QObject*>(vm->MediaLibraries().at(0)));
        h.Drain();
    });
    // The hook holds a reference to the local flag, while the engine lives on in the fixture, so
    // it is taken out before the flag goes out of scope.
    h.engine.beforeFullLoudness = nullptr;
    EXPECT_TRUE(removed);
    EXPECT_TRUE(out.starts_with("Error scanning directory " + Dir("lib").toStdString() + ": ")) << out;
    EXPECT_EQ(Names(SettingsService::SearchLibraryFiles("", Dir("lib").toStdString())),
              (std::vector<std::string>{"a.wav", "b.wav", "c.wav", "d.wav"}));
    EXPECT_EQ(vm->MediaLibraries().at(0)->FileCount(), 4);
    EXPECT_EQ(SettingsService::GetMediaLibraries().at(0).FileCount, 4);
    EXPECT_TRUE(vm->StatusText().startsWith(QStringLiteral("Scan failed: ") + Dir("lib"))) << vm->StatusText().toStdString();
}

// Makes the database refuse one of three rows. The store must then take none of them: b.wav would
// be accepted by itself, yet only the old a.wav may remain, and the count stays at 1.
TEST_F(LibraryManager, AnIndexThatCannotBeStoredKeepsTheOldIndexAndFigures)
{
    WriteFile(folders / "lib" / "a.wav", 100);
    Open();
    Add(Dir("lib"));
    WriteFile(folders / "lib" / "b.wav", 100);
    WriteFile(folders / "lib" / "refused.wav", 100);
    {
        // A second connection plants the trigger and is closed at the end of this block, before
        // the refresh writes to the same database.
        sqlite::Connection db(SettingsService::GetDatabasePath());
        db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON LibraryFiles WHEN NEW.FileName = 'refused.wav' "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }
    const std::string out = kvtest::Console([&] {
        vm->RefreshLibraryCommand()->execute(QVariant::fromValue<QObject*>(vm->MediaLibraries().at(0)));
        h.Drain();
    });
    EXPECT_EQ(out, "Error replacing library files: refused\n");
    EXPECT_EQ(Names(SettingsService::SearchLibraryFiles("", Dir("lib").toStdString())), (std::vector<std::string>{"a.wav"}));
    EXPECT_EQ(vm->MediaLibraries().at(0)->FileCount(), 1);
    EXPECT_EQ(SettingsService::GetMediaLibraries().at(0).FileCount, 1);
}

// The busy state belongs to the command and not to a row, so a running refresh of the first
// library also disables the button of the second.
TEST_F(LibraryManager, EveryRefreshButtonIsDisabledWhileOneRefreshRuns)
{
    WriteFile(folders / "one" / "a.wav", 100);
    WriteFile(folders / "two" / "a.wav", 100);
    Open();
    Add(Dir("one"));
    Add(Dir("two"));
    RelayCommand* refresh = vm->RefreshLibraryCommand();
    refresh->execute(QVariant::fromValue<QObject*>(vm->MediaLibraries().at(0)));
    EXPECT_FALSE(refresh->canExecuteWith(QVariant::fromValue<QObject*>(vm->MediaLibraries().at(1))));
    EXPECT_EQ(vm->StatusText(), Loc("status_refreshing_lib", Dir("one")));
    // A second click while busy starts nothing.
    refresh->execute(QVariant::fromValue<QObject*>(vm->MediaLibraries().at(1)));
    // The return value is the number of jobs run. Exactly one shows that the second click was not
    // merely delayed but never queued.
    EXPECT_EQ(h.runtime.RunQueuedWork(), 1);
    h.Drain();
    EXPECT_TRUE(refresh->canExecute());
    EXPECT_EQ(vm->StatusText(), Loc("status_refreshed_lib", Dir("one")));
}

// b.wav is added after the first scans, so the total of 3 appears only if the second library is
// really read again: 1 + 2. The rows keep their order although each scan replaces its row.
TEST_F(LibraryManager, RebuildingAllScansEachRowInTurn)
{
    WriteFile(folders / "one" / "a.wav", 100);
    WriteFile(folders / "two" / "a.wav", 100);
    Open();
    Add(Dir("one"));
    Add(Dir("two"));
    WriteFile(folders / "two" / "b.wav", 100);
    vm->RebuildAllIndexesCommand()->execute();
    EXPECT_EQ(vm->StatusText(), Loc("status_rebuilding_all"));
    h.Drain();
    EXPECT_EQ(vm->StatusText(), Loc("status_rebuild_success"));
    EXPECT_EQ(vm->TotalFiles(), 3);
    EXPECT_EQ(LibraryPaths(), (QStringList{Dir("one"), Dir("two")}));
}

// The row, the totals and the status change before anything is drained. The database is checked
// only after the drain.
TEST_F(LibraryManager, RemovingALibraryHappensAtOnceAndDropsItsIndex)
{
    WriteFile(folders / "lib" / "a.wav", 100);
    Open();
    Add(Dir("lib"));
    vm->DeleteLibraryCommand()->execute(QVariant::fromValue<QObject*>(vm->MediaLibraries().at(0)));
    EXPECT_TRUE(vm->MediaLibraries().isEmpty());
    EXPECT_EQ(vm->TotalFiles(), 0);
    // With no library left there is no stamp to show, so the text falls back to the word for
    // never.
    EXPECT_EQ(vm->LastUpdatedText(), Loc("lib_manager_never"));
    EXPECT_EQ(vm->StatusText(), Loc("status_removed_lib", Dir("lib")));
    h.Drain();
    EXPECT_TRUE(SettingsService::GetMediaLibraries().empty());
    EXPECT_TRUE(SettingsService::SearchLibraryFiles("", "").empty());
}

TEST_F(LibraryManager, OpeningAFolderGoesThroughTheDesktop)
{
    WriteFile(folders / "lib" / "a.wav", 100);
    Open();
    Add(Dir("lib"));
    vm->OpenLibraryFolderCommand()->execute(QVariant::fromValue<QObject*>(vm->MediaLibraries().at(0)));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(Dir("lib")));
    // Neither a folder that no longer exists nor a command without a row may reach the desktop, so
    // the count stays at 1.
    fs::remove_all(folders / "lib");
    vm->OpenLibraryFolderCommand()->execute(QVariant::fromValue<QObject*>(vm->MediaLibraries().at(0)));
    vm->OpenLibraryFolderCommand()->execute();
    EXPECT_EQ(opener.opened.size(), 1);
}

// Closing the window must not lose a scan. The job is still queued when the view model goes, so it
// may use only what outlives it, and it has to store both the files and the count itself.
TEST_F(LibraryManager, AViewModelDestroyedMidScanStillLeavesTheIndexWritten)
{
    WriteFile(folders / "lib" / "a.wav", 100);
    Open();
    Add(Dir("lib"));
    WriteFile(folders / "lib" / "b.wav", 100);
    vm->RefreshLibraryCommand()->execute(QVariant::fromValue<QObject*>(vm->MediaLibraries().at(0)));
    vm.reset();
    h.Drain();
    EXPECT_EQ(Names(SettingsService::SearchLibraryFiles("", Dir("lib").toStdString())),
              (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_EQ(SettingsService::GetMediaLibraries().at(0).FileCount, 2);
}

// Sets the stored figures directly, without any folders on disk, so the totals come from the
// database alone. The count is 3 + 4 + 0 = 7, and the library that was never indexed has no stamp
// to compete.
TEST_F(LibraryManager, TheOverallFiguresTakeTheGreatestStampText)
{
    SettingsService::AddMediaLibrary("/lib/a");
    SettingsService::UpdateMediaLibraryStats("/lib/a", 3, 10, "12/30/2025 10:00", 5);
    SettingsService::AddMediaLibrary("/lib/b");
    SettingsService::UpdateMediaLibraryStats("/lib/b", 4, 10, "01/02/2026 09:00", 5);
    SettingsService::AddMediaLibrary("/lib/c");
    Open();
    EXPECT_EQ(vm->TotalFiles(), 7);
    EXPECT_EQ(vm->LastUpdatedText(), "12/30/2025 10:00");
}

// The backup folder lies beside the set file. It is shown as a row without being stored, and only
// if a set file is known, the folder exists and no stored library has the same path in any case.
TEST_F(LibraryManager, TheBackupFolderIsShownFirstUnlessItIsStored)
{
    const fs::path show = folders / "show" / "show.kvs";
    const fs::path backup = folders / "show" / "AudioBackup";
    WriteFile(show, 10);
    SettingsService::AddMediaLibrary("/lib/a");

    // setPath gives the show a file, folder creates the backup on disk, storedUpper stores its
    // path in capitals, and listed says whether the extra row must appear.
    struct Case {
        const char* name;
        bool setPath;
        bool folder;
        bool storedUpper;
        bool listed;
    };
    const Case cases[] = {
        {"no set file", false, true, false, false},
        {"no backup folder", true, false, false, false},
        {"backup folder", true, true, false, true},
        {"stored in other case", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one temporary folder, so the backup left by the case before is removed
        // first.
        fs::remove_all(backup);
        if (c.folder) {
            WriteFile(backup / "Page 1" / "a.wav", 1000);
            WriteFile(backup / "SuperButtons" / "b.MP3", 24);
            WriteFile(backup / "notes.txt", 5);
        }
        kvtest::Console([&] { h.vm->SetCurrentFilePath(c.setPath ? QString::fromStdString(show.string()) : QString()); });
        const std::string upper = (folders / "show" / "AUDIOBACKUP").string();
        if (c.storedUpper) SettingsService::AddMediaLibrary(upper);
        Open();
        const QString backupText = QString::fromStdString(backup.string());
        if (c.listed) {
            ASSERT_EQ(LibraryPaths(), (QStringList{backupText, "/lib/a"}));
            MediaLibraryItem* row = vm->MediaLibraries().at(0);
            EXPECT_EQ(row->FileCount(), 2);
            // The two audio files make 1000 + 24 = 1024 bytes; the text file is not counted.
            EXPECT_EQ(row->Row().TotalSizeBytes, 1024);
            EXPECT_EQ(row->LastIndexed(), "03/14/2026 19:30");
            // This row was not timed by an index run, so its duration reads as zero, while its
            // stamp is the current time.
            EXPECT_EQ(row->IndexDurationText(), "0.0");
            EXPECT_EQ(vm->TotalFiles(), 2);
        } else {
            EXPECT_FALSE(LibraryPaths().contains(backupText));
        }
        // Undoes the stored entry, so that a case added after this one would not find the backup
        // listed already.
        if (c.storedUpper) SettingsService::DeleteMediaLibrary(upper);
    }
}

// Two scans of one folder and a loudness write-back, all at once on real threads.
TEST_F(LibraryManager, ConcurrentScansAndWriteBacksAllComplete)
{
    const fs::path root = folders / "lib";
    for (int i = 0; i < 40; ++i) WriteFile(root / QStringLiteral("f%1.wav").arg(i).toStdString(), 100);
    // The library is stored beforehand because this test calls the scan directly, without the view
    // model that would otherwise register it.
    SettingsService::AddMediaLibrary(root.string());
    NullAudioEngineFacade engine;
    SettingsServiceInstance settings;
    const std::string out = kvtest::Console([&] {
        // The lambda refers to locals of the test from other threads. That holds because all three
        // threads are joined before those locals go out of scope.
        auto scan = [&] { ScanLibraryFolder(root.string(), engine, settings, [] { return std::string("stamp"); }); };
        std::thread a(scan), b(scan);
        std::thread c([&] {
            // Writes to one and the same file row again and again while both scans replace the
            // rows around it, so that the writers compete for the database.
            for (int i = 0; i < 40; ++i) settings.UpdateFileLoudnessAndTags((root / "f1.wav").string(), -20.0, "tag");
        });
        a.join();
        b.join();
        c.join();
    });
    // Storing errors are printed and not thrown, so an empty console is the evidence that no write
    // was turned away.
    EXPECT_EQ(out, "");
    // Forty rows and not eighty: each scan replaces the rows of its folder and does not add to
    // those of the other scan.
    EXPECT_EQ(SettingsService::SearchLibraryFiles("", root.string()).size(), 40u);
    EXPECT_EQ(SettingsService::GetMediaLibraries().at(0).FileCount, 40);
}

// ---------------------------------------------------------------------------------------------
// File verification

class FileVerification : public LibraryManager {
protected:
    // The show needs a path of its own, because backup paths on buttons are relative, such as
    // "AudioBackup/Page 1/moved.wav", and are looked up from the folder of the show file.
    FileVerification()
    {
        WriteFile(show, 10);
        kvtest::Console([&] { h.vm->SetCurrentFilePath(QString::fromStdString(show.string())); });
    }
    // Gives a path without creating the file, so a button assigned to it counts as missing until
    // WriteFile makes it.
    QString File(const char* name) const { return QString::fromStdString((folders / "audio" / name).string()); }
    // Captions stand for the buttons, in the order of the rows, so one comparison checks both the
    // choice and the order.
    QStringList Listed() const
    {
        QStringList out;
        for (VerificationResultItem* row : vm->VerificationResults().toList()) out.append(row->Caption());
        return out;
    }
    VerificationResultItem* Row(int i) { return vm->VerificationResults().at(i); }
    QVariant Param(QObject* o) { return QVariant::fromValue(o); }

    const fs::path show = folders / "show" / "show.kvs";
};

// Sets up five buttons of which only one may be listed: one has its file, one has a backup copy,
// one is a place marker and one is a super button. What is left is the button with neither file
// nor backup.
TEST_F(FileVerification, ListsTheButtonsWhoseFileCannotBeFound)
{
    WriteFile(folders / "audio" / "present.wav", 10);
    WriteFile(folders / "show" / "AudioBackup" / "Page 1" / "moved.wav", 10);

    SoundButtonViewModel* present = h.Shown(0);
    present->SetFilePath(File("present.wav"));
    present->SetTitle("present");
    SoundButtonViewModel* backedUp = h.Shown(1);
    backedUp->SetFilePath(File("moved.wav"));
    // The original path does not exist, but this copy does, and that is enough to keep the button
    // off the list.
    backedUp->SetBackupFilePath("AudioBackup/Page 1/moved.wav");
    backedUp->SetTitle("backed up");
    SoundButtonViewModel* gone = h.Shown(2);
    gone->SetFilePath(File("gone.wav"));
    gone->SetTitle("gone");
    SoundButtonViewModel* marker = h.Shown(3);
    marker->SetFilePath(File("stale.wav"));
    // A place marker is not reported even though it still carries the path of a file that does not
    // exist.
    marker->SetIsPlaceMarker(true);
    marker->SetTitle("marker");
    SoundButtonViewModel* super = h.Super(0, "missing-jingle");
    super->SetTitle("super");

    Open();
    EXPECT_EQ(Listed(), QStringList{"gone"});
    VerificationResultItem* row = Row(0);
    EXPECT_EQ(row->Status(), "Missing");
    // Button numbers start at 1 for the operator, so the button at position 2 is shown as 3.
    EXPECT_EQ(row->Index(), 3);
    const auto [letter, page] = h.vm->Navigator().FindButtonLocation(gone);
    EXPECT_EQ(row->GroupLetter(), letter);
    EXPECT_EQ(row->PageName(), page);
    EXPECT_EQ(row->FilePath(), File("gone.wav"));
    EXPECT_EQ(row->PlayText(), QString::fromUtf8("▶"));
    EXPECT_EQ(vm->StatusText(), Loc("status_verification_complete", "1"));

    // Without its backup copy the moved button is missing too.
    fs::remove_all(folders / "show" / "AudioBackup");
    vm->CheckAllButtonsCommand()->execute();
    h.Drain();
    // The newly missing button comes before the other, because the list follows the order of the
    // show and not the order in which losses were found.
    EXPECT_EQ(Listed(), (QStringList{"backed up", "gone"}));
    EXPECT_EQ(vm->StatusText(), Loc("status_verification_complete", "2"));
}

// The row reads its values from the button and passes changes on, so an edit in the main window
// shows here without a new check.
TEST_F(FileVerification, ARowFollowsItsButton)
{
    SoundButtonViewModel* gone = h.Shown(4);
    gone->SetFilePath(File("gone.wav"));
    Open();
    ASSERT_EQ(vm->VerificationResults().size(), 1);
    VerificationResultItem* row = Row(0);
    QStringList announced;
    QObject::connect(row, &ObservableObject::propertyChanged, [&](const QString& n) { announced << n; });
    gone->SetFilePath(File("other.wav"));
    EXPECT_EQ(row->FilePath(), File("other.wav"));
    // One new path announces three properties in this order. The caption is among them because a
    // button without a title takes its caption from elsewhere, here DisplayTitle.
    EXPECT_EQ(announced, (QStringList{"FilePath", "Index", "Caption"}));
    EXPECT_EQ(row->Caption(), gone->DisplayTitle());
}

// Clearing empties the path, the title and the length but leaves the backup path in place. The
// other missing button keeps its row, and the status counts what remains.
TEST_F(FileVerification, ClearingEmptiesTheButtonAndDropsTheRow)
{
    SoundButtonViewModel* gone = h.Shown(0);
    gone->SetFilePath(File("gone.wav"));
    gone->SetBackupFilePath("AudioBackup/Page 1/gone.wav");
    gone->SetTitle("gone");
    // The length is set on the model directly, in ticks, so that the test can see it being reset
    // to 0.
    gone->Model().Duration = TicksFromSeconds(3.0);
    h.Shown(1)->SetFilePath(File("also-gone.wav"));
    Open();
    ASSERT_EQ(vm->VerificationResults().size(), 2);
    vm->ClearVerificationItemCommand()->execute(Param(Row(0)));
    h.Drain();
    EXPECT_EQ(gone->FilePath(), "");
    EXPECT_EQ(gone->Title(), "");
    EXPECT_EQ(gone->Model().Duration, 0);
    EXPECT_EQ(gone->BackupFilePath(), "AudioBackup/Page 1/gone.wav");
    EXPECT_EQ(vm->VerificationResults().size(), 1);
    EXPECT_EQ(vm->StatusText(), Loc("status_verification_complete", "1"));
}

TEST_F(FileVerification, LocatingAFileAssignsItWithItsLength)
{
    WriteFile(folders / "audio" / "found.wav", 10);
    SoundButtonViewModel* gone = h.Shown(0);
    gone->SetFilePath(File("gone.wav"));
    // The length the engine will report for the chosen file; the button must receive it converted
    // to ticks.
    h.engine.durations[File("found.wav").toStdString()] = 12.5;
    Open();
    ASSERT_EQ(vm->VerificationResults().size(), 1);

    fileAnswer = QString(); // cancelled: nothing changes
    vm->BrowseVerificationItemCommand()->execute(Param(Row(0)));
    kvtest::Console([&] { h.Drain(); }); // the show saves its new file
    EXPECT_EQ(gone->FilePath(), File("gone.wav"));

    fileAnswer = File("found.wav");
    vm->BrowseVerificationItemCommand()->execute(Param(Row(0)));
    // Between the choice and the end of the background work the command is disabled, so a second
    // file cannot be picked meanwhile.
    EXPECT_FALSE(vm->BrowseVerificationItemCommand()->canExecute());
    kvtest::Console([&] { h.Drain(); }); // the show saves its new file
    EXPECT_TRUE(vm->BrowseVerificationItemCommand()->canExecute());
    EXPECT_EQ(gone->FilePath(), File("found.wav"));
    EXPECT_EQ(gone->Model().Duration, TicksFromSeconds(12.5));
    // The row leaves the list without a manual check, since its button now points to an existing
    // file.
    EXPECT_TRUE(vm->VerificationResults().isEmpty());
    EXPECT_EQ(vm->StatusText(), Loc("status_verification_complete", "0"));
}

// A listed file may have come back since the check, for example with a remounted drive, so the
// preview looks at the disk when it is clicked and not at the row's status.
TEST_F(FileVerification, APreviewTogglesOnlyForAFileThatIsBack)
{
    h.engine.Initialize(1, 3, 44100, 0); // monitor device 3
    SoundButtonViewModel* gone = h.Shown(0);
    gone->SetFilePath(File("back.wav"));
    Open();
    ASSERT_EQ(vm->VerificationResults().size(), 1);
    VerificationResultItem* row = Row(0);

    // Forgets the calls made so far, so that the single Create expected below can only come from
    // the preview.
    h.engine.ClearCalls();
    vm->PlayVerificationItemCommand()->execute(Param(row));
    EXPECT_FALSE(row->IsPlaying());
    EXPECT_TRUE(h.engine.CallsStartingWith("Create").empty());

    WriteFile(folders / "audio" / "back.wav", 10);
    vm->PlayVerificationItemCommand()->execute(Param(row));
    EXPECT_TRUE(row->IsPlaying());
    EXPECT_EQ(row->PlayText(), QString::fromUtf8("■"));
    const auto created = h.engine.CallsStartingWith("Create");
    ASSERT_EQ(created.size(), 1u);
    // The device number is part of the recorded call. The preview has to go to the monitor device
    // 3 and not to the main output, where the audience would hear it.
    EXPECT_NE(created[0].find(" 3 "), std::string::npos) << created[0];
    // Read before the stop, because stopping sets the row's handle to 0 and the freed stream could
    // no longer be identified.
    const int handle = row->AudioHandle();

    vm->PlayVerificationItemCommand()->execute(Param(row));
    EXPECT_FALSE(row->IsPlaying());
    EXPECT_EQ(row->PlayText(), QString::fromUtf8("▶"));
    EXPECT_EQ(row->AudioHandle(), 0);
    EXPECT_FALSE(h.engine.CallsStartingWith(std::string("Free ").append(std::to_string(handle))).empty());
}

// A preview belongs to its row. If a row disappeared or the window closed without stopping it, the
// sound would go on with no button left to end it.
TEST_F(FileVerification, ARecheckAndTheCleanUpStopThePreviews)
{
    h.engine.Initialize(1, 3, 44100, 0);
    WriteFile(folders / "audio" / "back.wav", 10);
    SoundButtonViewModel* first = h.Shown(0);
    first->SetFilePath(File("back.wav"));
    SoundButtonViewModel* second = h.Shown(1);
    second->SetFilePath(File("back2.wav"));
    // Both files must be absent during the first check, or there would be no rows to preview.
    fs::remove(folders / "audio" / "back.wav");
    Open();
    ASSERT_EQ(vm->VerificationResults().size(), 2);
    WriteFile(folders / "audio" / "back.wav", 10);
    WriteFile(folders / "audio" / "back2.wav", 10);
    vm->PlayVerificationItemCommand()->execute(Param(Row(0)));
    vm->PlayVerificationItemCommand()->execute(Param(Row(1)));
    // Kept now because the next check deletes this row, and its handle with it.
    const int dropped = Row(0)->AudioHandle();
    // The second file goes away again, so the recheck drops one row and keeps the other.
    fs::remove(folders / "audio" / "back2.wav");

    // The first button's file is back: its row goes and its preview with it.
    h.engine.ClearCalls();
    vm->CheckAllButtonsCommand()->execute();
    h.Drain();
    ASSERT_EQ(vm->VerificationResults().size(), 1);
    EXPECT_FALSE(h.engine.CallsStartingWith(std::string("Free ").append(std::to_string(dropped))).empty());

    WriteFile(folders / "audio" / "back2.wav", 10);
    vm->PlayVerificationItemCommand()->execute(Param(Row(0)));
    // The command toggles, so ending up as playing means that the recheck had also stopped the
    // preview of the row it kept.
    EXPECT_TRUE(Row(0)->IsPlaying());
    vm->CleanUp();
    // CleanUp stops the sound but leaves the row in the list.
    EXPECT_FALSE(Row(0)->IsPlaying());
}

// Starts a second check while the first is still queued, then runs the queue backwards so that
// they finish in the wrong order. The result must follow the order of the clicks and not that of
// completion.
TEST_F(FileVerification, OnlyTheNewestCheckIsPublished)
{
    SoundButtonViewModel* gone = h.Shown(0);
    gone->SetFilePath(File("gone.wav"));
    Open();
    ASSERT_EQ(vm->VerificationResults().size(), 1);
    vm->CheckAllButtonsCommand()->execute(); // sees the button as missing
    WriteFile(folders / "audio" / "gone.wav", 10);
    vm->CheckAllButtonsCommand()->execute(); // sees the file
    // The newer check finishes first; the older one ends late and is dropped.
    h.runtime.RunQueuedWorkNewestFirst();
    h.Drain();
    EXPECT_TRUE(vm->VerificationResults().isEmpty());
}

// Every step of the UI thread its own slice, for the life of a test.
struct OneStepSlices {
    // With a budget of zero a slice is used up after its first step, so a test can stop between
    // two steps. The old budget is read in the initialiser, before the body overwrites it.
    OneStepSlices() : before(UiSlices::SliceBudget()) { UiSlices::SetSliceBudget(std::chrono::microseconds(0)); }
    // The budget is shared by the whole process, so it has to be put back or later tests would run
    // with single steps too.
    ~OneStepSlices() { UiSlices::SetSliceBudget(before); }
    std::chrono::microseconds before;
};

TEST_F(FileVerification, RowsArriveInBatchesInShowOrderAndARecheckKeepsTheRowsOfButtonsStillMissing)
{
    // A missing file on the first page of every group, 100 in all, in the order of the walk.
    QStringList expected;
    std::vector<SoundButtonViewModel*> buttons;
    // Ten buttons in each group make the 100 rows, which is enough to need more than one batch.
    // Titles such as A0 and A1 record the position in the walk.
    for (GroupItem* group : h.vm->Groups().toList()) {
        ButtonList& page = h.vm->Navigator().GetOrCreatePageButtons(*group, group->Pages()->at(0));
        for (int i = 0; i < 10; ++i) {
            SoundButtonViewModel* b = page.at(i);
            const QString title = group->LetterText() + QString::number(i);
            b->SetFilePath(File(qPrintable(title + QStringLiteral(".wav"))));
            b->SetTitle(title);
            expected.append(title);
            buttons.push_back(b);
        }
    }
    Open();
    ASSERT_EQ(Listed(), expected);

    // The small budget and the two spies come after Open, so the first check runs at normal speed
    // and only the recheck is counted.
    OneStepSlices slices;
    QSignalSpy inserted(&vm->VerificationResults(), &QAbstractItemModel::rowsInserted);
    QSignalSpy finished(vm.get(), &LibraryManagerViewModel::verificationFinished);
    // The files of the first two buttons are back.
    WriteFile(folders / "audio" / "A0.wav", 10);
    WriteFile(folders / "audio" / "A1.wav", 10);
    // Guarded pointers show later which row objects lived on: those of the dropped rows turn null,
    // the others must be found again in the list.
    QList<QPointer<VerificationResultItem>> before;
    for (VerificationResultItem* row : vm->VerificationResults().toList()) before.append(row);
    vm->CheckAllButtonsCommand()->execute();
    // Runs the background part alone; the rows are then added on the UI thread, step by step.
    h.runtime.RunQueuedWork();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // One slice has run: one batch is shown, the check has not said it is done.
    EXPECT_EQ(vm->VerificationResults().size(), 32);
    // The finished signal belongs to the last batch. A listener that heard it now would take 32
    // rows for the whole result.
    EXPECT_EQ(finished.size(), 0);
    h.Drain();

    expected.removeFirst();
    expected.removeFirst();
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(inserted.size(), 4); // 32 + 32 + 32 + 2
    EXPECT_EQ(vm->StatusText(), Loc("status_verification_complete", "98"));
    // The rows of the buttons still missing are the same rows; the two others are gone.
    EXPECT_FALSE(before[0]);
    EXPECT_FALSE(before[1]);
    // The first two rows are gone, so each kept row has moved up by two places. Keeping the same
    // objects means that a view holding on to a row does not lose it on a recheck.
    for (int i = 2; i < before.size(); ++i) EXPECT_EQ(vm->VerificationResults().at(i - 2), before[i].data());
}

// Rows are added in slices that wait on the UI thread, so a window can be closed between two of
// them. The slices left over must not touch the destroyed view model or alter the buttons.
TEST_F(FileVerification, AWindowClosedWhileRowsArriveLeavesTheShowAsItWas)
{
    // The index wraps around, so this works for a page of any size above zero; on a smaller page
    // some buttons are simply assigned more than once.
    for (int i = 0; i < 40; ++i) h.Shown(i % h.vm->SoundButtons().size())->SetFilePath(File("gone.wav"));
    GroupItem* group = h.vm->Groups().at(1);
    ButtonList& page = h.vm->Navigator().GetOrCreatePageButtons(*group, group->Pages()->at(0));
    for (int i = 0; i < 40; ++i) page.at(i % page.size())->SetFilePath(File(qPrintable(QStringLiteral("g%1.wav").arg(i))));
    OneStepSlices slices;
    Open(); // its first check under way
    vm->CheckAllButtonsCommand()->execute();
    h.runtime.RunQueuedWork();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // Without waiting slices the destruction below would prove nothing, so the test stops here if
    // there are none.
    ASSERT_GT(UiSlices::Pending(), 0);
    vm.reset();
    h.Drain();
    // No step may stay behind in the shared queue, where it would run during a later test.
    EXPECT_EQ(UiSlices::Pending(), 0);
    EXPECT_EQ(h.Shown(0)->FilePath(), File("gone.wav"));
}

// ---------------------------------------------------------------------------------------------
// The scan on the real engine, with generated audio in every format of the tree.

class RealEngineScan : public kvtest::EngineFixture {
protected:
    // The base fixture is set up first, and the engine starts after it, with its console output
    // captured.
    void SetUp() override
    {
        EngineFixture::SetUp();
        kvtest::Console([this] { engine.Initialize(kBroadcast, kMonitor, kRate, 0); });
    }
    AudioEngineAdapter engine;
};

TEST_F(RealEngineScan, EveryFieldIsWhatTheEngineGivesForEachFile)
{
    // The compressed files are made by ffmpeg. Without it the test is skipped and not failed,
    // since the scan itself is not at fault.
    if (!kvtest::haveFfmpeg()) GTEST_SKIP() << "no encoder for the compressed fixtures";
    kvtest::TempDir dir;
    const fs::path root = dir / "lib";
    fs::create_directories(root / "sub");
    const auto tone = kvtest::sine(kRate, 2, 1.0, 440.0, 0.3);
    ASSERT_TRUE(kvtest::writeAudio(root / "sine.wav", tone));
    // The same tone at amplitude 0, which gives a file of normal length with nothing to measure.
    ASSERT_TRUE(kvtest::writeAudio(root / "silence.wav", kvtest::sine(kRate, 2, 1.0, 440.0, 0.0)));
    ASSERT_TRUE(kvtest::writeAudio(root / "short.wav", kvtest::sine(kRate, 2, 0.3, 440.0, 0.3)));
    for (const char* name : {"sub/SONG.MP3", "a.flac", "b.ogg", "c.m4a"}) {
        const fs::path target = root / name;
        // The file is written with a lower-case extension and renamed afterwards: SONG.mp3 becomes
        // SONG.MP3. The other names come out unchanged and need no renaming.
        const fs::path lower = fs::path(target).replace_extension(fs::path(name).extension().string() == ".MP3" ? ".mp3" : target.extension());
        ASSERT_TRUE(kvtest::writeAudio(lower, tone)) << name;
        if (lower != target) fs::rename(lower, target);
        // A .src.wav left beside an encoded file would be indexed as a further audio file, and the
        // count of nine would be wrong.
        fs::remove(fs::path(lower).replace_extension(".src.wav"));
    }
    WriteFile(root / "notes.txt", 10);
    WriteFile(root / "noextension", 10);
    // Has an audio name but no audio in it, so the real engine has to fail on it just as the fake
    // one was told to.
    WriteFile(root / "corrupt.mp3", 5000);
    fs::create_symlink(root / "nothing.mp3", root / "gone.mp3");
    ASSERT_EQ(::mkfifo((root / "pipe.wav").c_str(), 0600), 0);
    fs::create_directory_symlink("..", root / "sub" / "loop");
    SettingsService::AddMediaLibrary(root.string());

    SettingsServiceInstance settings;
    std::optional<LibraryScanFigures> figures;
    kvtest::Console([&] {
        // Calls the scan directly on this thread, so no view model or work queue takes part and
        // the figures are there on return.
        figures = ScanLibraryFolder(root.string(), engine, settings, [] { return std::string("stamp"); });
    });
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->FileCount, 9);
    const auto files = SettingsService::SearchLibraryFiles("", root.string());
    EXPECT_EQ(Names(files), (std::vector<std::string>{"SONG.MP3", "a.flac", "b.ogg", "c.m4a", "corrupt.mp3", "gone.mp3",
                                                      "short.wav", "silence.wav", "sine.wav"}));
    for (const LibraryFile& f : files) {
        SCOPED_TRACE(f.FileName);
        double loudness = 0;
        std::string tags;
        kvtest::Console([&] {
            // Measures each file once more with the same engine. Comparing the doubles exactly is
            // right here, since the same calculation on the same file must have been stored
            // unchanged.
            loudness = engine.CalculateFullLoudnessLUFS(f.FilePath);
            tags = engine.AnalyzeAcousticFeaturesAndTag(f.FilePath);
        });
        EXPECT_EQ(f.LoudnessLUFS, loudness);
        EXPECT_EQ(f.AutoTags, tags);
        std::error_code error;
        // The overload with an error code does not throw for the dangling link; the error then
        // selects 0, the size the scan is expected to store.
        const auto size = fs::file_size(f.FilePath, error);
        EXPECT_EQ(f.FileSize, error ? 0 : static_cast<std::int64_t>(size));
        if (f.FileName == "corrupt.mp3" || f.FileName == "gone.mp3") {
            EXPECT_EQ(f.DurationSeconds, 0.0);
            // An unreadable file gets a usable loudness and a general tag, so that later steps do
            // not have to deal with missing values.
            EXPECT_EQ(f.LoudnessLUFS, -16.0);
            EXPECT_EQ(f.AutoTags, "音效");
        } else if (f.FileName == "short.wav") {
            EXPECT_NEAR(f.DurationSeconds, 0.3, 0.001);
        } else {
            // The margin is wider than for the short WAV file because lossy encoders may pad the
            // sound by a few hundredths of a second.
            EXPECT_NEAR(f.DurationSeconds, 1.0, 0.06);
        }
    }
}

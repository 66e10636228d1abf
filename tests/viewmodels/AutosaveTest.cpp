// The autosave: written off the UI thread from a snapshot, only when the show changed, always as a whole
// show, completed when the show closes, and its failures reported as those of any save.
#include "Console.h"
#include "MainWindowFixture.h"
#include "TempDir.h"

#include "core/projectfile/PersistenceService.h"
#include "viewmodels/session/ShowFileSaver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace std::chrono_literals;
using kvtest::Console;
using kvtest::MainWindowHarness;

namespace {

QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Every write replaces the file by a new one (a temporary file renamed over it): a new inode.
ino_t Inode(const std::filesystem::path& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string FirstTitle(const std::filesystem::path& p)
{
    const kv::SetDto set = kv::PersistenceService::LoadSet(p);
    for (const auto& group : *set.Groups)
        if (group->Letter == u'F') return group->Pages->at(0)->Buttons->at(0)->Title.value_or("");
    return {};
}

class Autosave : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.vm->StartTimer();
        bool saved = false;
        Console([&] { saved = h.vm->Document().SaveSet(Q(file)); });
        ASSERT_TRUE(saved);
        ASSERT_FALSE(h.vm->Document().IsDirty());
    }

    kvtest::TempDir dir;
    std::filesystem::path file = dir / "Gala.kvs";
    MainWindowHarness h;
};

} // namespace

TEST_F(Autosave, UnchangedShowIsNotWritten)
{
    const ino_t saved = Inode(file);
    ASSERT_NE(saved, 0u);
    const std::string out = Console([&] { h.Run(9s); });
    EXPECT_EQ(Inode(file), saved) << "three autosaves of an unchanged show wrote nothing";
    EXPECT_EQ(out.find("Set saved to:"), std::string::npos) << out;

    // A change is written by the next autosave, and then no more.
    h.Shown(0)->SetTitle(QStringLiteral("Overture"));
    EXPECT_TRUE(h.vm->Document().IsDirty());
    Console([&] { h.Run(3s); });
    const ino_t changed = Inode(file);
    EXPECT_NE(changed, saved);
    EXPECT_EQ(FirstTitle(file), "Overture");
    EXPECT_FALSE(h.vm->Document().IsDirty());
    Console([&] { h.Run(6s); });
    EXPECT_EQ(Inode(file), changed);
}

TEST_F(Autosave, WritesOffTheUiThreadFromASnapshot)
{
    h.Shown(0)->SetTitle(QStringLiteral("Before"));
    h.vm->Document().AutoSaveActiveSet();
    // The work waits on the worker side; the show goes on changing meanwhile.
    EXPECT_EQ(FirstTitle(file), "");
    h.Shown(0)->SetTitle(QStringLiteral("After"));
    h.vm->Document().AutoSaveActiveSet(); // one save at a time: this one is left to the next autosave
    int ran = 0;
    Console([&] { ran = h.runtime.RunQueuedWork(); });
    EXPECT_EQ(ran, 1);
    Console([&] { h.Drain(); });
    EXPECT_EQ(FirstTitle(file), "Before") << "the show as it was when the autosave began";
    EXPECT_TRUE(h.vm->Document().IsDirty()) << "a change after the snapshot is not yet on disk";
    Console([&] { h.Run(3s); });
    EXPECT_EQ(FirstTitle(file), "After");
    EXPECT_FALSE(h.vm->Document().IsDirty());
}

TEST_F(Autosave, AFileChangedOrRemovedBehindItsBackIsWrittenAgain)
{
    std::filesystem::remove(file);
    Console([&] { h.Run(3s); });
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::resize_file(file, 10); // cut short by someone else
    Console([&] { h.Run(3s); });
    EXPECT_NO_THROW(kv::PersistenceService::LoadSet(file));
}

TEST_F(Autosave, ASaveOnTheUiThreadTakesThePlaceOfAQueuedOne)
{
    h.Shown(0)->SetTitle(QStringLiteral("Older"));
    h.vm->Document().AutoSaveActiveSet();
    h.Shown(0)->SetTitle(QStringLiteral("Newer"));
    bool saved = false;
    Console([&] { saved = h.vm->Document().SaveSet(Q(file)); });
    ASSERT_TRUE(saved);
    Console([&] { h.Drain(); });
    EXPECT_EQ(FirstTitle(file), "Newer");
    EXPECT_FALSE(h.vm->Document().IsDirty());
}

TEST_F(Autosave, BackgroundSaveCompletesAtQuit)
{
    h.Shown(0)->SetTitle(QStringLiteral("Last words"));
    h.vm->Document().AutoSaveActiveSet();
    EXPECT_EQ(FirstTitle(file), "");
    // The show closes before any worker took the save up.
    Console([&] { h.vm.reset(); });
    EXPECT_EQ(FirstTitle(file), "Last words");
    int ran = 0;
    Console([&] { ran = h.runtime.RunQueuedWork(); });
    EXPECT_EQ(ran, 1); // the worker finds nothing left to do
    EXPECT_EQ(FirstTitle(file), "Last words");
}

TEST(ShowFileSaverThreads, FinishWaitsForASaveOnAnotherThread)
{
    struct ThreadExecutor final : kv::IExecutor {
        void Run(std::function<void()> work) override { threads.emplace_back(std::move(work)); }
        ~ThreadExecutor() override
        {
            for (auto& t : threads) t.join();
        }
        std::vector<std::thread> threads;
    } executor;
    kvtest::TempDir dir;
    const auto file = dir / "Big.kvs";
    kv::SetDto set;
    for (char16_t letter = u'A'; letter <= u'J'; ++letter) {
        kv::GroupDto group;
        group.Letter = letter;
        for (int p = 0; p < 5; ++p) {
            kv::PageDto page;
            page.Name = "Page " + std::to_string(p);
            for (int i = 0; i < 48; ++i) {
                kv::ButtonDto b;
                b.Index = i;
                b.Title = "cue " + std::to_string(i);
                page.Buttons->push_back(b);
            }
            group.Pages->push_back(page);
        }
        set.Groups->push_back(group);
    }
    bool started = false, done = false, busy = true;
    Console([&] {
        kv::ShowFileSaver saver(executor);
        started = saver.SaveInBackground(file, set, [&](const kv::ShowFileSaver::Result& r) {
            done = r.What == kv::ShowFileSaver::Outcome::Written;
        });
        saver.Finish();
        busy = saver.IsBusy();
    });
    EXPECT_TRUE(started);
    EXPECT_TRUE(done);
    EXPECT_FALSE(busy);
    EXPECT_EQ(kv::PersistenceService::LoadSet(file).Groups->size(), 10u);
}

TEST_F(Autosave, AFailedBackgroundSaveIsReportedAsASaveOnTheUiThreadIs)
{
    std::filesystem::remove(file);
    std::filesystem::create_directory(file); // a folder stands where the file should go
    h.Shown(0)->SetTitle(QStringLiteral("Unsaved"));
    const std::string out = Console([&] { h.Run(3s); });
    EXPECT_EQ(out.rfind("Error saving set: Failed to save set: ", 0), 0u) << out;
    EXPECT_TRUE(h.vm->Document().LastSaveError().startsWith(QStringLiteral("Failed to save set: ")));
    EXPECT_TRUE(h.vm->Document().IsDirty());
    EXPECT_EQ(h.vm->Document().CurrentFilePath(), Q(file));

    // The next autosave that succeeds clears the report.
    std::filesystem::remove(file);
    Console([&] { h.Run(3s); });
    EXPECT_TRUE(h.vm->Document().LastSaveError().isEmpty());
    EXPECT_EQ(FirstTitle(file), "Unsaved");
}

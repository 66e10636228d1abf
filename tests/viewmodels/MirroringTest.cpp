// A host and a standby main view model: what the host sends, how the standby follows, the
// mirror of a loaded show, and the whole road over a real link on 127.0.0.1.
#include "Console.h"
#include "MainWindowFixture.h"
#include "TempDir.h"

#include "core/sync/SyncService.h"
#include "viewmodels/seams/SyncShowLink.h"

#include <QCoreApplication>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kv::MainWindowViewModel;
using kv::SoundButtonViewModel;
using kvtest::MainWindowHarness;

namespace {

using Lines = std::vector<std::string>;

// Gives null for a letter no group has. AddIntroCue uses the result unchecked, so it relies on
// group B being there.
kv::GroupItem* Group(const MainWindowViewModel& vm, char letter)
{
    for (kv::GroupItem* g : vm.Groups().toList())
        if (g->Letter() == QLatin1Char(letter)) return g;
    return nullptr;
}

// Group B gets the page "Intro" whose button 5 holds a sound; the shown page stays where it was.
SoundButtonViewModel* AddIntroCue(MainWindowViewModel& vm)
{
    kv::GroupItem* b = Group(vm, 'B');
    b->Pages()->append("Intro");
    // Creates the page's buttons without showing the page. Place 5 is the index the messages below
    // carry, as in PLAY|B|Intro|5.
    SoundButtonViewModel* cue = vm.Navigator().GetOrCreatePageButtons(*b, "Intro").at(5);
    cue->SetFilePath("/audio/overture.wav");
    return cue;
}

// The standby applies what the host sent, as the link would hand it over.
void Forward(MainWindowHarness& host, MainWindowHarness& standby)
{
    // The exchange empties the host's list, so after a Forward the next comparison sees just what
    // was sent later. The loop runs over its own copy and stays steady whatever happens to the
    // list meanwhile.
    for (const std::string& line : Lines(std::exchange(host.link.sent, {})))
        standby.vm->OnSyncMessageReceived(QString::fromStdString(line));
}

// Both machines get the same page and cue, since the standby ignores a PLAY for a page it lacks.
// Here just the host's link is enabled and made host; the standby is fed by hand through Forward
// or OnSyncMessageReceived.
struct HostAndStandby {
    HostAndStandby()
    {
        host.link.enabled = true;
        host.link.host = true;
        hostCue = AddIntroCue(*host.vm);
        standbyCue = AddIntroCue(*standby.vm);
        host.link.sent.clear();
    }
    MainWindowHarness host;
    MainWindowHarness standby;
    SoundButtonViewModel* hostCue;
    SoundButtonViewModel* standbyCue;
};

} // namespace

TEST(HostMessages, FiringNamesTheButtonsOwnPage)
{
    HostAndStandby m;
    // Fired while the host shows another page (a search preview): the message names B/Intro.
    m.host.vm->PlayButton(m.hostCue);
    EXPECT_EQ(m.host.link.sent, Lines{"PLAY|B|Intro|5"});
    m.host.link.sent.clear();
    m.host.vm->PlayButton(m.hostCue);
    EXPECT_EQ(m.host.link.sent, Lines{"STOP|B|Intro|5"});

    // A super button goes with the shown page.
    auto* super = m.host.vm->SuperButtons().at(2);
    super->SetFilePath("/audio/horn.wav");
    m.host.link.sent.clear();
    m.host.vm->PlayButton(super);
    EXPECT_EQ(m.host.link.sent, Lines{"PLAY|F|Page 1|102"});

    // A button of the shown page names it.
    m.host.vm->SelectGroup("B");
    m.host.vm->SetSelectedPage("Intro");
    // Changing group and page sends messages of its own; they are dropped so that the PLAY stands
    // alone.
    m.host.link.sent.clear();
    m.host.vm->PlayButton(m.hostCue);
    EXPECT_EQ(m.host.link.sent, Lines{"PLAY|B|Intro|5"});
}

TEST(HostMessages, ATimedStartAfterAPageChangeActsOnTheSameCue)
{
    HostAndStandby m;
    m.host.vm->SelectGroup("B");
    m.host.vm->SetSelectedPage("Intro");
    // The start is tied to the cue and not to a place on the shown page, so the move to group D
    // must not redirect it.
    m.host.vm->ScheduleTimedStart(m.hostCue, 5);
    m.host.vm->SelectGroup("D");
    // Drains the page messages first, so that the list checked after five seconds holds the PLAY
    // alone.
    Forward(m.host, m.standby);
    m.host.runtime.Advance(5s);
    EXPECT_EQ(m.host.link.sent, Lines{"PLAY|B|Intro|5"});

    Forward(m.host, m.standby);
    EXPECT_TRUE(m.standbyCue->IsPlaying());
    EXPECT_EQ(m.standby.vm->SelectedGroup(), Group(*m.standby.vm, 'B'));
    EXPECT_EQ(m.standby.vm->SelectedPage(), "Intro");
}

TEST(StandbyFollows, PlayAndStopForAPageThisMachineLacksFireNothing)
{
    HostAndStandby m;
    // With the right page already shown, a message that fell back on the shown page would fire
    // button 5. That makes this the case where such a slip can be seen.
    m.standby.vm->SelectGroup("B");
    m.standby.vm->SetSelectedPage("Intro");
    // A page that does not exist, a STOP for it, a group without the page Intro, and an empty page
    // name.
    for (const char* line : {"PLAY|B|Renamed|5", "STOP|B|Renamed|5", "PLAY|J|Intro|5", "PLAY|B||5"}) {
        SCOPED_TRACE(line);
        const std::string out = kvtest::Console([&] { m.standby.vm->OnSyncMessageReceived(QString::fromUtf8(line)); });
        EXPECT_TRUE(out.starts_with("Ignored show message (no page ")) << out;
        EXPECT_FALSE(m.standbyCue->IsPlaying());
        EXPECT_EQ(m.standby.vm->SelectedPage(), "Intro");
    }
    // The same cue answers to a correct line, so the silence above came from the page names.
    kvtest::Console([&] { m.standby.vm->OnSyncMessageReceived(QStringLiteral("PLAY|B|Intro|5")); });
    EXPECT_TRUE(m.standbyCue->IsPlaying());
}

TEST(StandbyFollows, PlayAndStopAct)
{
    HostAndStandby m;
    m.host.vm->PlayButton(m.hostCue);
    Forward(m.host, m.standby);
    EXPECT_EQ(m.standby.vm->SelectedGroup(), Group(*m.standby.vm, 'B'));
    EXPECT_EQ(m.standby.vm->SelectedPage(), "Intro");
    EXPECT_TRUE(m.standbyCue->IsPlaying());

    // A PLAY for a cue already playing changes nothing.
    const int handle = m.standbyCue->AudioHandle();
    // PlayButton would toggle a playing cue off, so PLAY must check first. An unchanged handle
    // shows that the stream was neither stopped nor restarted.
    m.standby.vm->OnSyncMessageReceived("PLAY|B|Intro|5");
    EXPECT_EQ(m.standbyCue->AudioHandle(), handle);

    m.host.vm->PlayButton(m.hostCue);
    Forward(m.host, m.standby);
    EXPECT_FALSE(m.standbyCue->IsPlaying());

    // A STOP for an idle cue only follows the page.
    m.standby.vm->SelectGroup("A");
    m.standby.vm->OnSyncMessageReceived("STOP|B|Intro|5");
    EXPECT_EQ(m.standby.vm->SelectedPage(), "Intro");
    EXPECT_FALSE(m.standbyCue->IsPlaying());

    // A super button's index is on no page: the standby only follows the page.
    m.standby.vm->OnSyncMessageReceived("PLAY|C|Page 1|101");
    EXPECT_EQ(m.standby.vm->SelectedGroup(), Group(*m.standby.vm, 'C'));
    EXPECT_FALSE(m.standby.vm->SuperButtons().at(1)->IsPlaying());
}

TEST(StandbyFollows, ItsOwnModesDecide)
{
    HostAndStandby m;
    // A PLAY acts like a press on the standby, so the standby's own modes shape the result: in cue
    // mode it cues the button.
    m.standby.vm->SetIsCueMode(true);
    m.standby.vm->OnSyncMessageReceived("PLAY|B|Intro|5");
    EXPECT_FALSE(m.standbyCue->IsPlaying());
    EXPECT_EQ(m.standby.vm->CuedButton(), m.standbyCue);

    m.standby.vm->SetIsCueMode(false);
    m.standby.vm->SetIsSortMode(true);
    m.standby.vm->OnSyncMessageReceived("PLAY|B|Intro|5");
    EXPECT_FALSE(m.standbyCue->IsPlaying());

    // Rapid fire on the standby restarts its copy on a STOP.
    m.standby.vm->SetIsSortMode(false);
    m.standby.vm->OnSyncMessageReceived("PLAY|B|Intro|5");
    // Switched on after the cue has started. The STOP comes in as a press, and in rapid fire a
    // press on a playing cue starts it again.
    m.standby.vm->SetIsRapidFire(true);
    m.standby.vm->OnSyncMessageReceived("STOP|B|Intro|5");
    EXPECT_TRUE(m.standbyCue->IsPlaying());
}

TEST(StandbyFollows, StopAllPauseAndResume)
{
    HostAndStandby m;
    m.host.vm->PlayButton(m.hostCue);
    Forward(m.host, m.standby);
    ASSERT_TRUE(m.standbyCue->IsPlaying());
    // Kept from before the pause: the same stream must pause and resume, not be replaced by a new
    // one.
    const int handle = m.standbyCue->AudioHandle();

    m.host.vm->SetIsPaused(true);
    // TogglePause carries out the flag that was set just before and does not flip it: true sends
    // PAUSE_ALL.
    m.host.vm->TogglePause();
    EXPECT_EQ(m.host.link.sent, Lines{"PAUSE_ALL"});
    Forward(m.host, m.standby);
    EXPECT_TRUE(m.standby.vm->IsPaused());
    EXPECT_EQ(m.standby.engine.GetState(handle), kv::StreamPaused);
    EXPECT_EQ(m.standby.vm->NowPlayingText(), QString::fromUtf8("‖ Paused"));

    m.host.vm->SetIsPaused(false);
    m.host.vm->TogglePause();
    Forward(m.host, m.standby);
    EXPECT_FALSE(m.standby.vm->IsPaused());
    EXPECT_EQ(m.standby.engine.GetState(handle), kv::StreamPlaying);

    m.host.vm->StopAll();
    Forward(m.host, m.standby);
    EXPECT_FALSE(m.standbyCue->IsPlaying());
}

namespace {

// A saved show at a path in the folder; `marker` titles its first button of group F.
QString SaveShow(const kvtest::TempDir& dir, const std::string& name, const QString& marker)
{
    MainWindowHarness maker;
    maker.Shown(0)->SetFilePath("/audio/" + marker + ".wav");
    maker.Shown(0)->SetTitle(marker);
    const QString path = QString::fromStdString((dir / name).string());
    // ASSERT returns without a value, so it cannot be used in a function that returns one.
    EXPECT_TRUE(maker.vm->SaveSet(path));
    return path;
}

std::string Contents(const QString& path)
{
    // Binary mode keeps the bytes as stored, so the comparison is exact. A missing file reads as
    // empty.
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(StandbyFollows, ALoadedShowIsAMirrorThatIsNeverWrittenBack)
{
    kvtest::TempDir dir;
    const QString hostFile = SaveShow(dir, "gala.kvs", "Host");
    const std::string original = Contents(hostFile);

    MainWindowHarness standby;
    standby.vm->StartTimer();
    // A value that must come through the mirror unchanged: at the next start it would decide which
    // project opens.
    standby.settings.values["LastSetFilePath"] = "/shows/own.kvs";
    standby.vm->LoadApplicationSettings(QStringLiteral(""));
    standby.vm->OnSyncMessageReceived("LOAD_SET|" + hostFile);
    EXPECT_EQ(standby.vm->CurrentFilePath(), hostFile);
    EXPECT_EQ(standby.Shown(0)->Title(), "Host");
    EXPECT_TRUE(standby.vm->IsMirrorShow());
    EXPECT_EQ(standby.settings.values["LastSetFilePath"], "/shows/own.kvs") << "not this machine's own project";
    EXPECT_TRUE(standby.settings.recentProjects.empty());
    standby.vm->SetIsMultiPlay(true); // a full save of the application settings
    EXPECT_EQ(standby.settings.values["LastSetFilePath"], "/shows/own.kvs");

    // Edits of the mirror are neither autosaved nor backed up into the host's folder.
    std::ofstream(dir / "new.wav") << "RIFF";
    standby.Shown(1)->SetFilePath(QString::fromStdString((dir / "new.wav").string()));
    // Well over the three seconds within which the autosave writes again at the end of this test.
    standby.Run(10s);
    EXPECT_EQ(Contents(hostFile), original);
    EXPECT_FALSE(std::filesystem::exists(dir / "AudioBackup"));

    // Saving it under a path makes it the operator's own show again.
    const QString own = QString::fromStdString((dir / "standby.kvs").string());
    ASSERT_TRUE(standby.vm->SaveSet(own));
    EXPECT_FALSE(standby.vm->IsMirrorShow());
    // Deleting the file makes the autosave visible: it takes a new write to bring it back.
    std::filesystem::remove(own.toStdString());
    standby.Run(3s);
    EXPECT_TRUE(std::filesystem::exists(own.toStdString())) << "the autosave runs again";
}

TEST(StandbyFollows, OpeningOrMakingAShowEndsTheMirror)
{
    kvtest::TempDir dir;
    const QString hostFile = SaveShow(dir, "gala.kvs", "Host");
    const QString other = SaveShow(dir, "other.kvo", "Other");
    MainWindowHarness standby;
    standby.vm->OnSyncMessageReceived("LOAD_SET|" + hostFile);
    ASSERT_TRUE(standby.vm->IsMirrorShow());
    ASSERT_TRUE(standby.vm->LoadSet(other));
    EXPECT_FALSE(standby.vm->IsMirrorShow());
    EXPECT_EQ(standby.settings.values["LastSetFilePath"], other.toStdString());

    standby.vm->OnSyncMessageReceived("LOAD_SET|" + hostFile);
    ASSERT_TRUE(standby.vm->IsMirrorShow());
    standby.vm->NewSet();
    EXPECT_FALSE(standby.vm->IsMirrorShow());
}

TEST(StandbyFollows, LoadOnlyExistingProjectFiles)
{
    kvtest::TempDir dir;
    std::ofstream(dir / "notes.txt") << "{}";
    MainWindowHarness standby;
    standby.vm->SetIsDirty(false);
    // A missing file, an existing file with another ending, a folder, and a bare name without a
    // folder.
    for (const std::string& path : {(dir / "missing.kvs").string(), (dir / "notes.txt").string(), dir.path().string(),
                                    std::string("gala.kvs")}) {
        standby.vm->OnSyncMessageReceived(QString::fromStdString("LOAD_SET|" + path));
        EXPECT_TRUE(standby.vm->CurrentFilePath().isEmpty()) << path;
    }
    EXPECT_FALSE(standby.vm->IsMirrorShow());
    EXPECT_FALSE(standby.vm->IsDirty()) << "not even the stop of everything ran";
}

// --- over a real link ---

namespace {

int FreePort()
{
    asio::io_context io;
    // Port 0 has the system pick a free one. The acceptor closes on return, which leaves the port
    // for the host's link to bind.
    asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    return a.local_endpoint().port();
}

// Link settings kept in memory.
struct LinkSettings {
    // The link may call from threads of its own while the test runs on another.
    std::mutex mutex;
    std::map<std::string, std::string> values;
    kv::SyncSettingsStore Store()
    {
        return {[this](const std::string& key, const std::string& fallback) {
                    std::lock_guard lock(mutex);
                    auto it = values.find(key);
                    return it == values.end() ? fallback : it->second;
                },
                [this](const std::string& key, const std::string& value) {
                    std::lock_guard lock(mutex);
                    values[key] = value;
                }};
    }
};

kv::SyncOptions FastOptions()
{
    kv::SyncOptions options;
    options.ConnectTimeout = 1000ms;
    // The standby may dial before the host listens; a short retry keeps that from slowing the
    // test.
    options.RetryDelay = 20ms;
    options.Log = [](const std::string&) {};
    return options;
}

// One machine: its own link, its own view model on the shared engine.
struct Machine {
    // The order is fixed by what each part takes in: the settings are filled before the service
    // gets its store, the link wraps the service, and the view model refers to the link. The page
    // Intro is added last, because it needs the groups.
    Machine(std::map<std::string, std::string> settings, kv::IAudioEngineFacade& engine)
    {
        linkSettings.values = std::move(settings);
        sync = std::make_shared<kv::SyncService>(linkSettings.Store(), FastOptions());
        link = std::make_unique<kv::SyncShowLink>(sync);
        vm = std::make_unique<MainWindowViewModel>(kvtest::UiServicesOf(engine, store, loc, culture, runtime.Runtime()), *link);
        vm->InitializeGroups();
        cue = AddIntroCue(*vm);
    }
    ~Machine()
    {
        // The view model goes first because it refers to the link. The service is then stopped
        // while the settings its callbacks read still exist.
        vm.reset();
        sync->Stop();
    }

    kvtest::ManualRuntime runtime;
    kv::LocalizationService loc;
    kv::FixedCulture culture;
    kvtest::MemorySettingsStore store;
    LinkSettings linkSettings;
    std::shared_ptr<kv::SyncService> sync;
    std::unique_ptr<kv::SyncShowLink> link;
    std::unique_ptr<MainWindowViewModel> vm;
    SoundButtonViewModel* cue = nullptr;
};

// Lets the UI thread apply what arrived until the condition holds; false after ten seconds.
bool WaitFor(const std::function<bool()>& condition)
{
    // Real time, since the link does not run on the manual clock. The limit is for failures; a
    // condition that already holds returns at once.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents();
        std::this_thread::yield();
    }
    return true;
}

} // namespace

TEST(Mirroring, StandbyFollowsTheHostOverARealLink)
{
    // Declared before the machines, which refer to it, so it is destroyed after them.
    kvtest::FakeAudioEngine engine;
    kvtest::TempDir dir;
    const int port = FreePort();
    Machine host({{"SyncEnabled", "True"}, {"SyncRole", "Host"}, {"SyncLocalPort", std::to_string(port)}}, engine);
    Machine standby({{"SyncEnabled", "True"},
                     {"SyncRole", "Standby"},
                     {"SyncPartnerIp", "127.0.0.1"},
                     {"SyncPartnerPort", std::to_string(port)}},
                    engine);
    // A failure stops the test here; going on would spend ten seconds in each later wait.
    ASSERT_TRUE(WaitFor([&] {
        return host.sync->Status() == kv::SyncStatus::Connected && standby.sync->Status() == kv::SyncStatus::Connected;
    }));

    // Fired on group B, page Intro: the standby switches page and plays the same cue.
    host.vm->SelectGroup("B");
    host.vm->SetSelectedPage("Intro");
    host.vm->PlayButton(host.cue);
    ASSERT_TRUE(WaitFor([&] { return standby.cue->IsPlaying(); }));
    EXPECT_EQ(standby.vm->SelectedGroup(), Group(*standby.vm, 'B'));
    EXPECT_EQ(standby.vm->SelectedPage(), "Intro");

    host.vm->SetIsPaused(true);
    host.vm->TogglePause();
    ASSERT_TRUE(WaitFor([&] { return standby.vm->IsPaused(); }));
    EXPECT_EQ(engine.GetState(standby.cue->AudioHandle()), kv::StreamPaused);
    host.vm->SetIsPaused(false);
    host.vm->TogglePause();
    ASSERT_TRUE(WaitFor([&] { return !standby.vm->IsPaused(); }));
    EXPECT_EQ(engine.GetState(standby.cue->AudioHandle()), kv::StreamPlaying);

    host.vm->PlayButton(host.cue); // STOP
    ASSERT_TRUE(WaitFor([&] { return !standby.cue->IsPlaying(); }));

    host.vm->PlayButton(host.cue);
    ASSERT_TRUE(WaitFor([&] { return standby.cue->IsPlaying(); }));
    host.vm->StopAll();
    ASSERT_TRUE(WaitFor([&] { return !standby.cue->IsPlaying(); }));

    host.vm->SelectGroup("C");
    ASSERT_TRUE(WaitFor([&] { return standby.vm->SelectedGroup() == Group(*standby.vm, 'C'); }));

    // Lines that are not show messages change nothing; the next real one still arrives.
    host.sync->SendMessageAsync("play|B|Intro|5");
    host.sync->SendMessageAsync("PLAY|B|Intro");
    host.sync->SendMessageAsync("CHANGE_PAGE|D|Page 1");
    ASSERT_TRUE(WaitFor([&] { return standby.vm->SelectedGroup() == Group(*standby.vm, 'D'); }));
    EXPECT_FALSE(standby.cue->IsPlaying());
    EXPECT_EQ(standby.vm->SelectedPage(), "Page 1");

    // A loaded project follows when the file exists on the standby too.
    const QString file = QString::fromStdString((dir / "shared.kvs").string());
    host.vm->SoundButtons().at(0)->SetTitle("Shared");
    host.vm->SoundButtons().at(0)->SetFilePath("/audio/shared.wav");
    // Saved before loading, and both machines share this disk, so the standby finds the file under
    // the same path.
    ASSERT_TRUE(host.vm->SaveSet(file));
    ASSERT_TRUE(host.vm->LoadSet(file));
    ASSERT_TRUE(WaitFor([&] { return standby.vm->CurrentFilePath() == file; }));
    EXPECT_TRUE(standby.vm->IsMirrorShow());
    // The host was on group C and the standby on D; loading the show puts the standby on F.
    EXPECT_EQ(standby.vm->SelectedGroup(), Group(*standby.vm, 'F'));
}

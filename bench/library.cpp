// layer: viewmodels
// The library manager and the search window on the real audio engine (silent device), seen from the UI
// thread: the scan of a library of 10,000 half-second WAV files (files per second, aim >= 100), the
// check of 2,400 buttons of which half are missing (aim <= 100 ms in all, <= 5 ms of UI-thread CPU), and
// a search over a show of 500 indexed buttons and 5,000 more tagged index rows (aim <= 1 s). While each
// runs, a timer on the UI thread gives the longest time the window would have stood still (aim <= 16 ms,
// one frame); since a loaded machine stretches wall time, the UI thread's own CPU time stands beside it,
// in all and in the longest step.
#include "core/localisation/LocalizationService.h"
#include "core/settings/ISettingsService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/main/MainWindowViewModel.h"
#include "viewmodels/mvvm/UiSlices.h"
#include "viewmodels/seams/AudioEngineAdapter.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/seams/ShellOpener.h"
#include "viewmodels/tools/librarymanager/LibraryManagerViewModel.h"
#include "viewmodels/tools/search/SearchWindowViewModel.h"

#include "../tests/support/AudioFixtures.h"
#include "../tests/support/FakeUiServices.h"
#include "../tests/support/ManualRuntime.h"
#include "../tests/support/TempDir.h"
#include "../tests/support/ViewModelFakes.h"
#include "CpuClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct NoShell final : kv::IShellOpener {
    bool OpenUrl(const QUrl&) override { return true; }
};

// The engine of the run.
kv::AudioEngineAdapter& Engine()
{
    static kv::AudioEngineAdapter engine;
    return engine;
}

const kv::ProcessCulture kCulture;

kv::LibraryManagerServices RealServices(NoShell& shell)
{
    kv::LibraryManagerServices s;
    s.Settings = std::make_shared<kv::SettingsServiceInstance>();
    static kv::DatabaseSettingsStore store;
    s.Store = &store;
    s.Engine = &Engine();
    s.Culture = &kCulture;
    s.Shell = &shell;
    s.Workers = &kv::LibraryScanExecutor();
    return s;
}

// The application, timing every event it hands out on the UI thread in CPU time: a step longer than a
// frame is one the window could neither draw nor answer in, however the machine is loaded.
class TimedApplication final : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (depth_ > 0) return QCoreApplication::notify(receiver, event); // within a step already timed
        ++depth_;
        const long long cpu = kvbench::CpuAndWall::ThreadCpuNs();
        const bool result = QCoreApplication::notify(receiver, event);
        longestStepNs = std::max(longestStepNs, kvbench::CpuAndWall::ThreadCpuNs() - cpu);
        --depth_;
        return result;
    }
    long long longestStepNs = 0;

private:
    int depth_ = 0;
};

TimedApplication& App() { return *static_cast<TimedApplication*>(QCoreApplication::instance()); }

// The UI thread while work runs. A watcher thread sends it a ping every millisecond (the next one once
// the last was answered): the longest wait of a ping for its answer is the longest the window stood
// still. A thread that waits for a core on a loaded machine stretches that wait, so the longest step in
// CPU time is taken beside it (TimedApplication). The pings cost the UI thread CPU time of their own,
// so the work's CPU time in all is measured in runs without them (UiFigures::Measure).
class UiProbe {
public:
    ~UiProbe() { Stop(); }

    void Start()
    {
        longestGapNs_ = 0;
        watching_ = true;
        answered_ = true;
        watcher_ = std::thread([this] {
            while (watching_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (!answered_.exchange(false)) continue;
                const long long sent = Now();
                QMetaObject::invokeMethod(&receiver_, [this, sent] { Answer(sent); }, Qt::QueuedConnection);
            }
        });
    }
    void Stop()
    {
        if (!watcher_.joinable()) return;
        watching_ = false;
        watcher_.join();
        // A ping still on its way is answered before the figures are read.
        while (!answered_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    double LongestGapMs() const { return static_cast<double>(longestGapNs_) / 1e6; }

private:
    static long long Now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void Answer(long long sent)
    {
        longestGapNs_ = std::max(longestGapNs_, Now() - sent);
        answered_ = true;
    }

    QObject receiver_;
    std::thread watcher_;
    std::atomic<bool> watching_{false};
    std::atomic<bool> answered_{true};
    long long longestGapNs_ = 0;
};

// Runs the event loop until the flag is set and no sliced publishing is left. The UI thread sleeps
// while it waits, so its CPU time is the work's.
void RunUntil(const bool& done)
{
    while (!done || kv::UiSlices::Pending() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The UI thread's CPU time and the wall time over runs of the work with its longest step, and the
// longest gap of the runs made under the probe.
struct UiFigures {
    double cpuMs = 0, wallMs = 0, gapMs = 0, stepMs = 0, startMs = 0;
    int runs = 0;
    // One run without the probe: `start` begins the work, which sets `done` at its end. The start is a
    // step of its own, as the click that starts it would be.
    void Measure(const std::function<void()>& start, bool& done)
    {
        done = false;
        App().longestStepNs = 0;
        const long long cpu = kvbench::CpuAndWall::ThreadCpuNs();
        kvbench::CpuAndWall wall;
        start();
        const long long started = kvbench::CpuAndWall::ThreadCpuNs() - cpu;
        RunUntil(done);
        cpuMs += static_cast<double>(kvbench::CpuAndWall::ThreadCpuNs() - cpu) / 1e6;
        wallMs += wall.WallMs();
        stepMs = std::max(stepMs, static_cast<double>(std::max(started, App().longestStepNs)) / 1e6);
        startMs = std::max(startMs, static_cast<double>(started) / 1e6);
        ++runs;
    }
    // One run under the probe.
    void Probe(const std::function<void()>& start, bool& done)
    {
        UiProbe probe;
        done = false;
        probe.Start();
        start();
        RunUntil(done);
        probe.Stop();
        gapMs = std::max(gapMs, probe.LongestGapMs());
    }
    double CpuMs() const { return runs ? cpuMs / runs : 0.0; }
    double WallMs() const { return runs ? wallMs / runs : 0.0; }
};

void Scan(kv::LocalizationService& loc, const fs::path& root)
{
    constexpr int kFiles = 10'000;
    const fs::path library = root / "library";
    const fs::path source = root / "source.wav";
    kvtest::writeWav(source, kvtest::sine(22050, 1, 0.5, 440.0, 0.3));
    for (int i = 0; i < kFiles; ++i) {
        const fs::path folder = library / QStringLiteral("folder%1").arg(i / 100).toStdString();
        if (i % 100 == 0) fs::create_directories(folder);
        fs::copy_file(source, folder / QStringLiteral("file%1.wav").arg(i).toStdString());
    }

    NoShell shell;
    kv::LibraryManagerViewModel vm({}, loc, RealServices(shell));
    vm.FolderPickerRequested = [&](kv::LibraryManagerViewModel::PathAnswer answer) {
        answer(QString::fromStdString(library.string()));
    };
    // Added without the probe, then refreshed (the same work again) under it.
    bool done = false;
    UiFigures figures;
    QObject::connect(static_cast<kv::AsyncRelayCommand*>(vm.AddLibraryCommand()), &kv::AsyncRelayCommand::completed,
                     [&] { done = true; });
    QObject::connect(static_cast<kv::AsyncRelayCommand*>(vm.RefreshLibraryCommand()), &kv::AsyncRelayCommand::completed,
                     [&] { done = true; });
    figures.Measure([&] { vm.AddLibraryCommand()->execute(); }, done);
    const int indexed = vm.MediaLibraries().isEmpty() ? 0 : vm.MediaLibraries().at(0)->FileCount();
    figures.Probe([&] { vm.RefreshLibraryCommand()->execute(QVariant::fromValue<QObject*>(vm.MediaLibraries().at(0))); },
                  done);
    std::printf("library scan %d files: longest ui gap %.1f ms, ui cpu %.1f ms, wall %.0f ms\n", indexed, figures.gapMs,
                figures.CpuMs(), figures.WallMs());
    std::printf("  the longest ui step %.2f ms of cpu (aim <= 16); %.0f files/s (aim >= 100)\n", figures.stepMs,
                indexed / (figures.WallMs() / 1e3));
}

void Check(kv::LocalizationService& loc, const fs::path& root)
{
    const fs::path present = root / "present.wav";
    kvtest::writeWav(present, kvtest::sine(22050, 1, 0.1, 440.0, 0.3));

    kvtest::ManualRuntime runtime;
    kvtest::MemorySettingsStore settings;
    kvtest::RecordingShowLink link;
    kv::MainWindowViewModel show(kvtest::UiServicesOf(Engine(), settings, loc, kCulture, runtime.Runtime()), link);
    show.InitializeGroups();
    std::vector<kv::SoundButtonViewModel*> all;
    for (kv::GroupItem* group : show.Groups().toList())
        for (int page = 1; page <= 5; ++page)
            for (kv::SoundButtonViewModel* b : show.Navigator().GetOrCreatePageButtons(*group, QStringLiteral("Bench %1").arg(page)))
                all.push_back(b);
    const int buttons = static_cast<int>(all.size());
    // Every other button is missing: those of even or of odd place.
    const auto missingAt = [&](int parity) {
        for (int i = 0; i < buttons; ++i)
            all[static_cast<std::size_t>(i)]->SetFilePath(i % 2 == parity ? QStringLiteral("/nowhere/missing%1.wav").arg(i)
                                                                          : QString::fromStdString(present.string()));
    };
    missingAt(0);

    NoShell shell;
    kv::LibraryManagerViewModel vm({&show.Navigator(), &show.Document()}, loc, RealServices(shell));
    bool done = false;
    QObject::connect(&vm, &kv::LibraryManagerViewModel::verificationFinished, [&] { done = true; });
    RunUntil(done); // the check of the opening

    constexpr int kRounds = 20;
    UiFigures figures;
    for (int round = 0; round < kRounds; ++round) figures.Measure([&] { vm.CheckAllButtons(); }, done);
    for (int round = 0; round < kRounds; ++round) figures.Probe([&] { vm.CheckAllButtons(); }, done);
    // The other half missing each time: every row is new and every old one goes.
    UiFigures changing;
    for (int round = 0; round < kRounds; ++round) {
        missingAt(1 - round % 2);
        QCoreApplication::sendPostedEvents(); // what the show does with new paths is not the check's
        changing.Measure([&] { vm.CheckAllButtons(); }, done);
    }
    for (int round = 0; round < kRounds; ++round) {
        missingAt(round % 2);
        QCoreApplication::sendPostedEvents();
        changing.Probe([&] { vm.CheckAllButtons(); }, done);
    }
    std::printf("missing check %d buttons: ui cpu %.2f ms, wall %.1f ms\n", buttons, figures.CpuMs(), figures.WallMs());
    std::printf("  %d missing; longest ui gap %.1f ms, the longest ui step %.2f ms of cpu, of which the start %.2f ms "
                "(means of %d rounds; the gap the worst of %d more under the probe)\n",
                static_cast<int>(vm.VerificationResults().size()), figures.gapMs, figures.stepMs, figures.startMs, kRounds,
                kRounds);
    std::printf("  every row new: ui cpu %.2f ms, wall %.1f ms, longest ui gap %.1f ms, the longest ui step %.2f ms of "
                "cpu\n",
                changing.CpuMs(), changing.WallMs(), changing.gapMs, changing.stepMs);
}

void Search(kv::LocalizationService& loc)
{
    constexpr int kButtons = 500;
    constexpr int kRows = 5'000;
    std::vector<kv::LibraryFile> rows;
    for (int i = 0; i < kRows + kButtons; ++i) {
        kv::LibraryFile f;
        f.LibraryPath = "/bench/library";
        f.FileName = "take" + std::to_string(i) + ".wav";
        f.FilePath = f.LibraryPath + "/" + f.FileName;
        f.LoudnessLUFS = -20.0 - i % 7;
        f.AutoTags = i % 3 ? "音乐, 背景声" : "人声, 语音";
        rows.push_back(std::move(f));
    }
    kv::SettingsService::AddMediaLibrary("/bench/library");
    kv::SettingsService::AddLibraryFiles(rows);

    kvtest::ManualRuntime runtime;
    kvtest::MemorySettingsStore settings;
    kvtest::RecordingShowLink link;
    // The search runs on the pool, as in the program; timers stay manual.
    kv::ViewModelRuntime searchRuntime = runtime.Runtime();
    searchRuntime.Executor = kv::ViewModelRuntime::System().Executor;
    kv::MainWindowViewModel show(kvtest::UiServicesOf(Engine(), settings, loc, kCulture, searchRuntime), link);
    show.InitializeGroups();
    int buttons = 0;
    for (kv::GroupItem* group : show.Groups().toList())
        for (int page = 1; page <= 2 && buttons < kButtons; ++page)
            for (kv::SoundButtonViewModel* b : show.Navigator().GetOrCreatePageButtons(*group, QStringLiteral("Bench %1").arg(page)))
                if (buttons < kButtons) b->SetFilePath(QStringLiteral("/bench/library/take%1.wav").arg(kRows + buttons++));

    kv::SettingsServiceInstance index;
    const kv::SearchShow parts{&show.Navigator(), &show.Player(), &show.Status(), &show.Document()};
    kv::SearchWindowViewModel vm(show.Services(), parts, index);
    bool done = false;
    QObject::connect(&vm, &kv::SearchWindowViewModel::searchPublished, [&] { done = true; });
    RunUntil(done); // the search of the opening

    // Every query twice over: all rows, then the 1,111 named "take1...".
    constexpr int kRounds = 6;
    UiFigures figures;
    int found = 0;
    const auto search = [&](int round) {
        return [&vm, round] {
            vm.SetSearchQuery(round % 2 ? QStringLiteral("take1") : QString());
            vm.PerformSearch();
        };
    };
    for (int round = 0; round < kRounds; ++round) {
        figures.Measure(search(round), done);
        found = std::max(found, vm.SearchResults().size());
    }
    for (int round = 0; round < kRounds; ++round) figures.Probe(search(round), done);
    std::printf("search: longest ui gap %.1f ms, ui cpu %.1f ms, wall %.0f ms\n", figures.gapMs, figures.CpuMs(),
                figures.WallMs());
    std::printf("  %d buttons, %d index rows, up to %d results; the longest ui step %.2f ms of cpu (means of %d "
                "rounds; the gap the worst of %d more under the probe; aim <= 1000 ms wall)\n",
                buttons, kRows + kButtons, found, figures.stepMs, kRounds, kRounds);
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("KORVALINDE_AUDIO", "null", 0);
    kvtest::TempDir data(true);
    kvtest::TempDir files;
    TimedApplication app(argc, argv);
    kv::SettingsService::Initialize();
    Engine().Initialize(0, 0, 44100, 0);
    kv::LocalizationService loc;
    Check(loc, files.path());
    Scan(loc, files.path());
    Search(loc);
    return 0;
}

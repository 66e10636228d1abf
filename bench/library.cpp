// layer: viewmodels
// The library manager on the real audio engine (silent device): the scan of a library of 10,000
// half-second WAV files (files per second, aim >= 100) with the longest gap of a 10-ms UI timer
// meanwhile (aim < 50 ms), and the check of 2,400 buttons of which half are missing (aim <= 100 ms in
// all, <= 5 ms of it on the UI thread); and a search over a show of 500 indexed buttons and 5,000 more
// tagged index rows (aim <= 1 s) with the longest UI timer gap meanwhile (aim < 50 ms).
#include "core/localisation/LocalizationService.h"
#include "core/settings/ISettingsService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/MainWindowViewModel.h"
#include "viewmodels/seams/AudioEngineAdapter.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/seams/ShellOpener.h"
#include "viewmodels/tools/LibraryManagerViewModel.h"
#include "viewmodels/tools/SearchWindowViewModel.h"

#include "../tests/support/AudioFixtures.h"
#include "../tests/support/ManualRuntime.h"
#include "../tests/support/TempDir.h"
#include "../tests/support/ViewModelFakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct NoShell final : kv::IShellOpener {
    bool OpenUrl(const QUrl&) override { return true; }
};

// The scan pool, with the time of the last task's end, so that the UI thread's part can be told apart.
struct TimedWorkers final : kv::IExecutor {
    QElapsedTimer clock;
    std::atomic<qint64> lastEndNs{0};
    TimedWorkers() { clock.start(); }
    void Run(std::function<void()> work) override
    {
        kv::LibraryScanExecutor().Run([this, work = std::move(work)] {
            work();
            lastEndNs = clock.nsecsElapsed();

        });
    }
};

kv::LibraryManagerServices RealServices(NoShell& shell)
{
    kv::LibraryManagerServices s;
    s.Settings = std::make_shared<kv::SettingsServiceInstance>();
    s.Store = &kv::SettingsStore();
    s.Engine = &kv::AudioEngineFacade();
    s.Shell = &shell;
    s.Workers = &kv::LibraryScanExecutor();
    return s;
}

// Runs the event loop until the flag is set; the longest gap between two ticks of a 10-ms timer.
qint64 RunUntil(const bool& done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    timer.start();
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return longest;
}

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
    kv::LibraryManagerViewModel vm(nullptr, loc, RealServices(shell));
    vm.FolderPickerRequested = [&](kv::LibraryManagerViewModel::PathAnswer answer) {
        answer(QString::fromStdString(library.string()));
    };
    bool done = false;
    QObject::connect(static_cast<kv::AsyncRelayCommand*>(vm.AddLibraryCommand()), &kv::AsyncRelayCommand::completed,
                     [&] { done = true; });
    QElapsedTimer clock;
    clock.start();
    vm.AddLibraryCommand()->execute();
    const qint64 gap = RunUntil(done);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const int indexed = vm.MediaLibraries().isEmpty() ? 0 : vm.MediaLibraries().at(0)->FileCount();
    std::printf("scan: %d files in %.2f s: %.0f files/s (aim >= 100); longest UI timer gap %lld ms (aim < 50)\n", indexed,
                seconds, indexed / seconds, static_cast<long long>(gap));
}

void Check(kv::LocalizationService& loc, const fs::path& root)
{
    const fs::path present = root / "present.wav";
    kvtest::writeWav(present, kvtest::sine(22050, 1, 0.1, 440.0, 0.3));

    kvtest::ManualRuntime runtime;
    kvtest::MemorySettingsStore settings;
    kvtest::RecordingShowLink link;
    kv::MainWindowViewModel show(loc, settings, link, runtime.Runtime());
    show.InitializeGroups();
    int buttons = 0;
    for (kv::GroupItem* group : show.Groups().toList()) {
        for (int page = 1; page <= 5; ++page) {
            for (kv::SoundButtonViewModel* b : show.GetOrCreatePageButtons(*group, QStringLiteral("Bench %1").arg(page))) {
                b->SetFilePath(buttons % 2 ? QString::fromStdString(present.string())
                                           : QStringLiteral("/nowhere/missing%1.wav").arg(buttons));
                ++buttons;
            }
        }
    }

    NoShell shell;
    TimedWorkers workers;
    kv::LibraryManagerServices services = RealServices(shell);
    services.Workers = &workers;
    kv::LibraryManagerViewModel vm(&show, loc, std::move(services));
    bool done = false;
    qint64 publishedNs = 0;
    QObject::connect(&vm, &kv::LibraryManagerViewModel::verificationFinished, [&] {
        done = true;
        publishedNs = workers.clock.nsecsElapsed();
    });
    RunUntil(done); // the check of the opening

    constexpr int kRounds = 20;
    qint64 totalNs = 0, gatherNs = 0, publishNs = 0;
    for (int round = 0; round < kRounds; ++round) {
        done = false;
        const qint64 start = workers.clock.nsecsElapsed();
        vm.CheckAllButtons();
        gatherNs += workers.clock.nsecsElapsed() - start;
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // From the worker's end to the rows being out: the queue's hand-over and the publishing.
        publishNs += publishedNs - workers.lastEndNs;
        totalNs += publishedNs - start;
    }
    std::printf("check: %d buttons, %d missing: %.1f ms (aim <= 100), of it on the UI thread %.2f ms (aim <= 5)\n",
                buttons, static_cast<int>(vm.VerificationResults().size()), totalNs / 1e6 / kRounds,
                (gatherNs + publishNs) / 1e6 / kRounds);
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
    kv::MainWindowViewModel show(loc, settings, link, runtime.Runtime());
    show.InitializeGroups();
    int buttons = 0;
    for (kv::GroupItem* group : show.Groups().toList())
        for (int page = 1; page <= 2 && buttons < kButtons; ++page)
            for (kv::SoundButtonViewModel* b : show.GetOrCreatePageButtons(*group, QStringLiteral("Bench %1").arg(page)))
                if (buttons < kButtons) b->SetFilePath(QStringLiteral("/bench/library/take%1.wav").arg(kRows + buttons++));

    kv::SettingsServiceInstance index;
    kv::SearchWindowViewModel vm(show, index);
    bool done = false;
    QObject::connect(&vm, &kv::SearchWindowViewModel::searchPublished, [&] { done = true; });
    RunUntil(done); // the search of the opening

    constexpr int kRounds = 5;
    qint64 totalNs = 0, gap = 0;
    int found = 0;
    for (int round = 0; round < kRounds; ++round) {
        done = false;
        vm.SetSearchQuery(round % 2 ? QStringLiteral("take1") : QString());
        QElapsedTimer clock;
        clock.start();
        vm.PerformSearch();
        gap = std::max(gap, RunUntil(done));
        totalNs += clock.nsecsElapsed();
        found = std::max(found, vm.SearchResults().size());
    }
    std::printf("search: %d buttons, %d index rows, up to %d results: %.0f ms (aim <= 1000); longest UI timer gap %lld ms "
                "(aim < 50)\n",
                buttons, kRows + kButtons, found, totalNs / 1e6 / kRounds, static_cast<long long>(gap));
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("KORVALINDE_AUDIO", "null", 0);
    kvtest::TempDir data(true);
    kvtest::TempDir files;
    QCoreApplication app(argc, argv);
    kv::SettingsService::Initialize();
    kv::InstallRealAudioEngine();
    kv::AudioEngineFacade().Initialize(0, 0, 44100, 0);
    kv::LocalizationService loc;
    Check(loc, files.path());
    Scan(loc, files.path());
    Search(loc);
    return 0;
}

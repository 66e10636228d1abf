// layer: viewmodels
// The search window's view model on the real settings database and the real audio engine (silent
// device): a search over a show of 500 indexed buttons and 5,000 more tagged index rows (aim <= 1 s)
// with the longest gap of a 10-ms UI timer meanwhile (aim < 50 ms).
#include "core/localisation/LocalizationService.h"
#include "core/settings/ISettingsService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/MainWindowViewModel.h"
#include "viewmodels/seams/AudioEngineAdapter.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/tools/SearchWindowViewModel.h"

#include "../tests/support/ManualRuntime.h"
#include "../tests/support/TempDir.h"
#include "../tests/support/ViewModelFakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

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
    QCoreApplication app(argc, argv);
    kv::SettingsService::Initialize();
    kv::InstallRealAudioEngine();
    kv::AudioEngineFacade().Initialize(0, 0, 44100, 0);
    kv::LocalizationService loc;
    Search(loc);
    return 0;
}

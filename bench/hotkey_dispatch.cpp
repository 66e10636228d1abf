// layer: viewmodels
// Key press to action in the main window, as the window runs it: the tunnel phase (Space and the
// volume keys), then the bubble phase (the global hotkey map, else the buttons of the shown page),
// each reading the stored map from the settings database. A global action ("M", multi-play) and a
// button hotkey on the last of 48 buttons; the view model plays on the engine fake, so the figures
// are the key handling's own. Median and worst of 2000 presses each.
#include "core/settings/SettingsService.h"
#include "viewmodels/main/MainWindowKeyboard.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/tools/hotkeys/HotkeysViewModel.h"

#include "../tests/support/MainWindowFixture.h"
#include "../tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kPresses = 2000;

void PressRepeatedly(benchmark::State& state, int key)
{
    kvtest::TempDir home(true);
    kv::SettingsService::Initialize();
    kv::DatabaseSettingsStore store;
    kvtest::MainWindowHarness h;
    h.engine.Initialize(2, 3, 44100, 0);
    {
        // The operator's own map, stored whole as the hotkeys window saves it.
        kv::HotkeysViewModel hotkeys(h.loc, store);
        hotkeys.Items().at(1)->SetKey(QStringLiteral("F12"));
        hotkeys.SaveMappings();
    }
    const int buttons = h.vm->SoundButtons().count();
    for (int i = 0; i < buttons; ++i) h.Cue(i, QStringLiteral("cue%1").arg(i));
    h.Shown(buttons - 1)->SetHotkey(QStringLiteral("Q"));
    kv::MainWindowKeyboard keys(*h.vm, store, *h.runtime.Runtime().Timers, h.vm.get());
    const kv::KeyPress press{key, Qt::NoModifier, 0, false};

    std::vector<double> micros;
    micros.reserve(kPresses);
    for (auto _ : state) {
        micros.clear();
        for (int i = 0; i < kPresses; ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (!keys.OnWindowKeyDownPreview(press)) keys.OnKeyDown(press);
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            keys.OnWindowKeyUpPreview(press);
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["buttons"] = buttons;
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["worst_us"] = micros.back();
}

void BM_GlobalAction(benchmark::State& state) { PressRepeatedly(state, Qt::Key_M); }
BENCHMARK(BM_GlobalAction)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ButtonHotkey(benchmark::State& state) { PressRepeatedly(state, Qt::Key_Q); }
BENCHMARK(BM_ButtonHotkey)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

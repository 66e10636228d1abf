// layer: app
// A page switch in the main window: the view model refills its cue groups, the grid builds every card and
// cell of the new page, lays them out and draws one frame offscreen. Targets: 50 ms for a 6 x 8 page,
// 250 ms for 20 x 16.
#include "app/App.h"
#include "app/CellStyle.h"
#include "app/MainWindow.h"
#include "app/WelcomeWindow.h"
#include "viewmodels/MainWindowViewModel.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(KorvalindePlugin)

namespace {

kv::App* g_app = nullptr;

kv::MainWindow* OpenShow()
{
    static kv::MainWindow* main = [] {
        g_app->OnFrameworkInitializationCompleted();
        g_app->findChild<kv::WelcomeWindow*>()->OpenMainWindow(QString());
        QCoreApplication::processEvents();
        return g_app->findChild<kv::MainWindow*>();
    }();
    return main;
}

void Settle(QQuickWindow* window)
{
    QCoreApplication::processEvents();
    window->grabWindow();
}

void BM_PageSwitch(benchmark::State& state)
{
    kv::MainWindow* main = OpenShow();
    kv::MainWindowViewModel* vm = main->ViewModel();
    QQuickWindow* window = main->Window();
    vm->SetGridRows(static_cast<int>(state.range(0)));
    vm->SetGridColumns(static_cast<int>(state.range(1)));
    if (vm->Pages()->count() < 2) vm->AddPage();
    const QStringList pages = vm->Pages()->toStringList();
    // Both pages full of cues, half of them with the marks a show collects.
    for (const QString& page : pages) {
        vm->SetSelectedPage(page);
        for (int i = 0; i < vm->SoundButtons().size(); ++i) {
            kv::SoundButtonViewModel* b = vm->SoundButtons().at(i);
            b->SetFilePath(QStringLiteral("/music/cue %1.mp3").arg(i));
            b->SetHasPlayed(i % 4 == 1);
            b->SetIsLoop(i % 6 == 2);
            if (i % 8 == 3) b->SetHotkey(QStringLiteral("F%1").arg(i % 12 + 1));
        }
    }
    for (int i = 0; i < 3; ++i) Settle(window);
    int next = 0;
    double tSwitch = 0, tEvents = 0, tFrame = 0;
    for (auto _ : state) {
        next = 1 - next;
        QElapsedTimer t;
        t.start();
        vm->SetSelectedPage(pages.value(next));
        tSwitch += t.nsecsElapsed() / 1e6;
        t.restart();
        QCoreApplication::processEvents();
        tEvents += t.nsecsElapsed() / 1e6;
        t.restart();
        window->grabWindow();
        tFrame += t.nsecsElapsed() / 1e6;
    }
    state.counters["switch"] = tSwitch / state.iterations();
    state.counters["events"] = tEvents / state.iterations();
    state.counters["frame"] = tFrame / state.iterations();
    state.counters["cells"] = static_cast<double>(vm->SoundButtons().size());
}
// What one frame costs without a switch, for comparison.
void BM_FrameOnly(benchmark::State& state)
{
    kv::MainWindow* main = OpenShow();
    QQuickWindow* window = main->Window();
    main->ViewModel()->SetGridRows(static_cast<int>(state.range(0)));
    main->ViewModel()->SetGridColumns(static_cast<int>(state.range(1)));
    for (int i = 0; i < 3; ++i) Settle(window);
    for (auto _ : state) {
        window->contentItem()->update();
        Settle(window);
    }
}
BENCHMARK(BM_FrameOnly)->Args({6, 8})->Args({20, 16})->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_PageSwitch)->Args({6, 8})->Args({20, 16})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("KORVALINDE_DATA_DIR", data.path().toUtf8());
    qputenv("KORVALINDE_AUDIO", "null");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kv::App::ConfigureToolkit();
    QGuiApplication application(argc, argv);
    kv::App::ConfigureFonts();
    kv::CellStyle::SetTransitionsEnabled(false);
    auto app = std::make_unique<kv::App>();
    app->Initialize();
    g_app = app.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (kv::MainWindow* main = g_app->findChild<kv::MainWindow*>()) main->ViewModel()->SetIsDirty(false);
    return 0;
}

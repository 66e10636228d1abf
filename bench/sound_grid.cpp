// layer: app
// Page and group switches in the main window: the view model shows another page's buttons, the grid
// changes the data of the cards and cells it has, lays them out and draws one frame offscreen. Targets in
// CPU time: 8 ms for a 6 x 8 page, 40 ms for 20 x 16, the same for a group switch. A repeated frame
// without a switch is measured for comparison.
#include "app/App.h"
#include "app/CellStyle.h"
#include "app/MainWindow.h"
#include "app/WelcomeWindow.h"
#include "viewmodels/main/MainWindowViewModel.h"

#include "CpuClock.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <functional>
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

void SetGrid(kv::MainWindowViewModel* vm, int rows, int columns)
{
    vm->SetGridRows(rows);
    vm->SetGridColumns(columns);
}

// Every page of the group full of cues, with the marks a show collects.
void FillGroup(kv::MainWindowViewModel* vm, int salt)
{
    if (vm->Pages()->count() < 2) vm->AddPage();
    for (const QString& page : vm->Pages()->toStringList()) {
        vm->SetSelectedPage(page);
        for (int i = 0; i < vm->SoundButtons().size(); ++i) {
            kv::SoundButtonViewModel* b = vm->SoundButtons().at(i);
            b->SetFilePath(QStringLiteral("/music/%1 %2 cue %3.mp3").arg(salt).arg(page).arg(i));
            b->SetHasPlayed((i + salt) % 4 == 1);
            b->SetIsLoop((i + salt) % 6 == 2);
            b->SetIsLocked((i + salt) % 9 == 4);
            if ((i + salt) % 8 == 3) b->SetHotkey(QStringLiteral("F%1").arg(i % 12 + 1));
        }
    }
}

// Runs `step` (one switch) until a second of work is done, each with its events and a frame, and prints
// the mean CPU and wall time per switch.
void MeasureSwitch(const char* what, int rows, int columns, QQuickWindow* window, const std::function<void(int)>& step)
{
    for (int i = 0; i < 4; ++i) {
        step(i);
        Settle(window);
    }
    // The scene graph's sync and render run on the UI thread with the software renderer.
    long long renderNs = 0, renderStart = 0;
    const auto sync = QObject::connect(window, &QQuickWindow::beforeSynchronizing, window,
                                       [&] { renderStart = kvbench::CpuAndWall::ThreadCpuNs(); }, Qt::DirectConnection);
    const auto rendered = QObject::connect(window, &QQuickWindow::afterRendering, window,
                                           [&] { renderNs += kvbench::CpuAndWall::ThreadCpuNs() - renderStart; },
                                           Qt::DirectConnection);
    kvbench::CpuAndWall clock;
    const long long thread0 = kvbench::CpuAndWall::ThreadCpuNs();
    double switchCpu = 0, eventsCpu = 0, frameCpu = 0;
    int n = 0;
    while (n < 10 || (clock.WallMs() < 1000 && n < 200)) {
        kvbench::CpuAndWall part;
        step(n++);
        switchCpu += part.CpuMs();
        part.Restart();
        QCoreApplication::processEvents();
        eventsCpu += part.CpuMs();
        part.Restart();
        window->grabWindow();
        frameCpu += part.CpuMs();
    }
    std::printf("%s %dx%d: cpu %.1f ms, wall %.1f ms\n", what, rows, columns, clock.CpuMs() / n, clock.WallMs() / n);
    QObject::disconnect(sync);
    QObject::disconnect(rendered);
    std::printf("  ui thread cpu %.1f ms, of it scene graph sync and render %.1f ms\n",
                static_cast<double>(kvbench::CpuAndWall::ThreadCpuNs() - thread0) / 1e6 / n,
                static_cast<double>(renderNs) / 1e6 / n);
    std::printf("  of it cpu: switch %.1f ms, events %.1f ms, frame %.1f ms\n", switchCpu / n, eventsCpu / n, frameCpu / n);
    std::fflush(stdout);
}

void Switches(int rows, int columns)
{
    kv::MainWindow* main = OpenShow();
    kv::MainWindowViewModel* vm = main->ViewModel();
    QQuickWindow* window = main->Window();
    SetGrid(vm, rows, columns);
    vm->SelectGroup(QStringLiteral("B"));
    FillGroup(vm, 1);
    vm->SelectGroup(QStringLiteral("C"));
    FillGroup(vm, 2);
    for (int i = 0; i < 3; ++i) Settle(window);

    const QStringList pages = vm->Pages()->toStringList();
    MeasureSwitch("page switch", rows, columns, window, [&](int n) { vm->SetSelectedPage(pages.value(n % 2)); });
    MeasureSwitch("group switch", rows, columns, window,
                  [&](int n) { vm->SelectGroup(n % 2 ? QStringLiteral("B") : QStringLiteral("C")); });
}

// What one frame costs without a switch, for comparison.
void BM_FrameOnly(benchmark::State& state)
{
    kv::MainWindow* main = OpenShow();
    QQuickWindow* window = main->Window();
    SetGrid(main->ViewModel(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < 3; ++i) Settle(window);
    for (auto _ : state) {
        window->contentItem()->update();
        Settle(window);
    }
}
BENCHMARK(BM_FrameOnly)->Args({6, 8})->Args({20, 16})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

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
    Switches(6, 8);
    Switches(20, 16);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (kv::MainWindow* main = g_app->findChild<kv::MainWindow*>()) main->ViewModel()->SetIsDirty(false);
    return 0;
}

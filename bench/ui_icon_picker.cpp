// layer: app
// The icon picker reacting to typing: a filter change ("" -> "ball" -> "") with the tiles rebuilt, laid
// out again and one frame rendered offscreen. Target: 16 ms for the whole change.
#include "app/App.h"
#include "app/SelectIconWindow.h"
#include "viewmodels/session/ShowModel.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

Q_IMPORT_QML_PLUGIN(KorvalindePlugin)

namespace {

struct Picker {
    kv::App app;
    kv::GroupItem group{u'A'};
    kv::SelectIconWindow* window = nullptr;

    Picker()
    {
        app.Initialize();
        window = new kv::SelectIconWindow(app.Engine(), &group, {});
        window->Show();
        Frame();
    }
    ~Picker() { delete window; }

    QImage Frame() const
    {
        QCoreApplication::processEvents();
        return window->Window()->grabWindow();
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<Picker> g_picker;

Picker& SharedPicker()
{
    if (!g_picker) g_picker = std::make_unique<Picker>();
    return *g_picker;
}

void BM_FilterChangeWithFrame(benchmark::State& state)
{
    Picker& p = SharedPicker();
    for (auto _ : state) {
        p.window->OnSearchTextChanged(QStringLiteral("ball"));
        benchmark::DoNotOptimize(p.Frame());
        p.window->OnSearchTextChanged(QString());
        benchmark::DoNotOptimize(p.Frame());
    }
    state.SetLabel("one iteration = two filter changes, each with one frame");
}
BENCHMARK(BM_FilterChangeWithFrame)->Unit(benchmark::kMillisecond);

// What one frame costs without a change, to tell the rendering apart from the rebuilding.
void BM_FrameOnly(benchmark::State& state)
{
    Picker& p = SharedPicker();
    for (auto _ : state) benchmark::DoNotOptimize(p.Frame());
}
BENCHMARK(BM_FrameOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KORVALINDE_AUDIO", "null");
    std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-XXXXXX").string();
    const std::filesystem::path data = ::mkdtemp(pattern.data());
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    kv::App::ConfigureToolkit();
    QGuiApplication application(argc, argv);
    kv::App::ConfigureFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_picker.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}

// layer: app
// What the windows cost while nothing changes: the real main window with a ten-page show on a real X
// display (a virtual one is started when there is none), left alone for a while, then its frames (one per
// frameSwapped) and the process CPU counted over a stretch, in three themes; then the welcome window
// alone; then the main window with eight cues playing, with the GUI thread's CPU per frame. Prints the
// render path in use. KV_BENCH_SETTLE_S and KV_BENCH_COUNT_S shorten the 5 s and 20 s.
#include "audio/engine/AudioEngine.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "app/RenderPath.h"
#include "app/WelcomeWindow.h"
#include "core/projectfile/PersistenceService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/main/MainWindowViewModel.h"

#include "../tests/support/AudioFixtures.h"
#include "../tests/support/ShowFixture.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(KorvalindePlugin)

namespace {

double Seconds(const char* name, double fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atof(text) : fallback;
}

double ProcessCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs the event loop for a while.
void Wait(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

struct Figures {
    double FramesPerSecond = 0;
    double CpuPercent = 0;
    double GuiMsPerFrame = 0;
};

// Leaves the window alone for `settle` seconds, then counts over `count` seconds.
Figures Measure(QQuickWindow* window, double settle, double count)
{
    Wait(settle);
    int frames = 0;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = ProcessCpuSeconds();
    const double gui0 = ThreadCpuSeconds();
    Wait(count);
    const double gui = ThreadCpuSeconds() - gui0;
    const double cpu = ProcessCpuSeconds() - cpu0;
    const double elapsed = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    QObject::disconnect(connection);
    Figures f;
    f.FramesPerSecond = frames / elapsed;
    f.CpuPercent = 100 * cpu / elapsed;
    f.GuiMsPerFrame = frames > 0 ? 1000 * gui / frames : 0;
    return f;
}

std::string Idle(const char* window, const char* theme, const Figures& f)
{
    char line[200];
    std::snprintf(line, sizeof line, "idle %s %s: frames/s %.1f, cpu %.1f %%", window, theme, f.FramesPerSecond,
                  f.CpuPercent);
    return line;
}

// Runs the bench again under a virtual X display when there is no display.
void EnsureDisplay(int argc, char** argv)
{
    if (std::getenv("DISPLAY") || std::getenv("KV_BENCH_UNDER_XVFB")) return;
    ::setenv("KV_BENCH_UNDER_XVFB", "1", 1);
    std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                            const_cast<char*>("-screen 0 1920x1080x24")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execvp("xvfb-run", args.data());
    std::perror("xvfb-run");
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    EnsureDisplay(argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("KORVALINDE_AUDIO", "null", 1);
    const std::filesystem::path scratch = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-idle-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    ::setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    ::setenv("KORVALINDE_DATA_DIR", scratch.c_str(), 1);
    const double settle = Seconds("KV_BENCH_SETTLE_S", 5);
    const double count = Seconds("KV_BENCH_COUNT_S", 20);

    kv::App::ConfigureToolkit();
    QGuiApplication application(argc, argv);
    kv::App::ConfigureFonts();
    std::printf("render path: %s\n", qPrintable(kv::ChooseRenderPath()));
    std::fflush(stdout);

    // Ten pages, one per group, every cell with a title; eight cells of the shown page get a real file.
    const auto audio = scratch / "tone.wav";
    kvtest::writeWav(audio, kvtest::sine(44100, 2, 120.0, 440, 0.3));
    kv::SetDto show = kvtest::fullShow(10, 1, 48);
    const auto showPath = scratch / "Idle.kvs";
    kv::PersistenceService::SaveSet(showPath, show);

    kv::SettingsService::Initialize();
    kv::App app;
    app.SetUiCultureName([] { return QStringLiteral("en-US"); });
    app.Initialize();
    app.OnFrameworkInitializationCompleted();
    auto* welcome = app.findChild<kv::WelcomeWindow*>();
    if (!welcome || !welcome->Window()) {
        std::fprintf(stderr, "no welcome window\n");
        return 1;
    }
    const Figures welcomeFigures = Measure(welcome->Window(), settle, count);

    welcome->OpenMainWindow(QString::fromStdString(showPath.string()));
    Wait(0.5);
    auto* main = app.findChild<kv::MainWindow*>();
    if (!main || !main->Window() || !main->ViewModel()) {
        std::fprintf(stderr, "no main window\n");
        return 1;
    }
    QQuickWindow* window = main->Window();
    window->setGeometry(0, 0, 1600, 900);

    std::vector<std::string> lines;
    for (const char* theme : {"Default Dark", "Retro Gray", "Cyber HUD"}) {
        main->SelectTheme(QString::fromLatin1(theme));
        lines.push_back(Idle("main window", theme, Measure(window, settle, count)));
        std::printf("%s\n", lines.back().c_str());
        std::fflush(stdout);
    }
    std::printf("%s\n", Idle("welcome window", "Default Dark", welcomeFigures).c_str());

    main->SelectTheme(QStringLiteral("Default Dark"));
    kv::MainWindowViewModel& vm = *main->ViewModel();
    vm.SetIsMultiPlay(true);
    const QList<kv::SoundButtonViewModel*> cells = vm.SoundButtons().toList();
    for (int i = 0; i < 8 && i < cells.size(); ++i) {
        cells[i]->SetIsLocked(false); // the show locks every cell and marks some as places
        cells[i]->SetIsPlaceMarker(false);
        cells[i]->SetFilePath(QString::fromStdString(audio.string()));
        vm.PlayButton(cells[i]);
    }
    int playingCount = 0;
    for (const kv::SoundButtonViewModel* cell : cells) playingCount += cell->IsPlaying() ? 1 : 0;
    std::printf("cues playing: %d\n", playingCount);
    const Figures playing = Measure(window, settle, count);
    std::printf("playing 8 cues Default Dark: frames/s %.1f, cpu %.1f %%, gui thread %.2f ms/frame\n",
                playing.FramesPerSecond, playing.CpuPercent, playing.GuiMsPerFrame);
    std::fflush(stdout);
    vm.StopAllCommand()->execute();

    // The autosave's share of the UI thread with a large show: the snapshot it takes before the worker
    // serialises and writes.
    const auto bigPath = scratch / "Big.kvs";
    kv::PersistenceService::SaveSet(bigPath, kvtest::fullShow(10, 5, 48));
    if (vm.LoadSet(QString::fromStdString(bigPath.string()))) {
        double best = 1e9;
        for (int i = 0; i < 5; ++i) {
            vm.SoundButtons().at(0)->SetTitle(QStringLiteral("Take %1").arg(i)); // a change, so the save writes
            vm.FinishSaving();
            QElapsedTimer wall;
            wall.start();
            vm.AutoSaveActiveSet();
            best = std::min(best, static_cast<double>(wall.nsecsElapsed()) / 1e6);
        }
        vm.FinishSaving();
        std::printf("autosave on the UI thread, %.1f MB show: %.2f ms (best of 5)\n",
                    static_cast<double>(std::filesystem::file_size(bigPath)) / 1e6, best);
    }

    std::fflush(stdout);
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    std::_Exit(0);
}

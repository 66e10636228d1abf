// layer: core
// Project-file and media-index throughput: saving, loading and only serialising a full show
// (ten groups x five pages x 48 buttons, every field set), loading a 10 MB file that is one foreign
// member and a file whose one number token is 50 MB long (time and peak memory), and one batch of
// 20,000 indexed files.
#include "core/projectfile/PersistenceService.h"
#include "core/projectfile/SetSerializationContext.h"
#include "core/settings/SettingsService.h"

#include "../tests/support/ShowFixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <filesystem>
#include <unistd.h>

namespace {

// A scratch folder for the bench's files and database, removed at exit.
const std::filesystem::path& scratch()
{
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-XXXXXX").string();
        std::filesystem::path p = ::mkdtemp(pattern.data());
        ::setenv("XDG_DATA_HOME", p.c_str(), 1);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratch(), ec);
        });
        return p;
    }();
    return dir;
}

const kv::SetDto& fullShow()
{
    static const kv::SetDto set = kvtest::fullShow(10, 5, 48);
    return set;
}

// The save prints one console line per call; keep them out of the report.
class QuietStdout {
public:
    QuietStdout()
    {
        std::fflush(stdout);
        saved_ = ::dup(1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
    }

private:
    int saved_;
};

void SerializeFullShow(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = kv::SetSerializationContext::Serialize(fullShow());
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void DeserializeFullShow(benchmark::State& state)
{
    const std::string text = kv::SetSerializationContext::Serialize(fullShow());
    for (auto _ : state) {
        auto set = kv::SetSerializationContext::Deserialize(text);
        benchmark::DoNotOptimize(set);
    }
}

void SaveFullShow(benchmark::State& state)
{
    const auto path = scratch() / "full.kvs";
    QuietStdout quiet;
    for (auto _ : state) kv::PersistenceService::SaveSet(path, fullShow());
}

void LoadFullShow(benchmark::State& state)
{
    const auto path = scratch() / "full.kvs";
    {
        QuietStdout quiet;
        kv::PersistenceService::SaveSet(path, fullShow());
    }
    for (auto _ : state) {
        auto set = kv::PersistenceService::LoadSet(path);
        benchmark::DoNotOptimize(set);
    }
}

// A 10 MB project file that is almost all one member the program does not know: range 0 makes it an
// array of numbers (the worst case for a reader that builds what it skips), 1 one long string.
std::filesystem::path foreignMemberFile(int kind)
{
    const auto path = scratch() / ("foreign" + std::to_string(kind) + ".kvs");
    if (std::filesystem::exists(path)) return path;
    constexpr std::size_t kSize = 10 * 1024 * 1024;
    std::string text = R"({"Name":"foreign","Foreign":)";
    if (kind == 0) {
        text += '[';
        while (text.size() < kSize - 2) text += "0,";
        text += "0]";
    } else {
        text += '"' + std::string(kSize - text.size() - 3, 'x') + '"';
    }
    text += '}';
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKilobytes(const char* field)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long value = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') value = std::atol(line + length + 1);
    std::fclose(f);
    return value;
}

// Memory the load takes at its peak, above what the process held before it: measured in a child
// whose peak is first reset to its present size.
double loadPeakMegabytesAboveBase(const std::filesystem::path& path)
{
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::malloc_trim(0); // memory the parent freed would otherwise be reused unseen
        if (FILE* reset = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", reset);
            std::fclose(reset);
        }
        const long before = statusKilobytes("VmRSS");
        try {
            auto set = kv::PersistenceService::LoadSet(path);
            benchmark::DoNotOptimize(set);
        } catch (const std::exception&) {
            // a refused file: what the refusal cost is the figure
        }
        const double megabytes = static_cast<double>(statusKilobytes("VmHWM") - before) / 1024.0;
        [[maybe_unused]] const auto written = ::write(fds[1], &megabytes, sizeof megabytes);
        ::_exit(0);
    }
    double megabytes = -1;
    ::close(fds[1]);
    if (::read(fds[0], &megabytes, sizeof megabytes) != sizeof megabytes) megabytes = -1;
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    return megabytes;
}

void LoadTenMegabyteForeignMember(benchmark::State& state)
{
    const auto path = foreignMemberFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto set = kv::PersistenceService::LoadSet(path);
        benchmark::DoNotOptimize(set);
    }
    state.counters["peak_MB_above_base"] = loadPeakMegabytesAboveBase(path);
}

// A project file whose one number token is 50 MB of digits, under the 64 MB cap: refused, and how fast.
std::filesystem::path longNumberFile()
{
    const auto path = scratch() / "longnumber.kvs";
    if (std::filesystem::exists(path)) return path;
    std::string text = R"({"Name":"n","SuperButtons":[{"Index":100,"DurationMs":)";
    text += std::string(50 * 1024 * 1024, '7');
    text += "}]}";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

void LoadFiftyMegabyteNumberToken(benchmark::State& state)
{
    const auto path = longNumberFile();
    for (auto _ : state) {
        try {
            auto set = kv::PersistenceService::LoadSet(path);
            benchmark::DoNotOptimize(set);
            state.SkipWithError("the number token was not refused");
        } catch (const std::exception&) {
        }
    }
    state.counters["peak_MB_above_base"] = loadPeakMegabytesAboveBase(path);
}

void AddLibraryFiles(benchmark::State& state)
{
    scratch();
    kv::SettingsService::Initialize();
    const auto rows = static_cast<int>(state.range(0));
    std::vector<kv::LibraryFile> batch(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        auto& f = batch[static_cast<std::size_t>(i)];
        f.LibraryPath = "/media/sfx";
        f.FileName = "effect " + std::to_string(i) + ".wav";
        f.FilePath = f.LibraryPath + "/folder " + std::to_string(i % 50) + "/" + f.FileName;
        f.DurationSeconds = 1.5 + i % 300;
        f.FileSize = 250'000 + i;
        f.LoudnessLUFS = -23.0 + (i % 20) * 0.5;
        f.AutoTags = "门, 撞击, 短促";
    }
    for (auto _ : state) {
        state.PauseTiming();
        kv::SettingsService::ClearLibraryFiles("/media/sfx");
        state.ResumeTiming();
        kv::SettingsService::AddLibraryFiles(batch);
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(SerializeFullShow)->Unit(benchmark::kMillisecond);
BENCHMARK(DeserializeFullShow)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFullShow)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadFullShow)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTenMegabyteForeignMember)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadFiftyMegabyteNumberToken)->Unit(benchmark::kMillisecond);
BENCHMARK(AddLibraryFiles)->Arg(20'000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

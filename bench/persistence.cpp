// layer: core
// Project-file and media-index throughput: saving, loading and only serialising a full show
// (ten groups x five pages x 48 buttons, every field set), and one batch of 20,000 indexed files.
#include "core/projectfile/PersistenceService.h"
#include "core/projectfile/SetSerializationContext.h"
#include "core/settings/SettingsService.h"

#include "../tests/support/ShowFixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

// A scratch folder for the bench's files and database, removed at exit.
const std::filesystem::path& scratch()
{
    static const std::filesystem::path dir = [] {
        char pattern[] = "/tmp/kvbench-XXXXXX";
        std::filesystem::path p = ::mkdtemp(pattern);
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
BENCHMARK(AddLibraryFiles)->Arg(20'000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

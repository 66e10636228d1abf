// layer: audio
// Figures of the audio library layer: trigger latency, start alignment, mixer cost, decode
// throughput against a bare FFmpeg decode, memory per stream, underruns in a real-time run, the
// cost of a library idling.
// KV_BENCH_SECONDS sets the length of the real-time run (default 60).
#include "audio/lib/AudioLibrary.h"
#include "audio/lib/TestHooks.h"

#include "../tests/support/AudioFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <sys/resource.h>
#include <map>
#include <set>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using namespace kv::audio;
namespace t = kv::audio::testing;

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("kvbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// A 1 kHz cosine: its very first frame is loud, so "first non-silent frame" is well defined.
std::filesystem::path fixture(const std::string& ext, double seconds)
{
    static std::map<std::string, std::filesystem::path> made;
    const std::string key = ext + std::to_string(seconds);
    if (auto it = made.find(key); it != made.end()) return it->second;
    const auto pcm = kvtest::makePcm(44100, 2, static_cast<std::size_t>(seconds * 44100), [](std::size_t i, int) {
        return static_cast<float>(0.5 * std::cos(2 * M_PI * 1000.0 * static_cast<double>(i) / 44100));
    });
    const auto path = folder() / ("cue" + std::to_string(made.size()) + ext);
    if (!kvtest::writeAudio(path, pcm)) std::fprintf(stderr, "could not make %s\n", path.c_str());
    made[key] = path;
    return path;
}

void manualDevice()
{
    freeAll();
    t::setManualClock(0, true);
    initDevice(0);
    setDevice(0);
}

// Heap in use (the library and FFmpeg allocate through malloc).
double heapKiB() { return static_cast<double>(mallinfo2().uordblks) / 1024.0; }

// ------------------------------------------------------------------ trigger latency

void BM_TriggerLatency(benchmark::State& state, std::string ext)
{
    const auto file = fixture(ext, 5.0);
    manualDevice();
    const int period = t::period(0);
    double frames = 0, createUs = 0, playUs = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const Handle h = streamCreateFile(file, kStreamPrescan);
        const auto t1 = std::chrono::steady_clock::now();
        channelPlay(h);
        const auto t2 = std::chrono::steady_clock::now();
        t::setCapture(0, true);
        t::advance(0, period * 4);
        const auto out = t::takeCaptured(0);
        t::setCapture(0, false);
        std::size_t first = out.size() / 2;
        for (std::size_t i = 0; i < out.size() / 2; ++i)
            if (std::fabs(out[2 * i]) > 1e-4f) {
                first = i;
                break;
            }
        frames += static_cast<double>(first);
        createUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
        playUs += std::chrono::duration<double, std::micro>(t2 - t1).count();
        ++runs;
        streamFree(h);
    }
    state.counters["frames_to_sound"] = frames / runs;
    state.counters["device_period"] = period;
    state.counters["create_us"] = createUs / runs;
    state.counters["play_us"] = playUs / runs;
    freeAll();
}
BENCHMARK_CAPTURE(BM_TriggerLatency, wav, std::string(".wav"))->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TriggerLatency, flac, std::string(".flac"))->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TriggerLatency, mp3, std::string(".mp3"))->Iterations(20)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------ start alignment

// 16 cues started by one sequence of calls while the real-time clock runs: how many device
// periods their starts spread over (1 = sample-aligned).
void BM_SixteenCuesStartTogether(benchmark::State& state)
{
    const auto file = fixture(".wav", 5.0);
    freeAll();
    t::setManualClock(0, false);
    initDevice(0);
    setDevice(0);
    int aligned = 0, trials = 0;
    for (auto _ : state) {
        std::vector<Handle> cues;
        for (int i = 0; i < 16; ++i) cues.push_back(streamCreateFile(file, 0));
        for (Handle h : cues) channelPlay(h);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::set<std::uint64_t> positions;
        for (;;) { // a consistent reading: two equal passes
            std::vector<std::uint64_t> a, b;
            for (Handle h : cues) a.push_back(channelGetPosition(h));
            for (Handle h : cues) b.push_back(channelGetPosition(h));
            if (a == b) {
                positions.insert(a.begin(), a.end());
                break;
            }
        }
        aligned += positions.size() == 1;
        ++trials;
        for (Handle h : cues) streamFree(h);
    }
    state.counters["aligned_share"] = static_cast<double>(aligned) / trials;
    freeAll();
    t::setManualClock(0, true);
}
BENCHMARK(BM_SixteenCuesStartTogether)->Iterations(30)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ mixer cost

// 64 stereo streams, every one under a volume slide, rendered in 256-frame periods.
void BM_Mixer64StreamsWithSlides(benchmark::State& state)
{
    const auto file = fixture(".wav", 30.0);
    manualDevice();
    t::setPeriod(0, 256);
    std::vector<Handle> streams;
    for (int i = 0; i < 64; ++i) {
        const Handle h = streamCreateFile(file, kSampleLoop);
        channelPlay(h);
        channelSlideAttribute(h, kAttribVolume, 0.0f, 600000);
        streams.push_back(h);
    }
    t::advance(0, 4096);
    for (auto _ : state) t::advance(0, 256);
    const double periodSeconds = 256.0 / 44100.0;
    state.counters["cpu_share_of_one_core"] = benchmark::Counter(
        periodSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["underruns"] = static_cast<double>(t::underruns(0));
    freeAll();
}
BENCHMARK(BM_Mixer64StreamsWithSlides)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// ------------------------------------------------------------------ decode throughput

double bareFfmpegDecode(const std::filesystem::path& path)
{
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return 0;
    avformat_find_stream_info(fmt, nullptr);
    const int si = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(fmt->streams[si]->codecpar->codec_id);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, fmt->streams[si]->codecpar);
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    double samples = 0;
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == si && avcodec_send_packet(ctx, pkt) >= 0)
            while (avcodec_receive_frame(ctx, frame) >= 0) samples += frame->nb_samples;
        av_packet_unref(pkt);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return samples;
}

double ourDecode(const std::filesystem::path& path)
{
    const Handle h = streamCreateFile(path, kStreamDecode | kSampleFloat | kStreamPrescan);
    std::vector<float> buf(65536 / 4);
    double bytes = 0;
    for (;;) {
        const auto n = channelGetData(h, buf.data(), 65536);
        if (n <= 0) break;
        bytes += n;
    }
    streamFree(h);
    return bytes / 8;
}

void BM_DecodeThroughputRatio(benchmark::State& state, std::string ext)
{
    const auto file = fixture(ext, 60.0);
    // CPU time of this thread: both decodes run here, and a busy machine does not skew the ratio.
    auto cpu = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    };
    double ours = 0, bare = 0;
    for (auto _ : state) {
        const double t0 = cpu();
        benchmark::DoNotOptimize(bareFfmpegDecode(file));
        const double t1 = cpu();
        benchmark::DoNotOptimize(ourDecode(file));
        const double t2 = cpu();
        bare += t1 - t0;
        ours += t2 - t1;
    }
    state.counters["speed_vs_bare_ffmpeg"] = bare / ours;
    state.counters["x_realtime"] = 60.0 * static_cast<double>(state.iterations()) / ours;
}
BENCHMARK_CAPTURE(BM_DecodeThroughputRatio, wav, std::string(".wav"))->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeThroughputRatio, flac, std::string(".flac"))->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeThroughputRatio, mp3, std::string(".mp3"))->Iterations(5)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ memory per stream

void BM_MemoryPerStream(benchmark::State& state, std::string ext)
{
    const auto file = fixture(ext, 60.0);
    manualDevice();
    double perStream = 0;
    for (auto _ : state) {
        constexpr int n = 40;
        std::vector<Handle> hs;
        const double before = heapKiB();
        for (int i = 0; i < n; ++i) hs.push_back(streamCreateFile(file, kStreamPrescan));
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // read-ahead rings filled
        perStream = (heapKiB() - before) / n;
        for (Handle h : hs) streamFree(h);
    }
    state.counters["KiB_per_stream"] = perStream;
    freeAll();
}
BENCHMARK_CAPTURE(BM_MemoryPerStream, wav, std::string(".wav"))->Iterations(1);
BENCHMARK_CAPTURE(BM_MemoryPerStream, flac, std::string(".flac"))->Iterations(1);
BENCHMARK_CAPTURE(BM_MemoryPerStream, mp3, std::string(".mp3"))->Iterations(1);

// ------------------------------------------------------------------ underruns in real time

void BM_RealTimeUnderruns32Streams(benchmark::State& state)
{
    const char* env = std::getenv("KV_BENCH_SECONDS");
    const int seconds = env ? std::max(1, std::atoi(env)) : 60;
    const auto mp3 = fixture(".mp3", 30.0), wav = fixture(".wav", 30.0), flac = fixture(".flac", 30.0);
    freeAll();
    t::setManualClock(0, false);
    initDevice(0);
    setDevice(0);
    for (auto _ : state) {
        const auto before = t::underruns(0);
        const auto framesBefore = t::framesRendered(0);
        std::vector<Handle> hs;
        for (int i = 0; i < 32; ++i) {
            const Handle h = streamCreateFile(i % 3 == 0 ? mp3 : i % 3 == 1 ? wav : flac, kSampleLoop);
            channelPlay(h);
            hs.push_back(h);
        }
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        state.counters["underruns"] = static_cast<double>(t::underruns(0) - before);
        state.counters["seconds_rendered"] = static_cast<double>(t::framesRendered(0) - framesBefore) / 44100.0;
        for (Handle h : hs) streamFree(h);
    }
    freeAll();
    t::setManualClock(0, true);
}
BENCHMARK(BM_RealTimeUnderruns32Streams)->Iterations(1)->Unit(benchmark::kSecond);

// ------------------------------------------------------------------ idle cost

// CPU time and context switches of the whole process while the library has nothing open (range
// 0), or only the silent device open on its real-time clock (range 1), over KV_IDLE_SECONDS
// (default 10). The target with nothing open is under 0.1 % of a core.
void BM_IdleCpu(benchmark::State& state)
{
    const char* env = std::getenv("KV_IDLE_SECONDS");
    const int seconds = env ? std::max(1, std::atoi(env)) : 10;
    const bool deviceOpen = state.range(0) == 1;
    state.SetLabel(deviceOpen ? "silent device open" : "nothing open");
    freeAll();
    if (deviceOpen) {
        t::setManualClock(0, false);
        initDevice(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // let every thread settle
    for (auto _ : state) {
        rusage before{}, after{};
        timespec cpu0{}, cpu1{};
        getrusage(RUSAGE_SELF, &before);
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
        getrusage(RUSAGE_SELF, &after);
        const double cpu = static_cast<double>(cpu1.tv_sec - cpu0.tv_sec) + static_cast<double>(cpu1.tv_nsec - cpu0.tv_nsec) * 1e-9;
        const auto switches = (after.ru_nvcsw - before.ru_nvcsw) + (after.ru_nivcsw - before.ru_nivcsw);
        state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / seconds;
        state.counters["context_switches_per_s"] = static_cast<double>(switches) / seconds;
    }
    freeAll();
    t::setManualClock(0, true);
}
BENCHMARK(BM_IdleCpu)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("KORVALINDE_AUDIO", "null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
    return 0;
}

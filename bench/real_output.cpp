// layer: audio
// Plays through the engine's real device path (the "Default" output, PortAudio) while recording
// the default input, which scripts/bench-real-output points at its own sound server's sink
// monitor: a 60 s programme, then short fires. Compares what was recorded with the sources and
// prints gaps, the programme's length error, click-to-sound and underruns.
//
//   bench_real_output write <folder> [programme seconds]
//       writes programme.wav and fire.wav into the folder
//   bench_real_output play <folder> [programme seconds] [fires]
//   bench_real_output gaps <recording.f32>
//       gaps in a raw stereo float recording of programme.wav (the control: the server's own player)
#include "audio/engine/AudioEngine.h"
#include "audio/lib/AudioLibrary.h"
#include "core/settings/SettingsService.h"

#include "../tests/support/AudioFixtures.h"

#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100;
// Integer division makes this 44 frames, a hair under 1 ms at 44,100 frames a second.
constexpr std::size_t kGapFrames = kRate / 1000; // 1 ms of digital silence
constexpr double kFireSeconds = 0.25;

// ------------------------------------------------------------------ analysis

struct Span {
    // Both hold meaning only while found is true; a span's length is therefore last - first + 1,
    // which would give 1 for an empty span.
    std::size_t first = 0, last = 0; // frames, last inclusive
    bool found = false;
};

// Compares with exact zero in both channels, so a very faint sample or sound in one channel alone
// still counts as signal.
bool silent(const std::vector<float>& s, std::size_t frame) { return s[2 * frame] == 0.0f && s[2 * frame + 1] == 0.0f; }

// First and last frame louder than the threshold in [from, to).
Span soundIn(const std::vector<float>& s, std::size_t from, std::size_t to, float threshold)
{
    Span span;
    // Samples are interleaved stereo, hence half the vector's size in frames. Clamping lets
    // callers pass an end beyond the recording; if from lies past it too, the loop never runs and
    // found stays false.
    to = std::min(to, s.size() / 2);
    for (std::size_t i = from; i < to; ++i)
        if (std::fabs(s[2 * i]) > threshold || std::fabs(s[2 * i + 1]) > threshold) {
            // The first frame is fixed once while the last keeps moving, so quiet stretches
            // between two loud frames stay inside the span, where gapsIn can count them.
            if (!span.found) span.first = i;
            span.last = i;
            span.found = true;
        }
    return span;
}

// Runs of at least 1 ms of digital silence inside a span (the sources hold none).
int gapsIn(const std::vector<float>& s, const Span& span)
{
    if (!span.found) return 0;
    int gaps = 0;
    std::size_t run = 0;
    for (std::size_t i = span.first; i <= span.last; ++i) {
        if (silent(s, i)) {
            // Counts at the moment a run reaches 44 frames and not again, so one dropout is one
            // gap however long it lasts: 43 silent frames give 0, 500 give 1, and two runs of 50
            // with a sounding frame between them give 2.
            if (++run == kGapFrames) ++gaps;
        } else {
            run = 0;
        }
    }
    return gaps;
}

// Interpolates linearly between the two nearest ranks and sorts its own copy, leaving the caller's
// order alone. For 10, 20, 30, 40 and p = 0.5 the position is 1.5, giving 25; for p = 0.95 it is
// 2.85, giving 38.5.
double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const double at = p * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    const auto hi = std::min(v.size() - 1, lo + 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

double loadAverage()
{
    // The first field is the one-minute average; if the file cannot be read the result stays 0.
    std::ifstream in("/proc/loadavg");
    double one = 0.0;
    in >> one;
    return one;
}

// ------------------------------------------------------------------ recording

// Frames of the default input with the stream time of each callback's first frame.
struct Recorder {
    // Interleaved stereo, allocated and zeroed before the stream starts so that the callback never
    // has to grow it. stop() cuts it to what was recorded.
    std::vector<float> samples;
    struct Stamp {
        std::size_t frame;
        double time;
    };
    // Room for 200 callbacks a second. Once full, recording goes on without new stamps and later
    // times are extrapolated from the last one.
    std::vector<Stamp> stamps;
    std::atomic<std::size_t> frames{0};
    std::atomic<std::size_t> stampCount{0};
    PaStream* stream = nullptr;
    // Turns false for good as soon as one callback has to estimate its time; play prints it to
    // tell which clock the latencies rest on.
    bool adcTimes = true;

    explicit Recorder(double seconds)
        : samples(static_cast<std::size_t>(seconds * kRate) * 2, 0.0f), stamps(static_cast<std::size_t>(seconds * 200))
    {
    }

    static int callback(const void* input, void*, unsigned long n, const PaStreamCallbackTimeInfo* time,
                        PaStreamCallbackFlags, void* user)
    {
        auto* self = static_cast<Recorder*>(user);
        // A relaxed load is enough here because the callback is the sole writer of both counters
        // while the stream runs.
        const std::size_t at = self->frames.load(std::memory_order_relaxed);
        const std::size_t room = self->samples.size() / 2 - at;
        const std::size_t take = std::min<std::size_t>(n, room);
        // With no input buffer the frame count below still advances over the zeros already there,
        // so later frames keep their place in time.
        if (input && take > 0)
            std::copy_n(static_cast<const float*>(input), take * 2, self->samples.begin() + static_cast<std::ptrdiff_t>(at * 2));
        const std::size_t k = self->stampCount.load(std::memory_order_relaxed);
        if (k < self->stamps.size()) {
            // When the buffer's first frame reached the input, as the host reports it; without a
            // report, the callback's own time less the stream's input latency and the buffer.
            double t = time ? time->inputBufferAdcTime : 0.0;
            const double now = Pa_GetStreamTime(self->stream);
            if (t <= 0.0 || std::fabs(now - t) > 1.0) {
                self->adcTimes = false;
                const PaStreamInfo* info = Pa_GetStreamInfo(self->stream);
                // For example, at stream time 10.000 with 10 ms of input latency and a buffer of
                // 441 frames (10 ms), the first frame is placed at 9.980.
                t = now - (info ? info->inputLatency : 0.0) - static_cast<double>(n) / kRate;
            }
            // The stamp is written before the count that covers it is released, so a reader that
            // acquires the count sees a complete stamp.
            self->stamps[k] = Stamp{at, t};
            self->stampCount.store(k + 1, std::memory_order_release);
        }
        self->frames.store(at + take, std::memory_order_release);
        // A buffer that does not fit whole means the recording is full, and the stream ends
        // itself.
        return take < n ? paComplete : paContinue;
    }

    bool start()
    {
        // PortAudio must already be initialised when this runs. The host picks the buffer size,
        // which is why the callback works from the n it is given.
        const PaDeviceIndex dev = Pa_GetDefaultInputDevice();
        const PaDeviceInfo* info = dev != paNoDevice ? Pa_GetDeviceInfo(dev) : nullptr;
        if (!info) return false;
        PaStreamParameters p{};
        p.device = dev;
        p.channelCount = 2;
        p.sampleFormat = paFloat32;
        p.suggestedLatency = info->defaultLowInputLatency;
        if (Pa_OpenStream(&stream, &p, nullptr, kRate, paFramesPerBufferUnspecified, paNoFlag, &callback, this) != paNoError)
            return false;
        return Pa_StartStream(stream) == paNoError;
    }
    void stop()
    {
        if (!stream) return;
        // The stream has to be closed before the vectors are resized, since the callback writes
        // into them. Trimming also drops the unused zero stamps, which would break the sorted
        // order that frameAt and timeAt search by. A second call returns at the null check.
        Pa_StopStream(stream);
        Pa_CloseStream(stream);
        stream = nullptr;
        samples.resize(frames.load() * 2);
        stamps.resize(stampCount.load());
    }
    // Reads the same clock as the stamps, so click times can be compared with recorded frames
    // directly. Valid only between start() and stop().
    double now() const { return Pa_GetStreamTime(stream); }

    // The frame recorded at a stream time (between the stamps around it).
    std::size_t frameAt(double t) const
    {
        if (stamps.empty()) return 0;
        // Takes the last stamp at or before t, or the first one if t precedes them, and counts on
        // at the nominal rate. With a stamp of frame 4410 at 2.0 s, t = 2.05 gives 4410 + 2205 =
        // 6615. The result can lie past the end of the recording.
        auto it = std::upper_bound(stamps.begin(), stamps.end(), t, [](double v, const Stamp& s) { return v < s.time; });
        const Stamp& s = it == stamps.begin() ? *it : *std::prev(it);
        const double f = static_cast<double>(s.frame) + (t - s.time) * kRate;
        return f <= 0 ? 0 : static_cast<std::size_t>(f);
    }
    double timeAt(std::size_t frame) const
    {
        // The inverse of frameAt: with the same stamp, frame 6615 gives 2.05 s. It dereferences a
        // stamp unconditionally, so there must be at least one.
        auto it = std::upper_bound(stamps.begin(), stamps.end(), frame, [](std::size_t v, const Stamp& s) { return v < s.frame; });
        const Stamp& s = it == stamps.begin() ? *it : *std::prev(it);
        return s.time + (static_cast<double>(frame) - static_cast<double>(s.frame)) / kRate;
    }
};

std::filesystem::path programmePath(const std::filesystem::path& folder) { return folder / "programme.wav"; }

kvtest::Pcm programme(double seconds) { return kvtest::musicLike(kRate, seconds); }

// A loud first frame: the onset of a fire is unmistakable.
kvtest::Pcm fire()
{
    // A cosine starts at its peak, so frame 0 is already at 0.5, far above the 0.01 threshold play
    // uses to find the onset; a sine would start from zero. The length is 11,025 frames.
    return kvtest::makePcm(kRate, 2, static_cast<std::size_t>(kFireSeconds * kRate), [](std::size_t i, int) {
        return static_cast<float>(0.5 * std::cos(2 * M_PI * 1000.0 * static_cast<double>(i) / kRate));
    });
}

std::size_t sourceLength(const kvtest::Pcm& pcm)
{
    const std::vector<float>& s = pcm.samples;
    // Measured with the same zero threshold as the recorded programme, so silence at either end of
    // the source does not show up as a length error.
    const Span span = soundIn(s, 0, s.size() / 2, 0.0f);
    return span.found ? span.last - span.first + 1 : 0;
}

// Polls every 20 ms and gives up after the time limit. The polling step does not coarsen the
// latency figures, which come from the recorded samples.
bool waitUntilStopped(int handle, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (kv::audio::channelIsActive(static_cast<kv::audio::Handle>(handle)) == kv::audio::kActiveStopped) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void write(const std::filesystem::path& folder, double seconds)
{
    kvtest::writeWav(programmePath(folder), programme(seconds), 32);
    kvtest::writeWav(folder / "fire.wav", fire(), 32);
}

int play(const std::filesystem::path& folder, double seconds, int fires)
{
    kv::SettingsService::Initialize();
    const kvtest::Pcm source = programme(seconds);
    // An existing file is kept, while the comparison uses a source generated from seconds; both
    // therefore need the same length as was given to write.
    if (!std::filesystem::exists(programmePath(folder))) write(folder, seconds);
    const auto firePath = folder / "fire.wav";

    if (!kv::AudioEngine::Initialize(1, -1, kRate, 0)) {
        std::fprintf(stderr, "the default output did not open\n");
        return 1;
    }
    kv::audio::DeviceHealth before;
    // Counters are read before and after, and the difference is reported, so underruns from
    // opening the device are left out.
    kv::audio::deviceHealth(1, before);
    if (Pa_Initialize() != paNoError) return 1;
    // Each fire is allowed 2 s: a pause of up to 1.2 s, 0.25 s of sound and some slack. The
    // defaults of 60 s and 20 fires give 60 + 40 + 10 = 110 s.
    Recorder rec(seconds + fires * 2.0 + 10.0);
    if (!rec.start()) {
        std::fprintf(stderr, "the default input (the sink's monitor) did not open\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));

    const kv::SoundButton cue;
    // The programme.
    const double programmeClick = rec.now();
    const int h = kv::AudioEngine::CreateStream(programmePath(folder).string(), &cue, -1);
    kv::AudioEngine::Play(h);
    waitUntilStopped(h, seconds + 10.0);
    // The channel can report stopped while its last frames are still on their way to the input;
    // this wait keeps them ahead of programmeDone.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kv::AudioEngine::FreeStream(h);
    const double programmeDone = rec.now();

    // Short fires at uneven moments, each heard out before the next.
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> pause(0.6, 1.2);
    std::vector<double> clicks;
    for (int i = 0; i < fires; ++i) {
        std::this_thread::sleep_for(std::chrono::duration<double>(pause(rng)));
        clicks.push_back(rec.now());
        const int f = kv::AudioEngine::CreateStream(firePath.string(), &cue, -1);
        kv::AudioEngine::Play(f);
        waitUntilStopped(f, 5.0);
        kv::AudioEngine::FreeStream(f);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    kv::audio::DeviceHealth after;
    // Read while the engine is still open, before Free.
    kv::audio::deviceHealth(1, after);
    // Must come before any frameAt or timeAt below, which rely on the trimmed stamps.
    rec.stop();
    kv::AudioEngine::Free();

    // The programme: from its first sound to its last, before the fires.
    const std::vector<float>& s = rec.samples;
    const Span prog = soundIn(s, rec.frameAt(programmeClick), rec.frameAt(programmeDone), 0.0f);
    int gaps = gapsIn(s, prog);
    // Positive when more frames were heard than the source holds, negative when some were lost:
    // 441 silent frames inserted midway give +441 and one gap. A programme never heard counts as
    // its whole length lost.
    const long long lengthError = prog.found ? static_cast<long long>(prog.last - prog.first + 1) - static_cast<long long>(sourceLength(source))
                                             : -static_cast<long long>(sourceLength(source));
    std::vector<double> latencies;
    const std::size_t fireFrames = static_cast<std::size_t>(kFireSeconds * kRate);
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        const std::size_t from = rec.frameAt(clicks[i]);
        // Each fire is searched for up to the next click, and the last one to the end of the
        // recording.
        const std::size_t to = i + 1 < clicks.size() ? rec.frameAt(clicks[i + 1]) : s.size() / 2;
        const Span onset = soundIn(s, from, to, 0.01f);
        if (!onset.found) {
            ++gaps; // a fire never heard is the worst gap of all
            continue;
        }
        latencies.push_back((rec.timeAt(onset.first) - clicks[i]) * 1000.0);
        // Uses the fire's nominal length instead of onset.last, so a fire cut short counts its
        // silent tail as a gap. An onset at frame 1000 is checked through 12,024, or to the
        // window's end if that comes first.
        gaps += gapsIn(s, Span{onset.first, std::min(onset.first + fireFrames - 1, to - 1), true});
    }
    const std::uint64_t underruns = (after.outputUnderruns - before.outputUnderruns) + (after.streamUnderruns - before.streamUnderruns);
    std::printf("output as opened: latency %.1f ms, period %s, real-time priority %s\n", after.latency * 1000.0,
                after.period > 0 ? std::to_string(after.period).c_str() : "chosen by the host",
                after.realtime == kv::audio::kRealtimeGranted ? "granted" : after.realtime == kv::audio::kRealtimeRefused ? "refused" : "unknown");
    std::printf("recording: %zu frames, input times %s, load average %.1f on %u cores\n", s.size() / 2,
                rec.adcTimes ? "as reported by the host" : "from the callback clock", loadAverage(), std::thread::hardware_concurrency());
    std::printf("programme: %s, %zu frames heard of %zu\n", prog.found ? "heard" : "not heard",
                prog.found ? prog.last - prog.first + 1 : 0, sourceLength(source));
    std::printf("fires heard: %zu of %d\n", latencies.size(), fires);
    // With no fire heard both percentiles print as 0.0, so they must be read together with the
    // count of fires above.
    std::printf("real output: gaps %d, length error %lld frames, click-to-sound median %.1f ms, p95 %.1f ms, underruns %llu\n", gaps,
                lengthError, percentile(latencies, 0.5), percentile(latencies, 0.95), static_cast<unsigned long long>(underruns));
    return 0;
}

int gaps(const std::filesystem::path& recording)
{
    std::error_code ec;
    const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(recording, ec));
    // Rounds down to whole stereo frames: 1,004 bytes hold 251 floats, of which 250 are kept. If
    // the size cannot be read the vector is empty and the report shows 0 gaps and 0 frames.
    std::vector<float> s(ec ? 0 : bytes / sizeof(float) / 2 * 2);
    std::ifstream in(recording, std::ios::binary);
    in.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(s.size() * sizeof(float)));
    const Span span = soundIn(s, 0, s.size() / 2, 0.0f);
    std::printf("control (the server's own player): gaps %d, %zu frames heard\n", gapsIn(s, span),
                span.found ? span.last - span.first + 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    // A mode without its path argument falls through to the usage text and exit code 2.
    if (mode == "play" && argc > 2)
        return play(argv[2], argc > 3 ? std::atof(argv[3]) : 60.0, argc > 4 ? std::atoi(argv[4]) : 20);
    if (mode == "write" && argc > 2) {
        write(argv[2], argc > 3 ? std::atof(argv[3]) : 60.0);
        return 0;
    }
    if (mode == "gaps" && argc > 2) return gaps(argv[2]);
    std::fprintf(stderr, "usage: %s write|play <folder> [programme seconds] [fires] | gaps <recording.f32>\n", argv[0]);
    return 2;
}

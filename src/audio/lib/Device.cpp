/*
 * Drives one output device by asking its mixer for stereo float frames, period after period. With
 * the PortAudio backend the host's callback does the asking, and a second thread reports refused
 * real-time scheduling and underruns. With the silent backend a clock thread renders on a
 * real-time schedule and drops the result, or, under the manual clock, the caller renders through
 * advance() and may capture the samples. open() picks the path; close() ends the threads and the
 * stream before it clears the mixer they render from. Scalars shared between threads are atomics,
 * while each sleeping thread has its own mutex, condition variable and stop flag.
 */
#include "audio/lib/Device.h"

#include "audio/lib/OutputBuffer.h"
#include "audio/lib/UnderrunReport.h"

#include <portaudio.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>

namespace kv::audio {

Device::Device(int idx, DeviceDescriptor descriptor) : index(idx), descriptor_(std::move(descriptor))
{
    // Taken from the descriptor before open() can run, because open() reads it to decide whether a
    // silent device gets a clock thread.
    manual_.store(descriptor_.manualClock);
}

Device::~Device() { close(); }

int Device::open(int sampleRate)
{
    if (isOpen()) return kErrorAlready;
    if (!(descriptor_.flags & kDeviceEnabled)) return kErrorDevice;
    if (sampleRate <= 0) sampleRate = 44100;
    // A rate fixed by the descriptor wins over the caller's: with 48000 there, a request for 44100
    // opens at 48000. With 0 there the request stands, and a request of 0 or less has already
    // become 44100.
    if (descriptor_.sampleRate > 0) sampleRate = descriptor_.sampleRate;
    if (descriptor_.backend == DeviceDescriptor::Backend::PortAudio) {
        if (!openPortAudio(sampleRate)) return kErrorDriver;
    } else {
        rate_.store(sampleRate);
        // Stored after the rate with release order, so a thread that sees the device open through
        // an acquire load also sees its rate.
        open_.store(true, std::memory_order_release);
        if (!manual_.load()) startClock();
    }
    return kOk;
}

void Device::close()
{
    // The exchange lets one caller through; a second close(), such as the destructor's after an
    // explicit one, returns here.
    if (!open_.exchange(false)) return;
    stopClock();
    closePortAudio();
    mixer_.clear();
}

// ---------------------------------------------------------------- silent device clock

void Device::startClock()
{
    std::lock_guard lock(clockMutex_);
    // A joinable thread means the clock already runs. Assigning over it would terminate the
    // program.
    if (clock_.joinable()) return;
    clockStop_ = false;
    clock_ = std::thread([this] { clockLoop(); });
}

void Device::stopClock()
{
    {
        std::lock_guard lock(clockMutex_);
        clockStop_ = true;
    }
    clockCv_.notify_all();
    // Joined without clockMutex_, which clockLoop() has to take again before it can see the stop
    // flag and leave.
    if (clock_.joinable()) clock_.join();
}

void Device::wake()
{
    {
        std::lock_guard lock(clockMutex_);
        // A count rather than a flag: the clock compares it with the value it saw before
        // rendering, so nobody has to reset it.
        ++clockWakes_;
    }
    clockCv_.notify_all();
}

void Device::clockLoop()
{
    using clock = std::chrono::steady_clock;
    std::vector<float> buffer;
    auto next = clock::now();
    std::unique_lock lock(clockMutex_);
    while (!clockStop_) {
        const int period = period_.load();
        const int rate = rate_.load();
        // Read before the lock is dropped. A wake() that arrives during the render then makes the
        // count differ, and the idle wait below returns at once instead of sleeping through it.
        const std::uint64_t seen = clockWakes_;
        buffer.resize(static_cast<std::size_t>(period) * 2);
        lock.unlock();
        mixer_.render(buffer.data(), period);
        lock.lock();
        // Nothing plays, slides or waits for a volume: nothing would change by rendering silence,
        // so the clock sleeps until a stream is added, started or given a volume, and then starts
        // afresh from that moment (a cue starts on the next period, as it would have anyway).
        if (!mixer_.needsClock()) {
            clockCv_.wait(lock, [&] { return clockStop_ || clockWakes_ != seen; });
            next = clock::now();
            continue;
        }
        // Absolute schedule: the clock keeps real-time pace without drift; after a long stall
        // it starts afresh instead of rushing to catch up.
        next += std::chrono::nanoseconds(static_cast<std::int64_t>(period) * 1'000'000'000 / rate);
        const auto now = clock::now();
        // Being 150 ms late keeps the schedule, and the missed periods are rendered back to back;
        // being 250 ms late moves it to now and drops the backlog.
        if (next < now - std::chrono::milliseconds(200)) next = now;
        // The predicate looks at the stop flag alone, so a wake() does not cut a period short.
        clockCv_.wait_until(lock, next, [this] { return clockStop_; });
    }
}

// Can be switched while a silent device is open: the clock thread is joined or started at once.
// Otherwise the flag is just stored.
void Device::setManualClock(bool manual)
{
    manual_.store(manual);
    if (!isOpen() || descriptor_.backend != DeviceDescriptor::Backend::Silent) return;
    if (manual) stopClock();
    else startClock();
}

bool Device::advance(std::int64_t frames)
{
    if (!isOpen() || !manual_.load()) return false;
    std::lock_guard lock(advanceMutex_);
    while (frames > 0) {
        // Split into periods like the clock's: with a period of 512, 1200 frames are rendered as
        // 512, 512 and 176.
        const int n = static_cast<int>(std::min<std::int64_t>(frames, period_.load()));
        for (const auto& s : mixer_.streams())
            if (!s->decodeOnly) s->fill(true, n);
        periodBuffer_.resize(static_cast<std::size_t>(n) * 2);
        mixer_.render(periodBuffer_.data(), n);
        {
            // Held for the append alone, so setCapture() and takeCaptured() need not wait for a
            // long advance() to end.
            std::lock_guard capture(captureMutex_);
            if (capture_) captured_.insert(captured_.end(), periodBuffer_.begin(), periodBuffer_.end());
        }
        frames -= n;
    }
    return true;
}

// Turning capture off also discards what has not been taken yet.
void Device::setCapture(bool on)
{
    std::lock_guard lock(captureMutex_);
    capture_ = on;
    if (!on) captured_.clear();
}

// The swap hands over the samples and leaves an empty buffer; capture goes on if it was on.
std::vector<float> Device::takeCaptured()
{
    std::lock_guard lock(captureMutex_);
    std::vector<float> out;
    out.swap(captured_);
    return out;
}

void Device::setPeriod(int frames)
{
    // The silent clock and advance() read this again for each period, so a change applies from the
    // next one. An open PortAudio stream keeps the period it was opened with.
    period_.store(std::clamp(frames, 16, Mixer::kMaxChunk * 4));
}

// ---------------------------------------------------------------- PortAudio

namespace {
// Above ordinary threads, below the sound server's and the kernel's own real-time threads.
constexpr int kRealtimePriority = 10;

int portAudioCallback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags flags, void* user)
{
    static_cast<Device*>(user)->renderCallback(static_cast<float*>(output), static_cast<int>(frames),
                                               (flags & paOutputUnderflow) != 0);
    return paContinue;
}

// Threads the host API makes while a stream opens and starts (its callback thread, the event loop
// of a sound server's client library, which carries every period to the server) inherit the
// opening thread's scheduling: they are made real-time where the system allows it, and the opener
// then returns to its own.
class RealtimeWhileOpening {
public:
    RealtimeWhileOpening()
    {
        if (pthread_getschedparam(pthread_self(), &policy_, &param_) != 0) return;
        // A thread that is already real-time is left as it is, and raised_ stays false so that the
        // destructor does not touch it either.
        if (policy_ == SCHED_FIFO || policy_ == SCHED_RR) return;
        sched_param wanted{};
        wanted.sched_priority = std::clamp(kRealtimePriority, sched_get_priority_min(SCHED_FIFO), sched_get_priority_max(SCHED_FIFO));
        raised_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &wanted) == 0;
    }
    ~RealtimeWhileOpening()
    {
        if (raised_) pthread_setschedparam(pthread_self(), policy_, &param_);
    }
    RealtimeWhileOpening(const RealtimeWhileOpening&) = delete;
    RealtimeWhileOpening& operator=(const RealtimeWhileOpening&) = delete;

private:
    int policy_ = SCHED_OTHER;
    sched_param param_{};
    bool raised_ = false;
};

// A variable that is unset or does not parse leaves its field at the default. Latency is given in
// milliseconds and kept in seconds: 20 becomes 0.02.
OutputBufferOverride bufferOverride()
{
    OutputBufferOverride o;
    if (const auto ms = parseLatencyMs(std::getenv("KORVALINDE_AUDIO_LATENCY"))) o.latency = *ms / 1000.0;
    if (const auto frames = parsePeriodFrames(std::getenv("KORVALINDE_AUDIO_PERIOD"))) o.period = *frames;
    return o;
}
} // namespace

void Device::renderCallback(float* out, int frames, bool outputUnderflow) noexcept
{
    // Asked from the callback's own thread, once: it belongs to the host API, which made it.
    if (!realtimeAsked_.exchange(true, std::memory_order_relaxed)) {
        int policy = SCHED_OTHER;
        sched_param current{};
        if (pthread_getschedparam(pthread_self(), &policy, &current) == 0 && (policy == SCHED_FIFO || policy == SCHED_RR)) {
            realtime_.store(kRealtimeGranted, std::memory_order_release);
        } else {
            sched_param wanted{};
            wanted.sched_priority = std::clamp(kRealtimePriority, sched_get_priority_min(SCHED_FIFO), sched_get_priority_max(SCHED_FIFO));
            const int r = pthread_setschedparam(pthread_self(), SCHED_FIFO, &wanted);
            // Written before the release store of realtime_, so watchLoop(), which loads that with
            // acquire, finds the matching error code once it sees a refusal.
            realtimeError_.store(r, std::memory_order_relaxed);
            realtime_.store(r == 0 ? kRealtimeGranted : kRealtimeRefused, std::memory_order_release);
        }
    }
    if (outputUnderflow) outputUnderruns_.fetch_add(1, std::memory_order_relaxed);
    mixer_.render(out, frames);
}

DeviceHealth Device::health() const
{
    DeviceHealth h;
    h.outputUnderruns = outputUnderruns_.load(std::memory_order_relaxed);
    h.streamUnderruns = mixer_.underruns();
    h.realtime = descriptor_.backend == DeviceDescriptor::Backend::PortAudio ? realtime_.load(std::memory_order_acquire)
                                                                          : kRealtimeNotNeeded;
    h.latency = openedLatency_.load(std::memory_order_relaxed);
    // A silent device shows its current period, a PortAudio device the one chosen at opening,
    // where 0 means the host decides.
    h.period = descriptor_.backend == DeviceDescriptor::Backend::PortAudio ? openedPeriod_.load(std::memory_order_relaxed)
                                                                         : period_.load();
    return h;
}

bool Device::openPortAudio(int sampleRate)
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(descriptor_.portAudioIndex);
    if (!info || info->maxOutputChannels < 1) return false;
    OutputDeviceFacts facts;
    if (const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi)) facts.hostApi = api->name ? api->name : "";
    facts.name = info->name ? info->name : "";
    facts.lowLatency = info->defaultLowOutputLatency;
    facts.highLatency = info->defaultHighOutputLatency;
    const OutputBuffer buffer = chooseOutputBuffer(facts, bufferOverride());
    PaStreamParameters params{};
    params.device = descriptor_.portAudioIndex;
    params.channelCount = 2;
    params.sampleFormat = paFloat32;
    params.suggestedLatency = buffer.latency;
    double rate = sampleRate;
    // Falls back to the device's default rate when the wanted one is not supported. The rate used
    // ends up in rate_, so it can differ from what open() was given.
    if (Pa_IsFormatSupported(nullptr, &params, rate) != paFormatIsSupported) rate = info->defaultSampleRate;
    PaStream* stream = nullptr;
    const unsigned long period = buffer.period > 0 ? buffer.period : paFramesPerBufferUnspecified;
    // Lives until the function returns, so it covers both Pa_OpenStream and Pa_StartStream, either
    // of which may create host threads.
    RealtimeWhileOpening realtime;
    if (Pa_OpenStream(&stream, nullptr, &params, rate, period, paNoFlag, &portAudioCallback, this) != paNoError)
        return false;
    const PaStreamInfo* opened = Pa_GetStreamInfo(stream);
    openedLatency_.store(opened ? opened->outputLatency : buffer.latency);
    openedPeriod_.store(static_cast<int>(buffer.period));
    // Counters, real-time state, rate and open_ are all set before Pa_StartStream, since the
    // callback may run before that call returns and a later reset would wipe what it recorded.
    outputUnderruns_.store(0);
    mixer_.resetUnderruns();
    realtime_.store(kRealtimeUnknown);
    realtimeAsked_.store(false);
    rate_.store(static_cast<int>(rate));
    open_.store(true, std::memory_order_release);
    if (Pa_StartStream(stream) != paNoError) {
        Pa_CloseStream(stream);
        open_.store(false);
        return false;
    }
    // Set only once the stream has started; the failure paths above close the stream themselves
    // and leave nothing for closePortAudio().
    portAudio_ = stream;
    {
        std::lock_guard lock(watchMutex_);
        watchStop_ = false;
    }
    watch_ = std::thread([this] { watchLoop(); });
    return true;
}

void Device::watchLoop()
{
    // Once a second: cheap, and a refused priority reaches the log while the operator still
    // remembers starting the program.
    UnderrunReport report(std::to_string(index) + " (" + descriptor_.name + ")");
    bool realtimeSaid = false;
    std::unique_lock lock(watchMutex_);
    while (!watchStop_) {
        // A stop ends the wait early, but the round is still finished, so the counts are looked at
        // a last time before the thread exits.
        watchCv_.wait_for(lock, std::chrono::seconds(1), [this] { return watchStop_; });
        // Released while reporting, so that closePortAudio() can set the stop flag even if the
        // diagnostic sink is slow.
        lock.unlock();
        if (!realtimeSaid && realtime_.load(std::memory_order_acquire) == kRealtimeRefused) {
            realtimeSaid = true;
            reportDiagnostic("Real-time scheduling refused for the output of device " + std::to_string(index) + " ("
                             + descriptor_.name + "): " + std::generic_category().message(realtimeError_.load())
                             + "; its audio runs at normal priority.");
        }
        const DeviceHealth h = health();
        // Both kinds of underrun go in as one running total since opening; a line comes back only
        // when the report has something to say.
        if (auto line = report.step(UnderrunReport::Clock::now(), h.outputUnderruns + h.streamUnderruns))
            reportDiagnostic(*line);
        lock.lock();
    }
}

void Device::closePortAudio()
{
    if (watch_.joinable()) {
        {
            std::lock_guard lock(watchMutex_);
            watchStop_ = true;
        }
        watchCv_.notify_all();
        watch_.join();
    }
    // Null for a silent device, which has no stream to stop.
    if (!portAudio_) return;
    auto* stream = static_cast<PaStream*>(portAudio_);
    // Returns once the callback has finished for good, which is what allows close() to clear the
    // mixer afterwards.
    Pa_StopStream(stream);
    Pa_CloseStream(stream);
    portAudio_ = nullptr;
}

} // namespace kv::audio

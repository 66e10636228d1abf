#include "audio/lib/Device.h"

#include <portaudio.h>

#include <algorithm>
#include <chrono>

namespace kv::audio {

Device::Device(int idx, DeviceDescriptor descriptor) : index(idx), descriptor_(std::move(descriptor))
{
    manual_.store(descriptor_.manualClock);
}

Device::~Device() { close(); }

int Device::open(int sampleRate)
{
    if (isOpen()) return kErrorAlready;
    if (!(descriptor_.flags & kDeviceEnabled)) return kErrorDevice;
    if (sampleRate <= 0) sampleRate = 44100;
    if (descriptor_.sampleRate > 0) sampleRate = descriptor_.sampleRate;
    if (descriptor_.backend == DeviceDescriptor::Backend::PortAudio) {
        if (!openPortAudio(sampleRate)) return kErrorDriver;
    } else {
        rate_.store(sampleRate);
        open_.store(true, std::memory_order_release);
        if (!manual_.load()) startClock();
    }
    return kOk;
}

void Device::close()
{
    if (!open_.exchange(false)) return;
    stopClock();
    closePortAudio();
    mixer_.clear();
}

// ---------------------------------------------------------------- silent device clock

void Device::startClock()
{
    std::lock_guard lock(clockMutex_);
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
    if (clock_.joinable()) clock_.join();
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
        buffer.resize(static_cast<std::size_t>(period) * 2);
        lock.unlock();
        mixer_.render(buffer.data(), period);
        lock.lock();
        // Absolute schedule: the clock keeps real-time pace without drift; after a long stall
        // it starts afresh instead of rushing to catch up.
        next += std::chrono::nanoseconds(static_cast<std::int64_t>(period) * 1'000'000'000 / rate);
        const auto now = clock::now();
        if (next < now - std::chrono::milliseconds(200)) next = now;
        clockCv_.wait_until(lock, next, [this] { return clockStop_; });
    }
}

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
        const int n = static_cast<int>(std::min<std::int64_t>(frames, period_.load()));
        for (const auto& s : mixer_.streams())
            if (!s->decodeOnly) s->fill(true, n);
        periodBuffer_.resize(static_cast<std::size_t>(n) * 2);
        mixer_.render(periodBuffer_.data(), n);
        {
            std::lock_guard capture(captureMutex_);
            if (capture_) captured_.insert(captured_.end(), periodBuffer_.begin(), periodBuffer_.end());
        }
        frames -= n;
    }
    return true;
}

void Device::setCapture(bool on)
{
    std::lock_guard lock(captureMutex_);
    capture_ = on;
    if (!on) captured_.clear();
}

std::vector<float> Device::takeCaptured()
{
    std::lock_guard lock(captureMutex_);
    std::vector<float> out;
    out.swap(captured_);
    return out;
}

void Device::setPeriod(int frames)
{
    period_.store(std::clamp(frames, 16, Mixer::kMaxChunk * 4));
}

// ---------------------------------------------------------------- PortAudio

namespace {
int portAudioCallback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags, void* user)
{
    static_cast<Device*>(user)->mixer().render(static_cast<float*>(output), static_cast<int>(frames));
    return paContinue;
}
} // namespace

bool Device::openPortAudio(int sampleRate)
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(descriptor_.portAudioIndex);
    if (!info || info->maxOutputChannels < 1) return false;
    PaStreamParameters params{};
    params.device = descriptor_.portAudioIndex;
    params.channelCount = 2;
    params.sampleFormat = paFloat32;
    params.suggestedLatency = info->defaultLowOutputLatency;
    double rate = sampleRate;
    if (Pa_IsFormatSupported(nullptr, &params, rate) != paFormatIsSupported) rate = info->defaultSampleRate;
    PaStream* stream = nullptr;
    if (Pa_OpenStream(&stream, nullptr, &params, rate, static_cast<unsigned long>(period_.load()), paNoFlag,
                      &portAudioCallback, this) != paNoError)
        return false;
    rate_.store(static_cast<int>(rate));
    open_.store(true, std::memory_order_release);
    if (Pa_StartStream(stream) != paNoError) {
        Pa_CloseStream(stream);
        open_.store(false);
        return false;
    }
    portAudio_ = stream;
    return true;
}

void Device::closePortAudio()
{
    if (!portAudio_) return;
    auto* stream = static_cast<PaStream*>(portAudio_);
    Pa_StopStream(stream);
    Pa_CloseStream(stream);
    portAudio_ = nullptr;
}

} // namespace kv::audio

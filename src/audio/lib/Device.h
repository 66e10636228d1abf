#pragma once
// An output device: a mixer and what clocks it. The silent device renders into nothing at real
// time pace on a clock thread, or, for tests, under a manual clock advanced frame by frame; with
// nothing to render its clock sleeps until woken. PortAudio devices render in the PortAudio
// callback, which counts underruns (atomics only) and asks once for real-time scheduling; a
// watcher thread reports both to the diagnostic log.
#include "audio/lib/AudioLibrary.h"
#include "audio/lib/Mixer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kv::audio {

struct DeviceDescriptor {
    enum class Backend { Silent, PortAudio };
    std::string name;
    std::string driver;
    std::uint32_t flags = kDeviceEnabled;
    Backend backend = Backend::Silent;
    int portAudioIndex = -1;
    int sampleRate = 0; // preferred rate of a test device; 0 = as asked
    bool manualClock = false;
};

class Device {
public:
    Device(int index, DeviceDescriptor descriptor);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const int index;
    const DeviceDescriptor& descriptor() const { return descriptor_; }

    // Returns kOk or an error code.
    int open(int sampleRate);
    void close();
    bool isOpen() const { return open_.load(std::memory_order_acquire); }
    // A stream of this device was started, sought or given a volume: a sleeping clock resumes.
    void wake();
    DeviceHealth health() const;
    // Audio thread: the PortAudio callback.
    void renderCallback(float* out, int frames, bool outputUnderflow) noexcept;
    int sampleRate() const { return rate_.load(std::memory_order_acquire); }
    Mixer& mixer() { return mixer_; }

    // Test clock and capture.
    void setManualClock(bool manual);
    bool manualClock() const { return manual_.load(); }
    // Renders frames in periods; each period first tops up the streams' read-ahead (tests
    // must not depend on decoder timing).
    bool advance(std::int64_t frames);
    void setCapture(bool on);
    std::vector<float> takeCaptured();
    int period() const { return period_.load(); }
    void setPeriod(int frames);

    // How far the sync dispatcher has got with this device's events.
    std::atomic<std::uint64_t> eventsDelivered{0};

private:
    void startClock();
    void stopClock();
    void clockLoop();
    bool openPortAudio(int sampleRate);
    void closePortAudio();
    void watchLoop();

    DeviceDescriptor descriptor_;
    Mixer mixer_;
    std::atomic<bool> open_{false};
    std::atomic<int> rate_{0};
    std::atomic<bool> manual_{false};
    std::atomic<int> period_{256};

    std::mutex clockMutex_;
    std::condition_variable clockCv_;
    bool clockStop_ = false;
    std::uint64_t clockWakes_ = 0;
    std::thread clock_;

    void* portAudio_ = nullptr;
    std::atomic<std::uint64_t> outputUnderruns_{0};
    std::atomic<int> realtime_{kRealtimeUnknown};
    std::atomic<int> realtimeError_{0};
    std::atomic<bool> realtimeAsked_{false};
    std::atomic<double> openedLatency_{0.0};
    std::atomic<int> openedPeriod_{0};
    std::mutex watchMutex_;
    std::condition_variable watchCv_;
    bool watchStop_ = false;
    std::thread watch_;

    std::mutex advanceMutex_;
    std::vector<float> periodBuffer_;
    std::mutex captureMutex_;
    bool capture_ = false;
    std::vector<float> captured_;
};

// Hands a line to the diagnostic sink (AudioLibrary.cpp); never from the audio thread.
void reportDiagnostic(const std::string& line);

} // namespace kv::audio

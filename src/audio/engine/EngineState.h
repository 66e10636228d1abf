#pragma once
// State of the audio engine shared by its source files; nothing outside the engine includes this.
#include <array>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace kv::engine {

// The six stream tables, keyed by stream handle, each behind a lock of its own. Ordered maps:
// walking a table meets the streams in the order they were made (handles only grow).
struct StreamTables {
    std::mutex eqFxLock;
    std::map<int, int> eqFx; // master equaliser effect of streams on the master curve
    std::mutex hpfFxLock;
    std::map<int, int> hpfFx;
    std::mutex lpfFxLock;
    std::map<int, int> lpfFx;
    std::mutex pairLock;
    std::map<int, int> primaryToMonitor;
    std::mutex baseVolumeLock;
    std::map<int, float> baseVolumes; // last volume a caller asked for, before gains
    std::mutex loudnessGainLock;
    std::map<int, float> loudnessGains; // linear

    void clear();
};

StreamTables& tables();

// Broadcast and monitor copies of the equaliser curves. Written on the UI thread, read by
// whichever thread makes a stream: each value is atomic on its own.
template <std::size_t N>
using Curve = std::array<std::atomic<float>, N>;

struct CurveSet {
    Curve<10> eq;
    Curve<15> eq15;
    Curve<5> peqGains;
    Curve<5> peqFreqs;
    Curve<5> peqQ;
};

CurveSet& curves(bool monitor);

// Whether the last Initialize opened the broadcast device, and which device that was (-1 asks for
// the library's default device, which has an index of its own).
bool IsInitialized();
extern std::atomic<int> s_openedBroadcastDevice;

// The diagnostic log: Korvalinde/logs/audio_debug.log under the XDG data folder, appended to only.
std::filesystem::path LogPath();
void AppendLog(const std::string& text);

// A library error code as a name ("FileOpen", "Already", ...) or else as a decimal number.
std::string ErrorName(int code);
std::string Decimal(long long value);

} // namespace kv::engine

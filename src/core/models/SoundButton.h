#pragma once
// Persistent data of one cue button. Plain data: no behaviour, no notifications.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// Durations are kept as 100-ns ticks, the unit project files and callers count in.
using Ticks = std::int64_t;
inline constexpr Ticks TicksPerSecond = 10'000'000;
inline constexpr Ticks TicksPerMillisecond = 10'000;

// Seconds as ticks, rounded to the nearest tick.
inline Ticks TicksFromSeconds(double seconds) { return static_cast<Ticks>(std::llround(seconds * static_cast<double>(TicksPerSecond))); }

class SoundButton {
public:
    int Index = 0;
    std::string FilePath;
    std::string BackupFilePath;
    std::string Title;
    Ticks Duration = 0;
    float Volume = 1.0f;
    bool VolumeEnabled = true;
    std::string ColorHex;
    bool IsLoop = false;
    bool IsSelectedForPlaylist = false;
    bool IsLocked = false;
    bool IsHighlighted = false;
    bool HasPlayed = false; // runtime only, never saved
    double CueStart = 0.0;
    double CueEnd = 0.0;
    std::string Hotkey;
    bool IsPlaceMarker = false;
    bool CustomTrim = false;
    double FadeIn = 0.0;
    double FadeOut = 0.0;
    bool EqEnabled = false;
    std::vector<float> EqGains = std::vector<float>(10, 0.0f);
    bool ReverbEnabled = false;
    float ReverbValue = 0.0f;
    bool TempoEnabled = false;
    float TempoValue = 0.0f;
    bool PitchEnabled = false;
    float PitchValue = 0.0f;
    bool DuckEnabled = true;
    float DuckValue = 0.15f;
};

} // namespace kv

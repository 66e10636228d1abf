#pragma once
// How much an output device buffers: the latency PortAudio is asked for and the frames per
// callback. Pure rules, any thread.
//
// A device that feeds a sound server (ALSA's "default", "pulse" or "pipewire" devices) shares
// the machine with everything else the server serves and is woken by it, not by the hardware:
// under load its lowest default latency runs dry and the audience hears gaps. It gets the
// device's high default latency, never under a fixed floor, and lets the host choose the period
// (several per buffer). A device driven straight by the hardware or by JACK holds low latency:
// it keeps its low default and a short period.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace kv::audio {

struct OutputDeviceFacts {
    std::string hostApi;            // PortAudio's host API name ("ALSA", "JACK Audio Connection Kit", ...)
    std::string name;               // the device's name ("default", "pulse", "hw:0,0", ...)
    double lowLatency = 0.0;        // seconds, the device's default low output latency
    double highLatency = 0.0;       // seconds, its default high output latency
};

struct OutputBuffer {
    double latency = 0.0;           // seconds, suggested to PortAudio
    unsigned long period = 0;       // frames per callback; 0 lets the host choose
};

// A diagnostic override of the choice (environment variables, see the README).
struct OutputBufferOverride {
    double latency = 0.0;           // seconds; 0 keeps the choice
    unsigned long period = 0;       // frames; 0 keeps the choice
};

// Measured with scripts/bench-real-output (PulseAudio through ALSA, every core loaded): 100 ms
// still had gaps, 150 ms none.
inline constexpr double kServerLatencyFloor = 0.150; // seconds
inline constexpr unsigned long kDirectPeriod = 256;  // frames

inline bool servedBySoundServer(const OutputDeviceFacts& d)
{
    if (d.hostApi != "ALSA") return false;
    const std::string_view n = d.name;
    return n == "default" || n.find("pulse") != std::string_view::npos
        || n.find("pipewire") != std::string_view::npos;
}

inline OutputBuffer chooseOutputBuffer(const OutputDeviceFacts& d, const OutputBufferOverride& o = {})
{
    OutputBuffer b;
    if (servedBySoundServer(d)) {
        b.latency = std::max(d.highLatency, kServerLatencyFloor);
        b.period = 0;
    } else {
        b.latency = d.lowLatency;
        b.period = kDirectPeriod;
    }
    if (o.latency > 0.0) b.latency = o.latency;
    if (o.period > 0) b.period = o.period;
    return b;
}

// "40" (milliseconds) and "512" (frames): a positive whole or decimal number within bounds, else
// nothing (the variable is ignored).
inline std::optional<double> parseLatencyMs(const char* text)
{
    if (!text || !*text) return std::nullopt;
    const char* last = text + std::strlen(text);
    double v = 0.0;
    const auto r = std::from_chars(text, last, v);
    if (r.ec != std::errc() || r.ptr != last || !(v >= 1.0 && v <= 2000.0)) return std::nullopt;
    return v;
}

inline std::optional<unsigned long> parsePeriodFrames(const char* text)
{
    if (!text || !*text) return std::nullopt;
    const char* last = text + std::strlen(text);
    unsigned long v = 0;
    const auto r = std::from_chars(text, last, v);
    if (r.ec != std::errc() || r.ptr != last || v < 16 || v > 16384) return std::nullopt;
    return v;
}

} // namespace kv::audio

#pragma once
// Turns a running underrun count into one log line per minute in which underruns happened,
// never a line for each. Stepped by a watcher thread with the time and the count; pure otherwise.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kv::audio {

class UnderrunReport {
public:
    using Clock = std::chrono::steady_clock;

    explicit UnderrunReport(std::string device, Clock::duration window = std::chrono::minutes(1))
        : device_(std::move(device)), window_(window)
    {
    }

    // The line to log when a window closed with underruns in it, else nothing.
    std::optional<std::string> step(Clock::time_point now, std::uint64_t total)
    {
        if (!started_) {
            started_ = true;
            windowStart_ = now;
            counted_ = total;
            return std::nullopt;
        }
        if (now - windowStart_ < window_) return std::nullopt;
        const std::uint64_t fresh = total - counted_;
        counted_ = total;
        windowStart_ = now;
        if (fresh == 0) return std::nullopt;
        return "Output underruns on device " + device_ + " in the last minute: " + std::to_string(fresh);
    }

private:
    std::string device_;
    Clock::duration window_;
    bool started_ = false;
    Clock::time_point windowStart_{};
    std::uint64_t counted_ = 0;
};

} // namespace kv::audio

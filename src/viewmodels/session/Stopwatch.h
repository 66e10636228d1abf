#pragma once
// A monotonic stopwatch on an injectable clock; elapsed time accumulates over runs.
#include "viewmodels/seams/Runtime.h"

#include <chrono>

namespace kv {

class Stopwatch {
public:
    explicit Stopwatch(const IClock& clock) : clock_(&clock) {}

    void Start();
    void Stop();
    void Reset();
    bool IsRunning() const { return running_; }
    std::chrono::nanoseconds Elapsed() const;

private:
    const IClock* clock_;
    bool running_ = false;
    std::chrono::nanoseconds accumulated_{0};
    std::chrono::nanoseconds startedAt_{0};
};

} // namespace kv

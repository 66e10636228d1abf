#pragma once
// Wall time and the process's CPU time side by side: on a loaded machine the wall time grows with the
// other processes' work, the CPU time does not, so a figure is read from both.
#include <chrono>
#include <ctime>

namespace kvbench {

class CpuAndWall {
public:
    CpuAndWall() { Restart(); }
    void Restart()
    {
        wall_ = std::chrono::steady_clock::now();
        cpu_ = ProcessCpuNs();
    }
    double WallMs() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_).count();
    }
    double CpuMs() const { return static_cast<double>(ProcessCpuNs() - cpu_) / 1e6; }

    static long long ProcessCpuNs() { return ClockNs(CLOCK_PROCESS_CPUTIME_ID); }
    // The calling thread's alone: what a call costs the UI thread, whatever workers run meanwhile.
    static long long ThreadCpuNs() { return ClockNs(CLOCK_THREAD_CPUTIME_ID); }

private:
    static long long ClockNs(clockid_t clock)
    {
        timespec t{};
        ::clock_gettime(clock, &t);
        return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
    }

    std::chrono::steady_clock::time_point wall_;
    long long cpu_ = 0;
};

} // namespace kvbench

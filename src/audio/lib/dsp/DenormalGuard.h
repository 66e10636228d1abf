#pragma once
// Flushes denormal floats to zero for the life of one process() call and restores the caller's
// mode afterwards: decaying filters and reverb tails would otherwise crawl through denormals.
#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define KV_DSP_HAS_MXCSR 1
#endif

namespace kv::audio {

class DenormalGuard {
public:
#ifdef KV_DSP_HAS_MXCSR
    DenormalGuard() noexcept : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero); }
    ~DenormalGuard() { _mm_setcsr(saved_); }
#else
    DenormalGuard() noexcept = default;
#endif
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
#ifdef KV_DSP_HAS_MXCSR
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved_;
#endif
};

} // namespace kv::audio

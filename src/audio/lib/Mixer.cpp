/*
 * Mixes streams into interleaved stereo floats on the audio thread while control threads change
 * the set. Changes go to the owning list under the mutex, then publish() swaps in a new array of
 * raw pointers. The old array, and ownership of a removed stream, are released only after waiting
 * for readers.
 */
#include "audio/lib/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define KV_HAVE_SSE_CSR 1
#endif

namespace kv::audio {

namespace {
// Denormal floats are slow on most CPUs and inaudible: flush them to zero on the audio thread.
void flushDenormals() noexcept
{
#ifdef KV_HAVE_SSE_CSR
    _mm_setcsr(_mm_getcsr() | 0x8040); // flush-to-zero and denormals-are-zero
#endif
}
} // namespace

Mixer::Mixer() : scratch_(static_cast<std::size_t>(kMaxChunk) * 2, 0.0f)
{
    // An empty list, not null: render() dereferences the pointer unchecked.
    list_.store(new List(), std::memory_order_release);
}

Mixer::~Mixer()
{
    delete list_.load(std::memory_order_acquire);
}

void Mixer::publish()
{
    auto* next = new List();
    next->reserve(owned_.size());
    for (const auto& s : owned_) next->push_back(s.get());
    // Swap before waiting: a render entering later loads the new list, so only earlier ones can
    // hold the old.
    List* old = list_.exchange(next, std::memory_order_seq_cst);
    waitForReaders();
    delete old;
}

void Mixer::add(std::shared_ptr<Stream> stream)
{
    std::lock_guard lock(mutex_);
    // A stream listed twice would be rendered twice per chunk.
    if (std::find(owned_.begin(), owned_.end(), stream) != owned_.end()) return;
    owned_.push_back(std::move(stream));
    publish();
}

bool Mixer::remove(const Stream* stream)
{
    std::shared_ptr<Stream> keep; // released after the lock, outside any render
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(owned_.begin(), owned_.end(), [&](const auto& s) { return s.get() == stream; });
        if (it == owned_.end()) return false;
        keep = std::move(*it);
        owned_.erase(it);
        publish();
    }
    return true;
}

std::vector<std::shared_ptr<Stream>> Mixer::streams() const
{
    std::lock_guard lock(mutex_);
    return owned_;
}

bool Mixer::empty() const
{
    std::lock_guard lock(mutex_);
    return owned_.empty();
}

void Mixer::clear()
{
    // Declared before the lock, so the streams are released after it is unlocked.
    std::vector<std::shared_ptr<Stream>> keep;
    std::lock_guard lock(mutex_);
    keep.swap(owned_);
    publish();
}

void Mixer::render(float* out, int frames) noexcept
{
    // Entered before the list is loaded and left after its last use, which keeps publish() from
    // deleting it meanwhile.
    epoch_.enter();
    flushDenormals();
    std::memset(out, 0, static_cast<std::size_t>(frames) * 2 * sizeof(float));
    const List* list = list_.load(std::memory_order_seq_cst);
    for (int done = 0; done < frames;) {
        // scratch_ holds one chunk, so 5000 frames run as 2048, 2048 and 904; the second starts at
        // out + 4096.
        const int n = std::min(kMaxChunk, frames - done);
        RenderTarget target{out + static_cast<std::ptrdiff_t>(done) * 2, scratch_.data(), n, &events_, &underruns_};
        for (Stream* s : *list) s->render(target);
        done += n;
    }
    bool busy = false;
    for (Stream* s : *list) busy = busy || s->needsClock();
    needsClock_.store(busy, std::memory_order_release);
    // A broken effect or file must not reach the speakers as NaN or infinity.
    for (int i = 0; i < frames * 2; ++i)
        if (!std::isfinite(out[i])) out[i] = 0.0f;
    rendered_.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
    epoch_.leave();
}

} // namespace kv::audio

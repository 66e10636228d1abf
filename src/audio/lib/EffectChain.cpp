/*
 * Each edit copies the current list, changes the copy and publishes it, all under mutex_, so two
 * edits cannot lose each other's entries. process() and reset() take no lock and walk the list
 * they loaded. A null list, as before the first add(), counts as empty.
 */
#include "audio/lib/EffectChain.h"

#include "audio/lib/Quiescence.h"

#include <algorithm>

namespace kv::audio {

EffectChain::~EffectChain()
{
    // Nothing renders a stream that is being destroyed.
    delete current_.load(std::memory_order_acquire);
}

void EffectChain::publish(Snapshot* next)
{
    // The swap comes before the wait: later renders load the new list, so only those already
    // running can hold the old one.
    Snapshot* old = current_.exchange(next, std::memory_order_seq_cst);
    if (old) {
        waitForReaders();
        delete old;
    }
}

void EffectChain::add(Handle handle, std::shared_ptr<Effect> effect, int priority, int sampleRate, int channels)
{
    effect->prepare(sampleRate, channels);
    std::lock_guard lock(mutex_);
    const Snapshot* cur = current_.load(std::memory_order_acquire);
    auto* next = cur ? new Snapshot(*cur) : new Snapshot();
    // After every entry of the same or a higher priority.
    auto at = std::find_if(next->begin(), next->end(), [&](const Entry& e) { return e.priority < priority; });
    // With priorities 5, 3, 1, a new 3 goes before the 1; with none lower, it is appended.
    next->insert(at, Entry{std::move(effect), priority, handle});
    publish(next);
}

bool EffectChain::remove(Handle handle)
{
    std::lock_guard lock(mutex_);
    const Snapshot* cur = current_.load(std::memory_order_acquire);
    if (!cur) return false;
    auto* next = new Snapshot(*cur);
    const auto before = next->size();
    next->erase(std::remove_if(next->begin(), next->end(), [&](const Entry& e) { return e.handle == handle; }), next->end());
    // An unknown handle publishes nothing, so there is no wait for readers.
    if (next->size() == before) {
        delete next;
        return false;
    }
    publish(next);
    return true;
}

void EffectChain::clear()
{
    std::lock_guard lock(mutex_);
    publish(new Snapshot());
}

void EffectChain::prepareAll(int sampleRate, int channels)
{
    // Snapshots share the effects themselves, and this lock does not hold off process().
    std::lock_guard lock(mutex_);
    if (const Snapshot* cur = current_.load(std::memory_order_acquire))
        for (const Entry& e : *cur) e.effect->prepare(sampleRate, channels);
}

std::vector<EffectChain::Entry> EffectChain::entries() const
{
    std::lock_guard lock(mutex_);
    const Snapshot* cur = current_.load(std::memory_order_acquire);
    // The copy shares ownership, so its effects outlive a later remove().
    return cur ? *cur : Snapshot();
}

void EffectChain::process(float* interleaved, int frames, int channels) noexcept
{
    const Snapshot* cur = current_.load(std::memory_order_seq_cst);
    if (!cur) return;
    for (const Entry& e : *cur) e.effect->process(interleaved, frames, channels);
}

void EffectChain::reset() noexcept
{
    const Snapshot* cur = current_.load(std::memory_order_seq_cst);
    if (!cur) return;
    for (const Entry& e : *cur) e.effect->reset();
}

} // namespace kv::audio

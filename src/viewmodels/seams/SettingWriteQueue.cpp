/*
 * Callers put entries into a deque under one mutex, and a single worker thread takes them from the
 * front and saves them. The wake condition tells the worker of new entries or of the stop; the
 * idle condition tells Drain that the work is done.
 */
#include "viewmodels/seams/SettingWriteQueue.h"

#include "viewmodels/seams/SettingsStore.h"

#include <algorithm>

namespace kv {

SettingWriteQueue::~SettingWriteQueue()
{
    Drain();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void SettingWriteQueue::Enqueue(ISettingsStore& store, const std::string& key, const std::string& value)
{
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&](const Entry& e) { return e.store == &store && e.key == key; });
        if (it != pending_.end())
            it->value = value;
        else
            pending_.push_back({&store, key, value});
        // The thread starts with the first write, so an unused queue never creates one.
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

void SettingWriteQueue::Drain()
{
    std::unique_lock lock(mutex_);
    // An empty deque is not enough: the entry being saved has already left it, and only writing_
    // still shows it.
    idle_.wait(lock, [this] { return pending_.empty() && !writing_; });
}

void SettingWriteQueue::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) return; // stopping with nothing left
        Entry entry = std::move(pending_.front());
        pending_.pop_front();
        writing_ = true;
        // Saving without the lock lets Enqueue return while the store is busy. The same key queued
        // meanwhile becomes a new entry and is written afterwards.
        lock.unlock();
        // A failing store reports on its own; the value stays in force in memory either way, and
        // the writes after it still go out.
        try {
            entry.store->SaveSetting(entry.key, entry.value);
        } catch (...) {
        }
        lock.lock();
        writing_ = false;
        if (pending_.empty()) idle_.notify_all();
    }
}

SettingWriteQueue& SettingWrites()
{
    static SettingWriteQueue queue;
    return queue;
}

} // namespace kv

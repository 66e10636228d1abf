#pragma once
// Settings writes that must not hold up the UI thread (a fader saves on every step of a drag).
// One worker writes them in the order their keys were first queued; a key queued again before it
// was written keeps its place and only its newest value is written. Drain waits until every queued
// write has reached its store.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace kv {

class ISettingsStore;

class SettingWriteQueue {
public:
    SettingWriteQueue() = default;
    // Drains, then stops the worker.
    ~SettingWriteQueue();
    SettingWriteQueue(const SettingWriteQueue&) = delete;
    SettingWriteQueue& operator=(const SettingWriteQueue&) = delete;

    // Returns at once. The store must outlive the write (Drain before it goes).
    void Enqueue(ISettingsStore& store, const std::string& key, const std::string& value);
    // Waits until nothing is queued and the worker is idle.
    void Drain();

private:
    struct Entry {
        ISettingsStore* store;
        std::string key;
        std::string value;
    };

    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Entry> pending_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

// The process-wide queue; the program drains it before it ends.
SettingWriteQueue& SettingWrites();

} // namespace kv

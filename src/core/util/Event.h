#pragma once
// A list of handlers that any thread may raise. After Unsubscribe returns, that handler is neither
// running on another thread nor called again; so handlers must not wait on a thread that unsubscribes.
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kv {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Returns an id for Unsubscribe.
    int Subscribe(Handler handler)
    {
        auto entry = std::make_shared<Entry>();
        entry->handler = std::move(handler);
        std::lock_guard lock(mutex_);
        entry->id = nextId_++;
        entries_.push_back(entry);
        return entry->id;
    }

    void Unsubscribe(int id)
    {
        std::shared_ptr<Entry> entry;
        {
            std::lock_guard lock(mutex_);
            auto it = std::find_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e->id == id; });
            if (it == entries_.end()) return;
            entry = *it;
            entries_.erase(it);
        }
        entry->removed = true;
        // Wait out a call in progress on another thread; a handler may unsubscribe itself.
        std::lock_guard wait(entry->running);
    }

    // Calls every handler in subscription order on the calling thread.
    void Raise(Args... args) const
    {
        std::vector<std::shared_ptr<Entry>> copy;
        {
            std::lock_guard lock(mutex_);
            copy = entries_;
        }
        for (const auto& entry : copy) {
            std::lock_guard running(entry->running);
            if (!entry->removed) entry->handler(args...);
        }
    }

private:
    struct Entry {
        int id = 0;
        Handler handler;
        std::recursive_mutex running;
        std::atomic<bool> removed{false};
    };

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
};

} // namespace kv

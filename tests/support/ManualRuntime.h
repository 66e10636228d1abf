/*
 * Code under test gets its clock, timers, executor and random source through Runtime(), and the
 * test then drives them by hand. One virtual time, held by the timer factory, feeds both the
 * timers and the clock, so a callback that reads the clock sees the moment it was due. Advancing
 * time doesn't run queued work, and running work doesn't move time, so a test that needs both must
 * alternate them. Timers and callers keep pointers into the runtime object, which must therefore
 * outlive them.
 */
#pragma once
// View-model runtime under test control: virtual time that only moves when the test advances it,
// timers fired in due order, work queued until the test runs it, a scripted random source.
#include "viewmodels/seams/Runtime.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace kvtest {

class ManualRuntime {
public:
    ManualRuntime() = default;
    // Not copyable because the clock points at this object's own timers; a copied clock would go
    // on reading the original's time.
    ManualRuntime(const ManualRuntime&) = delete;
    ManualRuntime& operator=(const ManualRuntime&) = delete;

    // Hands out pointers to the members, so every copy of the result drives the same time, queue
    // and random values.
    kv::ViewModelRuntime Runtime() { return {&clock_, &timers_, &executor_, &random_}; }

    std::chrono::milliseconds Now() const { return timers_.now; }
    void SetTimeOfDay(QTime time) { clock_.timeOfDayBase = time; }
    void SetUtcSecondsOfDay(double seconds) { clock_.utcSecondsBase = seconds; }
    const kv::IClock& ClockSeam() const { return clock_; }

    // Moves virtual time forward, firing every due timer in due order (ties: start order).
    void Advance(std::chrono::milliseconds by) { timers_.AdvanceTo(timers_.now + by); }
    // A single-shot timer drops out of this count once it fires, unless it is started again.
    int ActiveTimerCount() const { return timers_.ActiveCount(); }

    // Runs queued work, including work queued while running.
    int RunQueuedWork() { return executor_.RunAll(); }
    // Runs the queued work newest first, as workers that finish out of order would.
    int RunQueuedWorkNewestFirst() { return executor_.RunAllNewestFirst(); }
    void QueueRandom(std::vector<int> values) { random_.values.insert(random_.values.end(), values.begin(), values.end()); }

private:
    struct Timers;

    struct Clock final : kv::IClock {
        explicit Clock(const Timers* t) : timers(t) {}
        const Timers* timers;
        QTime timeOfDayBase{0, 0, 0};
        double utcSecondsBase = 0.0;
        std::chrono::nanoseconds SteadyNow() const override;
        QTime LocalTimeOfDay() const override;
        double UtcSecondsOfDay() const override;
    };

    struct Timer final : kv::ITimer {
        Timers* owner;
        QPointer<QObject> context;
        std::function<void()> callback;
        std::chrono::milliseconds interval{0};
        std::chrono::milliseconds due{0};
        long long startOrder = 0;
        bool singleShot = false;
        bool active = false;

        Timer(Timers* o, QObject* ctx, std::function<void()> cb) : owner(o), context(ctx), callback(std::move(cb)) {}
        ~Timer() override { owner->Forget(this); }
        // Leaves a deadline already set alone; the new interval counts from the next Start or the
        // next re-arming.
        void SetInterval(std::chrono::milliseconds i) override { interval = i; }
        std::chrono::milliseconds Interval() const override { return interval; }
        void SetSingleShot(bool s) override { singleShot = s; }
        // Starting a running timer again pushes its deadline to a full interval from now and puts
        // it behind others due at the same moment.
        void Start() override
        {
            active = true;
            due = owner->now + interval;
            startOrder = owner->nextOrder++;
        }
        void Stop() override { active = false; }
        bool IsActive() const override { return active; }
    };

    struct Timers final : kv::ITimerFactory {
        std::chrono::milliseconds now{0};
        long long nextOrder = 0;
        // Not owned: the caller holds each timer, whose destructor takes it off this list.
        std::vector<Timer*> timers;

        std::unique_ptr<kv::ITimer> CreateTimer(QObject* context, std::function<void()> onTimeout) override
        {
            auto timer = std::make_unique<Timer>(this, context, std::move(onTimeout));
            timers.push_back(timer.get());
            return timer;
        }
        void Forget(Timer* t) { std::erase(timers, t); }
        int ActiveCount() const
        {
            return static_cast<int>(std::count_if(timers.begin(), timers.end(), [](Timer* t) { return t->active; }));
        }
        void AdvanceTo(std::chrono::milliseconds target)
        {
            // Searches afresh after each callback, since a callback may start, stop or destroy
            // timers. With a repeating 40 ms timer started at 0, advancing to 100 fires it at 40
            // and 80, then leaves the time at 100 and the next deadline at 120.
            for (;;) {
                Timer* next = nullptr;
                for (Timer* t : timers) {
                    if (!t->active || t->due > target) continue;
                    if (!next || t->due < next->due || (t->due == next->due && t->startOrder < next->startOrder)) next = t;
                }
                if (!next) break;
                now = next->due;
                // The timer is disarmed or re-armed before its callback runs, so a Start or Stop
                // made inside the callback has the last word.
                if (next->singleShot) {
                    next->active = false;
                } else {
                    // A zero interval would never let time move on.
                    next->due += std::max(next->interval, std::chrono::milliseconds(1));
                    next->startOrder = nextOrder++;
                }
                // The callback is skipped when the context object has been destroyed, or was null
                // from the start; the timer's state has moved on all the same.
                if (next->context) next->callback();
            }
            now = target;
        }
    };

    struct Executor final : kv::IExecutor {
        std::deque<std::function<void()>> queue;
        void Run(std::function<void()> work) override { queue.push_back(std::move(work)); }
        int RunAll()
        {
            int n = 0;
            while (!queue.empty()) {
                // Taken off the queue before it runs, because the work may itself append to the
                // queue.
                auto work = std::move(queue.front());
                queue.pop_front();
                work();
                ++n;
            }
            return n;
        }
        int RunAllNewestFirst()
        {
            std::deque<std::function<void()>> batch;
            // Only the work present now is reversed; what it queues runs afterwards in normal
            // order. With A, B and C queued and C queueing D, the order is C, B, A, D and the
            // result is 4.
            batch.swap(queue);
            int n = 0;
            while (!batch.empty()) {
                auto work = std::move(batch.back());
                batch.pop_back();
                work();
                ++n;
            }
            return n + RunAll();
        }
    };

    struct Random final : kv::IRandom {
        std::deque<int> values;
        int Next(int maxExclusive) override
        {
            // A bound of zero or less gives 0 and uses up no scripted value.
            if (maxExclusive <= 0) return 0;
            int v = values.empty() ? 0 : values.front();
            if (!values.empty()) values.pop_front();
            // Folds any scripted value into 0 to maxExclusive - 1, negative ones included: with a
            // bound of 6, 14 gives 2 and -1 gives 5. An exhausted script gives 0.
            return ((v % maxExclusive) + maxExclusive) % maxExclusive;
        }
    };

    Timers timers_;
    Clock clock_{&timers_};
    Executor executor_;
    Random random_;
};

// The clock's readings are defined down here because they need the full Timers type, which is only
// declared where Clock is.
inline std::chrono::nanoseconds ManualRuntime::Clock::SteadyNow() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(timers->now);
}

inline QTime ManualRuntime::Clock::LocalTimeOfDay() const
{
    // The remainder keeps the milliseconds within one day, so they fit an int, and QTime wraps at
    // midnight: a base of 23:59:59 plus 2000 ms reads 00:00:01.
    return timeOfDayBase.addMSecs(static_cast<int>(timers->now.count() % (24LL * 3600 * 1000)));
}

inline double ManualRuntime::Clock::UtcSecondsOfDay() const
{
    // The base counts as the reading at virtual time zero, so 86399 set there reads 1 after two
    // seconds.
    const double seconds = utcSecondsBase + static_cast<double>(timers->now.count()) / 1000.0;
    return std::fmod(seconds, 24.0 * 3600.0);
}

// A clock that stands still until the test moves it; for painted controls, which read the clock of
// their services at every frame.
struct FixedClock final : kv::IClock {
    // The three readings are independent: moving one leaves the others where they were.
    std::chrono::nanoseconds steady{0};
    QTime localTime{0, 0, 0};
    double utcSeconds = 0.0;
    std::chrono::nanoseconds SteadyNow() const override { return steady; }
    QTime LocalTimeOfDay() const override { return localTime; }
    double UtcSecondsOfDay() const override { return utcSeconds; }
};

} // namespace kvtest

#pragma once
// What the view models need of time and threads, behind interfaces so that tests can run
// them under a manual clock with timers fired in order and no sleeps.
#include <QObject>
#include <QTime>

#include <chrono>
#include <functional>
#include <memory>

namespace kv {

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic time for stopwatches; its origin means nothing.
    virtual std::chrono::nanoseconds SteadyNow() const = 0;
    // Wall-clock time of day in the local time zone.
    virtual QTime LocalTimeOfDay() const = 0;
    // Seconds since midnight UTC, with their fraction; animations keyed to the wall clock use it.
    virtual double UtcSecondsOfDay() const = 0;
};

class ITimer {
public:
    virtual ~ITimer() = default;
    virtual void SetInterval(std::chrono::milliseconds interval) = 0;
    virtual std::chrono::milliseconds Interval() const = 0;
    virtual void SetSingleShot(bool singleShot) = 0;
    // Starting a running timer restarts its interval.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

class ITimerFactory {
public:
    virtual ~ITimerFactory() = default;
    // A stopped, repeating timer. Its callback runs on the context's thread and never after
    // the context object or the timer is destroyed.
    virtual std::unique_ptr<ITimer> CreateTimer(QObject* context, std::function<void()> onTimeout) = 0;
};

// Work that must not run on the UI thread (copies, analysis).
class IExecutor {
public:
    virtual ~IExecutor() = default;
    virtual void Run(std::function<void()> work) = 0;
};

class IRandom {
public:
    virtual ~IRandom() = default;
    // Uniform in [0, maxExclusive); 0 when maxExclusive <= 0.
    virtual int Next(int maxExclusive) = 0;
};

// The seams a view model is built with; none of the pointers is null.
struct ViewModelRuntime {
    IClock* Clock = nullptr;
    ITimerFactory* Timers = nullptr;
    IExecutor* Executor = nullptr;
    IRandom* Random = nullptr;

    // Real time, Qt timers on the calling thread, Qt's global thread pool, a seeded engine.
    static ViewModelRuntime System();
};

// Runs fn on the context object's thread through its event queue; nothing runs if the
// context is destroyed first.
void PostToThreadOf(QObject* context, std::function<void()> fn);

// Runs fn on the application object's thread (the UI thread) through its event queue. Safe to
// call from any thread, also while objects that fn refers to through QPointer are being destroyed.
void PostToApplicationThread(std::function<void()> fn);

} // namespace kv

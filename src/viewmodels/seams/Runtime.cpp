/*
 * Backs the runtime interfaces with the standard clock, Qt's timers and thread pool, and a random
 * engine. System hands out pointers to one shared set of these objects. The two post functions put
 * work on the event queue of an object's thread, which needs a running event loop there to be
 * carried out.
 */
#include "viewmodels/seams/Runtime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QThreadPool>
#include <QTimer>

#include <mutex>
#include <random>

namespace kv {

namespace {

class SystemClock final : public IClock {
public:
    std::chrono::nanoseconds SteadyNow() const override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
    QTime LocalTimeOfDay() const override { return QTime::currentTime(); }
    double UtcSecondsOfDay() const override
    {
        // Whole milliseconds are divided by 1000.0 to keep the fraction: 01:00:00.250 gives
        // 3600.25.
        const QTime t = QDateTime::currentDateTimeUtc().time();
        return t.msecsSinceStartOfDay() / 1000.0;
    }
};

class QtTimer final : public ITimer {
public:
    QtTimer(QObject* context, std::function<void()> onTimeout)
    {
        // Qt's default coarse timers may be off by about five percent of the interval; precise
        // ones aim at the millisecond.
        timer_.setTimerType(Qt::PreciseTimer);
        // With context as the receiver, the callback runs on its thread and the connection ends
        // with it.
        QObject::connect(&timer_, &QTimer::timeout, context, std::move(onTimeout));
    }
    void SetInterval(std::chrono::milliseconds interval) override { timer_.setInterval(interval); }
    std::chrono::milliseconds Interval() const override { return timer_.intervalAsDuration(); }
    void SetSingleShot(bool singleShot) override { timer_.setSingleShot(singleShot); }
    void Start() override { timer_.start(); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

class QtTimerFactory final : public ITimerFactory {
public:
    std::unique_ptr<ITimer> CreateTimer(QObject* context, std::function<void()> onTimeout) override
    {
        return std::make_unique<QtTimer>(context, std::move(onTimeout));
    }
};

class ThreadPoolExecutor final : public IExecutor {
public:
    void Run(std::function<void()> work) override { QThreadPool::globalInstance()->start(std::move(work)); }
};

class SeededRandom final : public IRandom {
public:
    int Next(int maxExclusive) override
    {
        // Has to come first, since a distribution whose upper bound lies below its lower one is
        // undefined.
        if (maxExclusive <= 0) return 0;
        std::lock_guard lock(mutex_);
        // The distribution includes both ends, hence the minus one: 6 draws from 0 to 5. Each draw
        // changes the engine, so callers on several threads take turns under the mutex.
        return std::uniform_int_distribution<int>(0, maxExclusive - 1)(engine_);
    }

private:
    std::mutex mutex_;
    std::mt19937 engine_{std::random_device{}()};
};

} // namespace

ViewModelRuntime ViewModelRuntime::System()
{
    // Created on the first call and kept until the program exits, so the returned pointers stay
    // valid and the caller owns none of them.
    static SystemClock clock;
    static QtTimerFactory timers;
    static ThreadPoolExecutor executor;
    static SeededRandom random;
    return {&clock, &timers, &executor, &random};
}

void PostToThreadOf(QObject* context, std::function<void()> fn)
{
    // Queued even when the caller is already on that thread, so fn does not run inside this call.
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

void PostToApplicationThread(std::function<void()> fn)
{
    // Without an application object there is no queue to post to, and fn is dropped.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

} // namespace kv

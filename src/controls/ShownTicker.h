#pragma once
// A UI-thread timer that runs only while its item is shown in a window and has something to move, so a
// hidden control or one at rest costs nothing. The item forwards its scene and visibility changes; the
// timer runs while the item is in a window, visible and awake (running `onStart` first each time it
// starts). A tick that finds nothing left to move calls Rest(); whatever may set it moving again calls
// Wake(). A new ticker is awake. UI thread only.
#include <QQuickItem>
#include <QTimer>

#include <functional>
#include <memory>

namespace kv {

class ShownTicker {
public:
    ShownTicker(QQuickItem* item, int intervalMs, std::function<void()> onTick, std::function<void()> onStart = {},
                Qt::TimerType type = Qt::CoarseTimer)
        : item_(item), intervalMs_(intervalMs), type_(type), onTick_(std::move(onTick)), onStart_(std::move(onStart))
    {
    }

    // Call from the item's itemChange.
    void ItemChanged(QQuickItem::ItemChange change, const QQuickItem::ItemChangeData& data)
    {
        if (change == QQuickItem::ItemSceneChange) Update(data.window);
        else if (change == QQuickItem::ItemVisibleHasChanged) Update(item_->window());
    }

    // Something may move again: the timer runs as soon as the item is shown.
    void Wake()
    {
        if (awake_) return;
        awake_ = true;
        Update(item_->window());
    }
    // Nothing moves until the next Wake(); safe to call from the tick itself.
    void Rest()
    {
        awake_ = false;
        if (timer_) timer_->stop();
    }
    bool IsAwake() const { return awake_; }

    // The running timer's interval, 0 while it does not run.
    int Interval() const { return IsRunning() ? timer_->interval() : 0; }
    bool IsRunning() const { return timer_ && timer_->isActive(); }
    // The timer, present while the item is shown in a window (running only while awake); else null.
    const QTimer* Timer() const { return timer_.get(); }

private:
    void Update(QQuickWindow* window)
    {
        const bool shown = window && item_->isVisible();
        if (!shown) {
            timer_.reset();
            return;
        }
        if (!timer_) {
            timer_ = std::make_unique<QTimer>();
            timer_->setTimerType(type_);
            timer_->setInterval(intervalMs_);
            QObject::connect(timer_.get(), &QTimer::timeout, item_, [this] { onTick_(); });
        }
        if (awake_ && !timer_->isActive()) {
            if (onStart_) onStart_();
            timer_->start();
        }
    }

    QQuickItem* item_;
    int intervalMs_;
    Qt::TimerType type_;
    std::function<void()> onTick_;
    std::function<void()> onStart_;
    std::unique_ptr<QTimer> timer_;
    bool awake_ = true;
};

} // namespace kv

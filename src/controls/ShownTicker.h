#pragma once
// A UI-thread timer that runs only while its item is shown in a window, so a hidden control costs nothing.
// The item forwards its scene and visibility changes; the timer is made when the item is in a window and
// visible (running `onStart` first) and dropped when it leaves the window or hides. UI thread only.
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

    // The running timer's interval, 0 while there is none.
    int Interval() const { return timer_ ? timer_->interval() : 0; }
    // The running timer, null while there is none.
    const QTimer* Timer() const { return timer_.get(); }

private:
    void Update(QQuickWindow* window)
    {
        const bool wanted = window && item_->isVisible();
        if (wanted == static_cast<bool>(timer_)) return;
        if (!wanted) {
            timer_.reset();
            return;
        }
        if (onStart_) onStart_();
        timer_ = std::make_unique<QTimer>();
        timer_->setTimerType(type_);
        timer_->setInterval(intervalMs_);
        QObject::connect(timer_.get(), &QTimer::timeout, item_, [this] { onTick_(); });
        timer_->start();
    }

    QQuickItem* item_;
    int intervalMs_;
    Qt::TimerType type_;
    std::function<void()> onTick_;
    std::function<void()> onStart_;
    std::unique_ptr<QTimer> timer_;
};

} // namespace kv

#include "controls/WholeFramePainting.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace kv::paint {

void PaintWholeFrame(const std::function<void()>& draw)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        draw();
        return;
    }
    QSemaphore done;
    // Only a thread that is free at once: a frame never queues behind background work.
    if (!pool->tryStart([&] {
            draw();
            done.release();
        })) {
        draw();
        return;
    }
    done.acquire();
}

} // namespace kv::paint

#include "controls/WholeFramePainting.h"

#include <QPaintEngine>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace kv::paint {

void PaintWholeFrame(QPainter& painter, const std::function<void()>& draw)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || pool->contains(QThread::currentThread())) {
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

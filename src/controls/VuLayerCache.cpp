/*
 * Keeps painted layers as images in one hash shared by all painting threads and lays them onto the
 * target. The callback runs on a miss, or directly when a stored image would not fit the painter.
 * The caller's key must tell apart whatever the picture depends on besides size and pixel ratio,
 * margin included.
 */
#include "controls/VuLayerCache.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QImage>
#include <QPaintDevice>

#include <cmath>

namespace kv::vu {

namespace {

constexpr int kMaxEntries = 64;

// Windows of the threaded render loop paint on their own render threads.
QMutex& CacheLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, QImage>& Cache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

bool IsWholePixelShift(const QTransform& t)
{
    // A fractional shift, scaling or rotation would resample the stored pixels and blur them.
    return t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy());
}

} // namespace

void DrawCachedLayer(QPainter& painter, const QString& key, QSizeF size, int margin, const std::function<void(QPainter&)>& draw)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (!IsWholePixelShift(painter.worldTransform()) || !(size.width() > 0) || !(size.height() > 0) || ratio <= 0) {
        draw(painter);
        return;
    }
    const QString fullKey = key + QStringLiteral("|%1x%2@%3").arg(size.width()).arg(size.height()).arg(ratio);
    QImage image;
    {
        QMutexLocker locker(&CacheLock());
        // The copy shares its pixels by reference count, so it outlives a clear by another thread.
        image = Cache().value(fullKey);
    }
    if (image.isNull()) {
        // Rounded up to keep a fractional edge: width 100, margin 4, ratio 1.5 gives 162 pixels.
        const QSize pixels(static_cast<int>(std::ceil((size.width() + 2 * margin) * ratio)),
                           static_cast<int>(std::ceil((size.height() + 2 * margin) * ratio)));
        QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        {
            QPainter layerPainter(&layer);
            layerPainter.translate(margin, margin);
            draw(layerPainter);
        }
        // Two threads may miss the same key and both draw; the later insert replaces the earlier.
        QMutexLocker locker(&CacheLock());
        if (Cache().size() >= kMaxEntries) Cache().clear();
        Cache().insert(fullKey, layer);
        image = layer;
    }
    painter.drawImage(QPointF(-margin, -margin), image);
}

} // namespace kv::vu

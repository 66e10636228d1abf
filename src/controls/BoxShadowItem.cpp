/*
 * Paints a rounded box with CSS-like outer and inset shadows. Setters store the look and ask for a
 * repaint; paint() then takes two image layers from Cached(), which renders them only when the
 * item's own copy and the shared store both lack them. Render() blurs a mask for each shadow,
 * colours it into the outer or inset layer and finally cuts both layers along the box. The item's
 * size includes a margin of extent_ on each side, so the box itself is smaller than the item. A
 * change of shadows can crossfade from the old layers to the new.
 */
#include "controls/BoxShadowItem.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace kv {

namespace {

// One pass of a running-sum box blur over the alpha bytes of rows (or columns).
void BoxBlurLine(uchar* data, int count, int stride, int r, std::vector<int>& tmp)
{
    // A radius of zero leaves the line as it is.
    if (r <= 0 || count <= 0) return;
    tmp.resize(size_t(count));
    // The line is copied first because results are written in place, and the running sum still
    // needs the original values it drops.
    for (int i = 0; i < count; ++i) tmp[size_t(i)] = data[i * stride];
    // Pixels beyond the ends count as 0 but the divisor stays the full window, so shapes fade
    // towards the border. With r = 1 the bytes 0, 255, 0 become 85, 85, 85.
    const int window = 2 * r + 1;
    int sum = 0;
    for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < count) ? tmp[size_t(i)] : 0;
    for (int i = 0; i < count; ++i) {
        data[i * stride] = uchar((sum + window / 2) / window);
        const int add = i + r + 1, drop = i - r;
        if (add < count) sum += tmp[size_t(add)];
        if (drop >= 0) sum -= tmp[size_t(drop)];
    }
}

// Three box passes each way approximate a Gaussian of the shadow's blur (sigma = blur / 2).
void BlurAlpha(QImage& alpha, qreal blur)
{
    const double sigma = blur / 2;
    // A blur below 1 leaves the edge sharp.
    if (sigma < 0.5) return;
    // Chosen so that three boxes of width 2r + 1 together have the variance sigma squared. A blur
    // of 10 gives sigma 5, and (sqrt(101) - 1) / 2 = 4.52 rounds to r = 5.
    const int r = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    std::vector<int> tmp;
    const int w = alpha.width(), h = alpha.height(), stride = int(alpha.bytesPerLine());
    uchar* bits = alpha.bits();
    for (int pass = 0; pass < 3; ++pass) {
        // Neighbours in a row are one byte apart and those in a column a whole scan line, which
        // may be longer than w because of padding.
        for (int y = 0; y < h; ++y) BoxBlurLine(bits + y * stride, w, 1, r, tmp);
        for (int x = 0; x < w; ++x) BoxBlurLine(bits + x, h, stride, r, tmp);
    }
}

QPainterPath RoundedBox(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    // A rectangle without area gives an empty path. For an inset shadow whose spread has closed
    // the hole, this leaves the mask full.
    if (rect.width() > 0 && rect.height() > 0) path.addRoundedRect(rect, r, r);
    return path;
}

// Adds one shadow to the layer: its colour through a blurred mask. An outer shadow's mask is its shape; an
// inset shadow's mask is everything but its hole.
void PaintShadow(QImage& layer, const QPainterPath& path, bool inset, const kv::BoxShadow& s)
{
    QImage mask(layer.size(), QImage::Format_Alpha8);
    mask.fill(inset ? 255 : 0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        if (inset) p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillPath(path, Qt::black);
    }
    BlurAlpha(mask, s.Blur);
    // Source-over of the colour through the mask, straight into the premultiplied layer.
    const QRgb premultiplied = qPremultiply(s.Color);
    // Premultiplied once here, so that each pixel only scales by its mask. At alpha 128 and mask
    // 128, sa is 64 and 191 / 255 of the earlier shadows remains.
    const uint cr = qRed(premultiplied), cg = qGreen(premultiplied), cb = qBlue(premultiplied), ca = qAlpha(premultiplied);
    for (int y = 0; y < layer.height(); ++y) {
        const uchar* m = mask.constScanLine(y);
        auto* d = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const uint k = m[x];
            if (k == 0) continue;
            const uint sa = ca * k / 255, keep = 255 - sa;
            const QRgb t = d[x];
            d[x] = qRgba(int(cr * k / 255 + qRed(t) * keep / 255), int(cg * k / 255 + qGreen(t) * keep / 255),
                         int(cb * k / 255 + qBlue(t) * keep / 255), int(sa + qAlpha(t) * keep / 255));
        }
    }
}

// Keeps a layer only outside (outer shadows) or only inside (inset shadows) the box.
void KeepAround(QImage& layer, const QPainterPath& box, bool inside)
{
    // A layer stays null when no shadow of its kind exists.
    if (layer.isNull()) return;
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    if (inside) {
        // DestinationIn clears only where something is drawn, so filling the path directly would
        // leave the pixels outside it. Drawing a mask of the full size reaches them all.
        QImage keep(layer.size(), QImage::Format_Alpha8);
        keep.fill(0);
        {
            QPainter k(&keep);
            k.setRenderHint(QPainter::Antialiasing);
            k.fillPath(box, Qt::black);
        }
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, keep);
    } else {
        // The shadow is removed beneath the box, so a translucent fill doesn't show it through.
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.fillPath(box, Qt::black);
    }
}

} // namespace

BoxShadowItem::BoxShadowItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    glide_.setStartValue(0.0);
    glide_.setEndValue(1.0);
    connect(&glide_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&glide_, &QVariantAnimation::finished, this, [this] {
        // The old layers are needed only while the glide runs.
        previous_ = {};
        update();
    });
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

// The margin that outer shadows need on each side; inset ones need none. An offset of (0, 4), blur
// 12 and spread 2 give 18. A negative spread doesn't reduce it.
qreal BoxShadowItem::Extent(const QList<kv::BoxShadow>& shadows)
{
    qreal e = 0;
    for (const auto& s : shadows)
        if (!s.IsInset) e = std::max(e, std::max(std::abs(s.OffsetX), std::abs(s.OffsetY)) + s.Blur + std::max(0.0, s.Spread));
    return std::ceil(e);
}

BoxShadowItem::Layers BoxShadowItem::Render(QSizeF box, qreal radius, const QList<kv::BoxShadow>& shadows, qreal extent)
{
    Layers layers;
    const QSize size(int(std::ceil(box.width() + 2 * extent)), int(std::ceil(box.height() + 2 * extent)));
    if (size.isEmpty()) return layers;
    const QRectF boxRect(extent, extent, box.width(), box.height());
    const QPainterPath boxPath = RoundedBox(boxRect, radius);
    for (const auto& s : shadows) {
        QImage& layer = s.IsInset ? layers.Inset : layers.Outer;
        if (layer.isNull()) {
            layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
        }
        if (!s.IsInset) {
            // Spread enlarges an outer shape and its corners, whereas below it shrinks the hole of
            // an inset shadow, which makes that shadow thicker.
            const QRectF shape = boxRect.translated(s.OffsetX, s.OffsetY).adjusted(-s.Spread, -s.Spread, s.Spread, s.Spread);
            PaintShadow(layer, RoundedBox(shape, radius + std::max(0.0, s.Spread)), false, s);
        } else {
            const QRectF hole = boxRect.translated(s.OffsetX, s.OffsetY).adjusted(s.Spread, s.Spread, -s.Spread, -s.Spread);
            PaintShadow(layer, RoundedBox(hole, std::max(0.0, radius - s.Spread)), true, s);
        }
    }
    KeepAround(layers.Outer, boxPath, false);
    KeepAround(layers.Inset, boxPath, true);
    return layers;
}

void BoxShadowItem::setShadows(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    const auto parsed = ParseBoxShadows(text);
    // Unreadable text warns and then counts as no shadows; blank text does so silently.
    if (!parsed && !text.trimmed().isEmpty()) qWarning("BoxShadow: cannot read the shadows \"%s\"", qPrintable(text));
    QList<kv::BoxShadow> list = parsed.value_or(QList<kv::BoxShadow>());
    // Without a painted picture there is nothing to fade from. The layers are saved before the
    // list changes, since the next paint overwrites them.
    if (duration_ > 0 && cacheValid_ && isVisible()) {
        previous_ = layers_;
        glide_.stop();
        glide_.setDuration(duration_);
        glide_.start();
    }
    list_ = std::move(list);
    extent_ = Extent(list_);
    emit shadowsChanged();
    update();
}

void BoxShadowItem::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, radius_)) return;
    radius_ = radius;
    emit lookChanged();
    update();
}

void BoxShadowItem::setColor(const QColor& color)
{
    if (color == color_) return;
    color_ = color;
    emit lookChanged();
    update();
}

void BoxShadowItem::setBorderColor(const QColor& color)
{
    if (color == borderColor_) return;
    borderColor_ = color;
    emit lookChanged();
    update();
}

void BoxShadowItem::setBorderWidth(qreal width)
{
    if (qFuzzyCompare(width, borderWidth_)) return;
    borderWidth_ = width;
    emit lookChanged();
    update();
}

// Takes effect at the next change of shadows; a glide already running keeps its duration.
void BoxShadowItem::setTransitionDuration(int ms)
{
    if (ms == duration_) return;
    duration_ = ms;
    emit lookChanged();
}

namespace {

// Layers shared by every box of one size, radius and list: a page of cells renders each look once.
// Windows may paint on their own render threads.
struct SharedLayers {
    std::mutex Lock;
    QHash<QString, BoxShadowItem::Layers> Entries;
};

SharedLayers& Shared()
{
    static SharedLayers shared;
    return shared;
}

} // namespace

const BoxShadowItem::Layers& BoxShadowItem::Cached()
{
    const QSize sz = size().toSize();
    if (!cacheValid_ || sz != cachedSize_ || radius_ != cachedRadius_ || list_ != cachedList_) {
        const QSizeF box(std::max(0.0, width() - 2 * extent_), std::max(0.0, height() - 2 * extent_));
        // The text stands for both the list and the extent, which are derived from it.
        const QString key = QStringLiteral("%1x%2 %3 %4").arg(sz.width()).arg(sz.height()).arg(radius_).arg(text_);
        SharedLayers& shared = Shared();
        std::unique_lock lock(shared.Lock);
        if (auto it = shared.Entries.constFind(key); it != shared.Entries.cend()) {
            layers_ = *it;
        } else {
            // Rendering happens outside the lock so that other windows needn't wait. Two threads
            // may then render the same look, and the later insert simply replaces an equal entry.
            lock.unlock();
            layers_ = Render(box, radius_, list_, extent_);
            lock.lock();
            // A bound on what the sizes of a resized window leave behind.
            if (shared.Entries.size() >= 256) shared.Entries.clear();
            shared.Entries.insert(key, layers_);
        }
        cachedSize_ = sz;
        cachedRadius_ = radius_;
        cachedList_ = list_;
        cacheValid_ = true;
    }
    return layers_;
}

void BoxShadowItem::paint(QPainter* painter)
{
    const Layers& now = Cached();
    const bool gliding = glide_.state() == QAbstractAnimation::Running;
    const qreal t = gliding ? glide_.currentValue().toReal() : 1.0;
    auto layer = [&](const QImage& current, const QImage& before) {
        // At t = 0.25 the old layer is drawn at 0.75 and the new one at 0.25.
        if (gliding && !before.isNull()) {
            painter->setOpacity(1 - t);
            painter->drawImage(0, 0, before);
        }
        if (!current.isNull()) {
            painter->setOpacity(t);
            painter->drawImage(0, 0, current);
        }
        // Restored so that the fill and border aren't faded.
        painter->setOpacity(1);
    };
    layer(now.Outer, previous_.Outer);
    const QRectF box(extent_, extent_, std::max(0.0, width() - 2 * extent_), std::max(0.0, height() - 2 * extent_));
    if (color_.alpha() > 0 || (borderWidth_ > 0 && borderColor_.alpha() > 0)) {
        painter->setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = RoundedBox(box, radius_);
        if (color_.alpha() > 0) painter->fillPath(path, color_);
        if (borderWidth_ > 0 && borderColor_.alpha() > 0) {
            const qreal half = borderWidth_ / 2;
            painter->setPen(QPen(borderColor_, borderWidth_));
            painter->setBrush(Qt::NoBrush);
            // The pen is centred on its path, so moving the path in by half the width keeps the
            // border inside the box: a width of 2 turns radius 8 into 7.
            painter->drawPath(RoundedBox(box.adjusted(half, half, -half, -half), std::max(0.0, radius_ - half)));
        }
    }
    // Drawn last, because the fill would otherwise hide it.
    layer(now.Inset, previous_.Inset);
}

} // namespace kv

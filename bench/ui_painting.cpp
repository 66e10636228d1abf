// layer: app
// Painting cost of the shared painted items: a cell-sized box with two shadow layers, first (blurred and
// cached) and again from the cache, and an 18 x 18 icon read from path data and painted.
#include "controls/BoxShadowItem.h"
#include "controls/IconPath.h"
#include "core/icons/IconRepository.h"
#include "PaintingBenchMain.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr const char* kCellShadows = "0 4 12 0 #60000000, inset 0 1 0 0 #30FFFFFF";

std::unique_ptr<kv::BoxShadowItem> CellBox()
{
    auto item = std::make_unique<kv::BoxShadowItem>();
    item->setShadows(QString::fromLatin1(kCellShadows));
    item->setRadius(4);
    item->setColor(QColor(0xFF, 0x33, 0x33));
    item->setBorderColor(QColor(0x44, 0x44, 0x44));
    item->setBorderWidth(1);
    // extent() is read after the shadows are set and is added on both sides: an extent of 10 would
    // give 160 x 80, leaving 140 x 60 between the margins.
    item->setSize(QSizeF(140 + 2 * item->extent(), 60 + 2 * item->extent()));
    return item;
}

// Each iteration paints a new item once, so nothing held by an earlier item can serve it;
// building, clearing and destroying fall in the paused stretches.
void BoxShadowFirstPaint(benchmark::State& state)
{
    QImage target(200, 120, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        auto item = CellBox();
        target.fill(Qt::transparent);
        state.ResumeTiming();
        QPainter painter(&target);
        item->paint(&painter);
        // Ends the painting inside the timed part, before the pixels are handed on and the item is
        // freed.
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
        state.PauseTiming();
        item.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BoxShadowFirstPaint)->Unit(benchmark::kMicrosecond);

void BoxShadowCachedPaint(benchmark::State& state)
{
    QImage target(200, 120, QImage::Format_ARGB32_Premultiplied);
    // One untimed paint comes first; the block ends its painter before the loop opens another,
    // since an image takes one active painter at a time.
    auto item = CellBox();
    {
        QPainter warm(&target);
        item->paint(&warm);
    }
    // The target is not cleared between iterations, so the time holds no fill.
    for (auto _ : state) {
        QPainter painter(&target);
        item->paint(&painter);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BoxShadowCachedPaint)->Unit(benchmark::kMicrosecond);

void IconParseAndPaint(benchmark::State& state)
{
    const std::string_view data = *kv::IconRepository::Find("microphone");
    QImage target(18, 18, QImage::Format_ARGB32_Premultiplied);
    kv::IconPath::State icon;
    icon.FillBrush = QBrush(Qt::white);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        // Parsing and conversion are repeated in each iteration, so the time covers the way from
        // path data to pixels, with the clearing of the target.
        icon.Path = kv::IconPath::ToPainterPath(kv::svg::Parse(data));
        QPainter painter(&target);
        kv::IconPath::Draw(painter, icon, QSizeF(18, 18));
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(IconParseAndPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return kvbench::RunPaintingBenchmarks(argc, argv);
}

// layer: app
// The level-segment converters run for every segment of every level bar whenever a level changes: the
// four LED bars of the dashboard have 120 segments. One iteration converts all 120, as the bindings do:
// the level as a number, the segment parameter as its text ("0,30" to "29,30"). Target: 30 µs.
// Measured twice: the pure functions, and 120 bindings of a QML engine through the singleton, which adds
// what a binding pays to evaluate and cross into C++.
#include "app/ConvertersObject.h"
#include "app/LevelSegment.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/converters/ValueConverters.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>

namespace {

constexpr int kSegments = 30;
constexpr int kBars = 4;

std::array<QVariant, kSegments> Parameters()
{
    std::array<QVariant, kSegments> p;
    for (int i = 0; i < kSegments; ++i) p[static_cast<std::size_t>(i)] = QString::number(i) + QStringLiteral(",30");
    return p;
}

// Levels that move a little from call to call, as a playing meter's do.
float Level(int bar, long iteration) { return 0.05f * static_cast<float>((iteration + bar * 7) % 20); }

void BM_SegmentColours120(benchmark::State& state)
{
    const auto parameters = Parameters();
    long n = 0;
    for (auto _ : state) {
        for (int bar = 0; bar < kBars; ++bar) {
            const QVariant level(Level(bar, n));
            for (const QVariant& p : parameters)
                benchmark::DoNotOptimize(&kv::SegmentBrushValue(kv::LevelSegmentColorConverter(level, p, kv::ThemeVariant::Dark)));
        }
        ++n;
    }
}
BENCHMARK(BM_SegmentColours120)->Unit(benchmark::kMicrosecond);

void BM_PeakSegments120(benchmark::State& state)
{
    const auto parameters = Parameters();
    long n = 0;
    for (auto _ : state) {
        for (int bar = 0; bar < kBars; ++bar) {
            const QVariant level(Level(bar, n));
            for (const QVariant& p : parameters) benchmark::DoNotOptimize(kv::LevelPeakSegmentConverter(level, p));
        }
        ++n;
    }
}
BENCHMARK(BM_PeakSegments120)->Unit(benchmark::kMicrosecond);

// The real thing: 120 bindings in a QML engine, re-evaluated when the four bars' levels change. `call`
// is the binding with LEVEL and PARAM standing for the bar's level and the segment's parameter text.
void QmlBindings120(benchmark::State& state, const QByteArray& call)
{
    static kv::ConvertersObject converters(nullptr, kv::LocalizationService::Instance());
    static const int registered = qmlRegisterSingletonInstance("BenchConverters", 1, 0, "Converters", &converters)
        + qmlRegisterType<kv::LevelSegment>("BenchConverters", 1, 0, "LevelSegment");
    (void)registered;
    QByteArray qml = "import QtQml\nimport BenchConverters\nQtObject {\n"
                     " property real l0: 0; property real l1: 0; property real l2: 0; property real l3: 0\n"
                     " property list<QtObject> segments: [\n";
    for (int bar = 0; bar < kBars; ++bar) {
        for (int i = 0; i < kSegments; ++i) {
            QByteArray binding = call;
            binding.replace("LEVEL", "l" + QByteArray::number(bar)).replace("PARAM", "\"" + QByteArray::number(i) + ",30\"");
            qml += QByteArray(bar + i > 0 ? "," : "") + "  QtObject { property var value: " + binding + " }\n";
        }
    }
    qml += " ]\n}\n";
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(qml, QUrl::fromLocalFile(QStringLiteral("/bench/Bars.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root) return state.SkipWithError(component.errorString().toStdString().c_str());
    static constexpr std::array<const char*, kBars> kLevels{"l0", "l1", "l2", "l3"};
    long n = 0;
    for (auto _ : state) {
        for (int bar = 0; bar < kBars; ++bar)
            root->setProperty(kLevels[static_cast<std::size_t>(bar)], static_cast<double>(Level(bar, n)));
        ++n;
    }
}

void BM_QmlSegmentColours120(benchmark::State& state)
{
    QmlBindings120(state, "Converters.LevelSegmentColorConverter(LEVEL, PARAM, Converters.RequestedThemeVariant)");
}
BENCHMARK(BM_QmlSegmentColours120)->Unit(benchmark::kMicrosecond);

void BM_QmlLevelSegmentElements120(benchmark::State& state)
{
    QmlBindings120(state, "LevelSegment { level: LEVEL; peakLevel: LEVEL; parameter: PARAM; "
                          "variant: Converters.RequestedThemeVariant }");
}
BENCHMARK(BM_QmlLevelSegmentElements120)->Unit(benchmark::kMicrosecond);

void BM_QmlPeakSegments120(benchmark::State& state)
{
    QmlBindings120(state, "Converters.LevelPeakSegmentConverter(LEVEL, PARAM)");
}
BENCHMARK(BM_QmlPeakSegments120)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

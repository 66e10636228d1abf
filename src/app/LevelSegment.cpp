/*
 * Works out the brush and the peak visibility of one level bar segment. Each setter ignores an
 * equal value, stores a new one, emits its own signal and calls Update, which reruns both rules
 * and signals only the outputs that changed.
 */
#include "app/LevelSegment.h"

#include "app/ConvertersObject.h"
#include "viewmodels/converters/ValueConverters.h"

#include <QJSEngine>

namespace kv {

// Computed once here, so that brush_ is filled before any property is set.
LevelSegment::LevelSegment(QObject* parent) : QObject(parent) { Update(); }

void LevelSegment::setLevel(double level)
{
    if (level == level_) return;
    level_ = level;
    emit levelChanged();
    Update();
}

void LevelSegment::setPeakLevel(double level)
{
    if (level == peakLevel_) return;
    peakLevel_ = level;
    emit peakLevelChanged();
    Update();
}

void LevelSegment::setParameter(const QString& parameter)
{
    if (parameter == parameter_) return;
    parameter_ = parameter;
    emit parameterChanged();
    Update();
}

void LevelSegment::setVariant(const QString& variant)
{
    if (variant == variant_) return;
    variant_ = variant;
    emit variantChanged();
    Update();
}

QJSValue LevelSegment::brush() const
{
    // An object made directly in C++ may have no engine; the brush then reads as undefined.
    QJSEngine* engine = qjsEngine(this);
    if (!engine || !brush_) return {};
    return ConvertersObject::SegmentBrushScript(*engine, *brush_);
}

void LevelSegment::Update()
{
    const QVariant parameter(parameter_);
    // The parameter text is parsed once for each rule, because each has its own default segment
    // count.
    const SegmentBrush brush =
        LevelSegmentColorConverter(static_cast<float>(level_), ParseSegmentParameter(parameter, kColorSegmentDefaultCount),
                                   ConvertersObject::VariantFromName(variant_));
    const bool peak =
        LevelPeakSegmentConverter(static_cast<float>(peakLevel_), ParseSegmentParameter(parameter, kPeakSegmentDefaultCount));
    if (brush_ != brush) {
        brush_ = brush;
        emit brushChanged();
    }
    if (peak != peakVisible_) {
        peakVisible_ = peak;
        emit peakVisibleChanged();
    }
}

} // namespace kv

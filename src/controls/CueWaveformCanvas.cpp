/*
 * Draws a waveform with trim shading and a fade envelope over it from one state struct. Each
 * setter compares its input with the value held, updates the state, emits its signal and requests
 * a repaint; path setters keep the text beside the parsed path so that equal text is not parsed
 * again. paint() passes the state and the item's size to DrawCueWaveform, which also works with
 * any other painter and area.
 */
#include "controls/CueWaveformCanvas.h"

#include "controls/WaveformTimeline.h"

#include <QPainter>

#include <algorithm>

namespace kv {

namespace {

const QColor kWaveformFill(0x3B, 0x82, 0xF6);
const QColor kWaveformStroke(0x25, 0x63, 0xEB);
constexpr double kWaveformStrokeWidth = 1;
const QColor kDim(0, 0, 0, 0x66);
const QColor kFadeFill(0xF5, 0x9E, 0x0B, 0x25);
const QColor kEnvelope(0xF5, 0x9E, 0x0B);
constexpr double kEnvelopeWidth = 2.5;

} // namespace

void DrawCueWaveform(QPainter& painter, const CueWaveformState& state, QSizeF area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    if (!state.waveform.isEmpty()) {
        painter.save();
        // The path has a fixed height of 120, so only its position adapts: an area 200 high moves
        // it down by 40, and a lower area moves it up, so that it overhangs equally above and
        // below.
        painter.translate(0, (area.height() - kCueWaveformBoxHeight) / 2);
        painter.setPen(QPen(kWaveformStroke, kWaveformStrokeWidth));
        painter.setBrush(kWaveformFill);
        painter.drawPath(state.waveform);
        painter.restore();
    }

    if (state.customTrim) {
        // Each width is held within the area, so a bar cannot spill over the far edge. The right
        // one is measured from the right: 50 in an area 300 wide covers 250 to 300.
        const double left = std::clamp(state.unselectedLeftWidth, 0.0, area.width());
        const double right = std::clamp(state.unselectedRightWidth, 0.0, area.width());
        if (left > 0) painter.fillRect(QRectF(0, 0, left, area.height()), kDim);
        if (right > 0) painter.fillRect(QRectF(area.width() - right, 0, right, area.height()), kDim);
    }

    // The fill comes before the envelope line, which would otherwise be tinted by it.
    if (!state.envelopeFill.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kFadeFill);
        painter.drawPath(state.envelopeFill);
    }
    if (!state.envelope.isEmpty()) {
        QPen pen(kEnvelope, kEnvelopeWidth);
        // Mitre joins keep the corners of the envelope pointed at this pen width.
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(state.envelope);
    }
    painter.restore();
}

CueWaveformCanvas::CueWaveformCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void CueWaveformCanvas::setWaveformPathData(const QString& data)
{
    if (data == waveformText_) return;
    waveformText_ = data;
    state_.waveform = ParseWaveformPath(data);
    emit waveformPathDataChanged();
    update();
}

void CueWaveformCanvas::setFadeEnvelopePathData(const QString& data)
{
    if (data == envelopeText_) return;
    envelopeText_ = data;
    state_.envelope = ParseWaveformPath(data);
    emit fadeEnvelopePathDataChanged();
    update();
}

void CueWaveformCanvas::setFadeEnvelopeFillData(const QString& data)
{
    if (data == fillText_) return;
    fillText_ = data;
    state_.envelopeFill = ParseWaveformPath(data);
    emit fadeEnvelopeFillDataChanged();
    update();
}

void CueWaveformCanvas::setUnselectedLeftWidth(double width)
{
    if (width == state_.unselectedLeftWidth) return;
    state_.unselectedLeftWidth = width;
    emit unselectedLeftWidthChanged();
    update();
}

void CueWaveformCanvas::setUnselectedRightWidth(double width)
{
    if (width == state_.unselectedRightWidth) return;
    state_.unselectedRightWidth = width;
    emit unselectedRightWidthChanged();
    update();
}

void CueWaveformCanvas::setCustomTrim(bool on)
{
    if (on == state_.customTrim) return;
    state_.customTrim = on;
    emit customTrimChanged();
    update();
}

void CueWaveformCanvas::paint(QPainter* painter) { DrawCueWaveform(*painter, state_, size()); }

} // namespace kv

#pragma once
// The console's 16-band spectrum display: the cue on air's spectrum with falling peak markers, in six
// drawing styles that a press cycles. UI thread only: a 30 ms timer, alive while the item is shown in a
// window and a stream plays or a band still falls, reads 128 FFT magnitudes of the stream through the
// engine facade, steps the bands and redraws when they moved. A failed read, no stream or a stopped show
// count as silence; nothing is reported.
#include "controls/PaintedControl.h"
#include "controls/ShownTicker.h"

#include <QColor>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace kv {

inline constexpr int kSpectrumBandCount = 16;
inline constexpr int kSpectrumBinCount = 128;
inline constexpr int kSpectrumStyleCount = 6;

// First and last FFT bin of each band (bin 0, the constant part, belongs to none).
inline constexpr std::array<int, kSpectrumBandCount> BandStartBins{1, 2, 3, 4, 5, 7, 9, 12, 16, 21, 28, 37, 49, 65, 86, 111};
inline constexpr std::array<int, kSpectrumBandCount> BandEndBins{1, 2, 3, 4, 6, 8, 11, 15, 20, 27, 36, 48, 64, 85, 110, 127};

// Smoothed levels, peak markers and peak hold counters, indexed by band (0 = lowest frequencies).
struct SpectrumBands {
    std::array<float, kSpectrumBandCount> Levels{};
    std::array<float, kSpectrumBandCount> Peaks{};
    std::array<int, kSpectrumBandCount> PeakHoldFrames{};
};

// A band's target level from 128 magnitudes: its loudest bin times the band's gain, within 0..1.
float SpectrumBandTarget(int band, const float* magnitudes);

// One analysis step over 128 magnitudes; null magnitudes are silence. Single precision throughout.
void StepSpectrumBands(SpectrumBands& bands, const float* magnitudes);

// Every level and peak marker is at 0.
bool SpectrumBandsAtRest(const SpectrumBands& bands);
// Whether a step from `before` to `after` changes what the style draws.
bool SpectrumFrameMoves(const SpectrumBands& before, const SpectrumBands& after, int style);

// Everything one frame depends on.
struct SpectrumFrame {
    QSizeF Size;
    int Style = 0;
    bool IsReversed = false;
    std::array<float, kSpectrumBandCount> Levels{};
    std::array<float, kSpectrumBandCount> Peaks{};
    int LocalMillisecond = 0; // millisecond part of the local wall-clock time (sparks style)
};

void DrawSpectrum(QPainter& painter, const SpectrumFrame& frame);

// The hexcone conversion, each channel truncated; hue, saturation and value from 0 to 1. Opaque.
QColor HsvToRgb(double hue, double saturation, double value);

class SpectrumVisualizer : public PaintedControl {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int AudioHandle READ AudioHandle WRITE SetAudioHandle NOTIFY audioHandleChanged)
    Q_PROPERTY(bool IsPlaying READ IsPlaying WRITE SetIsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool IsReversed READ IsReversed WRITE SetIsReversed NOTIFY isReversedChanged)
    Q_PROPERTY(int VisualizerStyle READ VisualizerStyle WRITE SetVisualizerStyle NOTIFY visualizerStyleChanged)

public:
    static constexpr int kTickMs = 30;

    explicit SpectrumVisualizer(QQuickItem* parent = nullptr);
    ~SpectrumVisualizer() override;

    int AudioHandle() const { return audioHandle_; }
    void SetAudioHandle(int handle);
    bool IsPlaying() const { return isPlaying_; }
    void SetIsPlaying(bool playing);
    bool IsReversed() const { return isReversed_; }
    void SetIsReversed(bool reversed);
    int VisualizerStyle() const { return visualizerStyle_; }
    void SetVisualizerStyle(int style);

    // One timer tick: reads the spectrum (only while playing a stream), steps the bands and asks for a
    // redraw when the picture changed. With nothing playing and every band down the tick rests until a
    // stream plays again.
    void UpdateSpectrum();
    // The tick runs (shown in a window and something moves).
    bool IsTicking() const;
    const SpectrumBands& Bands() const { return bands_; }
    // The frame paint() would draw now.
    SpectrumFrame Frame() const;

    // The running tick's interval, 0 while there is none.
    int TimerInterval() const;

    void paint(QPainter* painter) override;

signals:
    void audioHandleChanged();
    void isPlayingChanged();
    void isReversedChanged();
    void visualizerStyleChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int audioHandle_ = 0;
    bool isPlaying_ = false;
    bool isReversed_ = false;
    int visualizerStyle_ = 0;
    SpectrumBands bands_;
    ShownTicker ticker_{this, kTickMs, [this] { UpdateSpectrum(); }};
};

} // namespace kv

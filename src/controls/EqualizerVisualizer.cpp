/*
 * Paints the equalizer display and keeps it moving while its window is visible. A timer tick pulls
 * FFT data from the engine, smooths it and asks for a repaint. The paint then copies the engine's
 * settings and the smoothed spectrum into one input value and passes it to free drawing functions
 * that never touch the item or the engine. Grid, spectrum, filter markers and curve take their
 * coordinates from the same plot rectangle, so they line up. The grid is kept as an image between
 * frames and redrawn only when something it depends on changes.
 */
#include "controls/EqualizerVisualizer.h"

#include "controls/BrushRectangle.h"
#include "controls/WholeFramePainting.h"
#include "core/localisation/LocalizationService.h"
#include "core/util/NumberText.h"
#include "viewmodels/seams/AudioEngineFacade.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// The margins around the plot hold the labels: gains start at x = 5 in the left one, frequencies 6
// px below the plot in the bottom one.
constexpr double kPaddingLeft = 40;
constexpr double kPaddingRight = 20;
constexpr double kPaddingTop = 20;
constexpr double kPaddingBottom = 30;
constexpr double kMaxGainDb = 12;
constexpr double kLowHz = 20;
constexpr double kHighHz = 20000;
// About 43.07 Hz; BinOf divides a frequency by this to find its bin.
constexpr double kHzPerBin = 44100.0 / 1024.0;

// These three are fallbacks for brushes the input leaves unset; the colours after them are used
// whatever brushes are given.
const QColor kDefaultBackground(0x09, 0x0D, 0x16);
const QColor kDefaultGridLine(0x1E, 0x29, 0x3B);
const QColor kDefaultLabel(0x64, 0x74, 0x8B);
const QColor kFilterShade(0xEF, 0x44, 0x44);
const QColor kFilterLine(0xF9, 0x73, 0x16);
const QColor kBypassRed(0xEF, 0x44, 0x44);
const QColor kBypassCurve(0x64, 0x74, 0x8B);
const QColor kBypassNodeFill(0x47, 0x55, 0x69);
const QColor kBypassNodeOutline(0x33, 0x41, 0x55);
const QColor kGlow(0x0E, 0xA5, 0xE9);
const QColor kCurve(0x38, 0xBD, 0xF8);
const QColor kNodeOutline(0x0E, 0xA5, 0xE9);

constexpr double kNodeRadius = 3.5;

// DrawGrid walks the two band label tables with fixed counts of 15 and 10, so their lengths must
// stay in step with those loops.
const char* const k15BandLabels[] = {"25",  "40",   "63",   "100", "160", "250",  "400", "630",
                                     "1k",  "1.6k", "2.5k", "4k",  "6.3k", "10k", "16k"};
const char* const k10BandLabels[] = {"31Hz", "62Hz", "125Hz", "250Hz", "500Hz",
                                     "1kHz", "2kHz", "4kHz",  "8kHz",  "16kHz"};
// Pairs with the label table below by index. The drawing loop takes its count from this array, so
// a frequency added here needs its label there.
constexpr double kPeqGridHz[] = {50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
const char* const kPeqGridLabels[] = {"50Hz", "100Hz", "200Hz", "500Hz", "1kHz",
                                      "2kHz", "5kHz",  "10kHz", "20kHz"};

// Scales the alpha the colour already has instead of replacing it, so a half-transparent colour at
// opacity 0.5 ends at a quarter.
QColor WithOpacity(QColor c, double opacity)
{
    c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
    return c;
}

// Sizes are in pixels, as the layout gives them; the font's point size is derived from the device's dpi
// so that fractional pixel sizes (9.5, 8.5) survive.
QFont LabelFont(const QPainter& painter, double pixelSize, int weight)
{
    // At 96 dpi a 9.5 px label becomes 7.125 pt. A missing device or a dpi of zero counts as 96,
    // which also keeps the division valid.
    QFont font;
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    font.setPointSizeF(pixelSize * 72.0 / (dpi > 0 ? dpi : 96));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// One font of the frame with its metrics, resolved once for all the labels that use it.
struct TextStyle {
    // Must stay declared before the metrics: members are initialised in declaration order, and the
    // metrics are built from this font.
    QFont font;
    QFontMetricsF metrics;
    TextStyle(const QPainter& painter, double pixelSize, int weight)
        : font(LabelFont(painter, pixelSize, weight)), metrics(font, painter.device())
    {
    }
};

struct Text {
    QString text;
    // Not owned: the style has to outlive the text laid out with it, so a temporary style must not
    // be passed to Layout.
    const TextStyle* style;
    QSizeF size;
};

Text Layout(const TextStyle& style, const QString& text)
{
    return {text, &style, QSizeF(style.metrics.horizontalAdvance(text), style.metrics.height())};
}

// Text with its layout box's top-left corner at the point.
void DrawTextAt(QPainter& painter, const Text& t, QPointF topLeft, const QBrush& brush)
{
    painter.setFont(t.style->font);
    painter.setPen(QPen(brush, 1));
    painter.drawText(QRectF(topLeft, t.size), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, t.text);
}

// Qt counts dash lengths in pen widths, not pixels: 3 on and 3 off at width 1.5 gives dashes and
// gaps of 4.5 px. The flat cap keeps dashes from growing into the gaps.
QPen DashedPen(const QBrush& brush, double width, double on, double off)
{
    QPen pen(brush, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({on, off});
    pen.setDashOffset(0);
    return pen;
}

QPen RoundPen(const QColor& color, double width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Shades the side of the corner that the filter cuts and puts the label on the other side. With
// labelLeft, the low-pass case, the shade runs from x to the plot's right edge and the label ends
// 4 px left of the line; the high-pass case mirrors this.
void DrawFilterMarker(QPainter& painter, const EqualizerPlot& plot, double x, const QString& label, bool labelLeft,
                      const TextStyle& style)
{
    const QRectF shade = labelLeft ? QRectF(x, plot.top, plot.Right() - x, plot.height)
                                   : QRectF(plot.left, plot.top, x - plot.left, plot.height);
    painter.fillRect(shade, WithOpacity(kFilterShade, 0.08));
    painter.setPen(DashedPen(QBrush(kFilterLine), 1.5, 3, 3));
    painter.drawLine(QPointF(x, plot.top), QPointF(x, plot.Bottom()));
    const Text text = Layout(style, label);
    const double left = labelLeft ? x - text.size.width() - 4 : x + 4;
    DrawTextAt(painter, text, QPointF(left, plot.top + 6), QBrush(WithOpacity(kFilterLine, 0.8)));
}

} // namespace

// What remains of the item inside the margins: 460 x 250 gives a plot of 400 x 200 with its corner
// at (40, 20).
EqualizerPlot EqualizerPlot::For(QSizeF size)
{
    return {kPaddingLeft, kPaddingTop, size.width() - kPaddingLeft - kPaddingRight,
            size.height() - kPaddingTop - kPaddingBottom};
}

// Linear and upside down, as y grows downwards: +12 dB lies on the top edge, 0 dB in the middle,
// -12 dB on the bottom edge. Gains beyond that range are not clamped and land outside the plot.
double EqualizerPlot::GainToY(double gainDb) const
{
    return top + (1 - (gainDb + kMaxGainDb) / (2 * kMaxGainDb)) * height;
}

// Logarithmic from 20 Hz at the left edge to 20 kHz at the right, three decades of equal width:
// 200 Hz falls at one third, 2 kHz at two thirds. The frequency must be above zero for the
// logarithm.
double EqualizerPlot::FrequencyToX(double hz) const
{
    return left + (std::log10(hz) - std::log10(kLowHz)) / (std::log10(kHighHz) - std::log10(kLowHz)) * width;
}

// Gives p1 at t = 0 and p2 at t = 1; the outer points only shape the slope. Between nodes the
// curve can overshoot them: values 0, 1, 1, 0 give 1.125 at t = 0.5.
QPointF CatmullRomPoint(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t)
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    auto axis = [&](double a0, double a1, double a2, double a3) {
        return 0.5 * (2 * a1 + (a2 - a0) * t + (2 * a0 - 5 * a1 + 4 * a2 - a3) * t2 + (-a0 + 3 * a1 - 3 * a2 + a3) * t3);
    };
    return {axis(p0.x(), p1.x(), p2.x(), p3.x()), axis(p0.y(), p1.y(), p2.y(), p3.y())};
}

// Nodes come back ordered from left to right. The band modes space theirs evenly by index, as
// DrawGrid does with its lines, so each node sits on its band's line. PEQ places its bands by
// frequency and yields seven nodes: five bands and an anchor at each edge. A mode that is neither
// 15Band nor PEQ is treated as ten bands.
std::vector<QPointF> EqualizerCurveNodes(const EqualizerDisplayInput& input, QSizeF size)
{
    const EqualizerPlot plot = EqualizerPlot::For(size);
    std::vector<QPointF> nodes;
    auto evenly = [&](std::span<const float> gains) {
        const double last = static_cast<double>(gains.size() - 1);
        nodes.reserve(gains.size());
        for (std::size_t i = 0; i < gains.size(); ++i)
            nodes.emplace_back(plot.left + static_cast<double>(i) * plot.width / last, plot.GainToY(gains[i]));
    };
    if (input.eqMode == QLatin1String("15Band")) {
        evenly(input.gains15);
    } else if (input.eqMode == QLatin1String("PEQ")) {
        std::array<QPointF, 5> bands;
        for (std::size_t b = 0; b < bands.size(); ++b)
            bands[b] = QPointF(plot.FrequencyToX(input.peqFrequencies[b]), plot.GainToY(input.peqGains[b]));
        // Bands may be set in any frequency order, and the curve would double back on itself if
        // they were joined unsorted. The stable sort keeps bands of equal frequency in index
        // order.
        std::stable_sort(bands.begin(), bands.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
        nodes.reserve(bands.size() + 2);
        // The anchors repeat the height of the outermost bands, so the curve reaches both plot
        // edges. The node drawing skips them again.
        nodes.emplace_back(plot.left, bands.front().y());
        nodes.insert(nodes.end(), bands.begin(), bands.end());
        nodes.emplace_back(plot.Right(), bands.back().y());
    } else {
        evenly(input.gains10);
    }
    return nodes;
}

// Joins the nodes by short straight lines along the spline, passing through every node. No nodes
// give an empty path, and a single node gives only a start point.
QPainterPath EqualizerCurvePath(std::span<const QPointF> nodes)
{
    QPainterPath path;
    if (nodes.empty()) return path;
    path.moveTo(nodes.front());
    const std::size_t n = nodes.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // The first and last stretches have no neighbour on one side, so their own end node is
        // used twice in its place.
        const QPointF p0 = nodes[i == 0 ? i : i - 1];
        const QPointF p1 = nodes[i];
        const QPointF p2 = nodes[i + 1];
        const QPointF p3 = nodes[i + 2 < n ? i + 2 : i + 1];
        for (int k = 1; k <= kEqualizerCurveSegments; ++k)
            path.lineTo(CatmullRomPoint(p0, p1, p2, p3, static_cast<double>(k) / kEqualizerCurveSegments));
    }
    return path;
}

QString EqualizerFilterLabel(const QString& name, float hz)
{
    return name + QLatin1Char(' ') + QString::fromStdString(FormatCustom(hz, "0")) + QStringLiteral("Hz");
}

// The three format sections serve positive, negative and zero values, so 6 reads +6dB, -6 reads
// -6dB and 0 carries no sign.
QString EqualizerGainLabel(int gainDb)
{
    return QString::fromStdString(FormatCustom(static_cast<double>(gainDb), "+#;-#;0")) + QStringLiteral("dB");
}

namespace {

// The muted brush wins, then the foreground, then the fixed colour. The grid layer's key uses this
// resolved brush, so a change of foreground hidden by a muted brush causes no redraw.
QBrush LabelBrush(const EqualizerDisplayInput& input)
{
    return input.displayMuted.value_or(input.foreground.value_or(QBrush(kDefaultLabel)));
}

// The background, the grid and its labels: what a frame draws first.
void DrawGrid(QPainter& painter, const EqualizerDisplayInput& input, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    const EqualizerPlot plot = EqualizerPlot::For(size);

    // Background.
    painter.setPen(Qt::NoPen);
    painter.setBrush(input.displayBackground.value_or(QBrush(kDefaultBackground)));
    painter.drawRoundedRect(QRectF(0, 0, w, h), 6, 6);
    painter.setBrush(Qt::NoBrush);

    const TextStyle gainStyle(painter, 9, 400);
    const TextStyle frequencyStyle(painter, 9.5, 400);

    // Grid and its labels.
    const QPen gridPen = DashedPen(input.gridLine.value_or(QBrush(kDefaultGridLine)), 1, 4, 4);
    const QBrush labelBrush = LabelBrush(input);
    for (int g : {12, 6, 0, -6, -12}) {
        const double y = plot.GainToY(g);
        painter.setPen(gridPen);
        painter.drawLine(QPointF(plot.left, y), QPointF(plot.Right(), y));
        DrawTextAt(painter, Layout(gainStyle, EqualizerGainLabel(g)), QPointF(5, y - 6), labelBrush);
    }
    // The pen is set again for each line because drawing a label replaces it. The label is centred
    // under its line.
    auto verticalLine = [&](double x, const char* label) {
        painter.setPen(gridPen);
        painter.drawLine(QPointF(x, plot.top), QPointF(x, plot.Bottom()));
        const Text text = Layout(frequencyStyle, QString::fromLatin1(label));
        DrawTextAt(painter, text, QPointF(x - text.size.width() / 2, plot.Bottom() + 6), labelBrush);
    };
    // Fifteen lines make 14 gaps, so a plot 420 px wide has one every 30 px, the last on the right
    // edge.
    if (input.eqMode == QLatin1String("15Band")) {
        for (int i = 0; i < 15; ++i) verticalLine(plot.left + i * plot.width / 14, k15BandLabels[i]);
    } else if (input.eqMode == QLatin1String("PEQ")) {
        for (std::size_t i = 0; i < std::size(kPeqGridHz); ++i) verticalLine(plot.FrequencyToX(kPeqGridHz[i]), kPeqGridLabels[i]);
    } else {
        for (int i = 0; i < 10; ++i) verticalLine(plot.left + i * plot.width / 9, k10BandLabels[i]);
    }
}

} // namespace

void DrawEqualizerDisplay(QPainter& painter, const EqualizerDisplayInput& input, QSizeF size, EqualizerGridLayer* layer)
{
    const double w = size.width();
    const double h = size.height();
    // Returns before the painter's state is saved, so save and restore stay paired.
    if (w <= 0 || h <= 0) return;
    const EqualizerPlot plot = EqualizerPlot::For(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QPaintDevice* device = painter.device();
    // The kept image fits only an untransformed, fully opaque painter, where it can be laid on
    // pixel for pixel. Under a transform or opacity, or without a layer, the grid is drawn
    // directly.
    if (layer && device && painter.worldTransform().isIdentity() && painter.opacity() == 1) {
        const qreal dpr = device->devicePixelRatioF();
        // The grid's modes: the labels of ten bands serve every mode but two.
        const QString mode = input.eqMode == QLatin1String("15Band") || input.eqMode == QLatin1String("PEQ")
                                 ? input.eqMode
                                 : QStringLiteral("10Band");
        const EqualizerGridLayer::LayerKey key{size, mode, input.displayBackground, input.gridLine, LabelBrush(input),
                                               dpr, device->logicalDpiY(), painter.renderHints()};
        if (!(layer->Key == key)) {
            layer->Key = key;
            // Sized in device pixels and then told its ratio, so DrawGrid still works in item
            // coordinates: 300 x 150 at a ratio of 1.5 makes an image of 450 x 225.
            layer->Image = QImage((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            layer->Image.setDevicePixelRatio(dpr);
            // The labels' sizes follow the device's resolution.
            layer->Image.setDotsPerMeterX(qRound(device->logicalDpiX() / 0.0254));
            layer->Image.setDotsPerMeterY(qRound(device->logicalDpiY() / 0.0254));
            // A new image holds undefined pixels, and the background's rounded corners leave some
            // of them uncovered.
            layer->Image.fill(Qt::transparent);
            // This painter ends with the block, before the image is drawn from below.
            QPainter p(&layer->Image);
            p.setRenderHints(painter.renderHints());
            DrawGrid(p, input, size);
        }
        painter.drawImage(QPointF(0, 0), layer->Image);
    } else {
        DrawGrid(painter, input, size);
    }

    // Spectrum: full scale reaches three quarters of the plot's height.
    QPainterPath spectrum;
    spectrum.moveTo(plot.left, plot.Bottom());
    for (int i = 0; i < kEqualizerSpectrumPoints; ++i) {
        // A point's share of the width is the same fraction BinOf uses on the logarithmic scale,
        // so each point stands where FrequencyToX would put its frequency.
        const double x = plot.left + i * plot.width / (kEqualizerSpectrumPoints - 1);
        spectrum.lineTo(x, plot.Bottom() - static_cast<double>(input.spectrum[static_cast<std::size_t>(i)]) * plot.height * 0.75);
    }
    spectrum.lineTo(plot.Right(), plot.Bottom());
    spectrum.closeSubpath();
    const QRectF spectrumBox = spectrum.boundingRect();
    // A silent spectrum is a flat line, which has no height to spread a gradient over. Otherwise
    // the gradient spans the shape's present height, so the strongest colour follows the current
    // peak and not the plot's top.
    if (spectrumBox.height() > 0) {
        QLinearGradient fill(QPointF(spectrumBox.center().x(), spectrumBox.bottom()),
                             QPointF(spectrumBox.center().x(), spectrumBox.top()));
        // The first byte is the alpha: roughly 5 % at the foot, 35 % at seven tenths and 55 % at
        // the peak.
        fill.setColorAt(0, QColor::fromRgba(0x0D10B981));
        fill.setColorAt(0.7, QColor::fromRgba(0x5910B981));
        fill.setColorAt(1, QColor::fromRgba(0x8C34D399));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(spectrum);
        painter.setBrush(Qt::NoBrush);
    }

    // Filter corners.
    if (input.hpfEnabled || input.lpfEnabled) {
        const TextStyle filterStyle(painter, 8.5, 700);
        if (input.hpfEnabled)
            DrawFilterMarker(painter, plot, plot.FrequencyToX(input.hpfFrequency),
                             EqualizerFilterLabel(QStringLiteral("HPF"), input.hpfFrequency), false, filterStyle);
        if (input.lpfEnabled)
            DrawFilterMarker(painter, plot, plot.FrequencyToX(input.lpfFrequency),
                             EqualizerFilterLabel(QStringLiteral("LPF"), input.lpfFrequency), true, filterStyle);
    }

    // Curve and nodes.
    const std::vector<QPointF> nodes = EqualizerCurveNodes(input, size);
    const QPainterPath curve = EqualizerCurvePath(nodes);
    QPen curvePen;
    QPen nodePen;
    QColor nodeFill;
    // Without this a brush left in the painter would fill the curve, since Qt closes an open path
    // when filling it.
    painter.setBrush(Qt::NoBrush);
    if (input.bypassed) {
        // The banner's text is the same in both interface languages.
        const TextStyle bannerStyle(painter, 10.5, 700);
        const Text banner = Layout(bannerStyle, QString::fromStdString(LocalizationService::ItemIn("eq_bypass_banner", "en")));
        DrawTextAt(painter, banner, QPointF(plot.Right() - banner.size.width() - 10, plot.top + 6), QBrush(kBypassRed));
        curvePen = RoundPen(kBypassCurve, 1.5);
        curvePen.setStyle(Qt::CustomDashLine);
        curvePen.setDashPattern({3, 3});
        nodePen = QPen(QBrush(kBypassNodeOutline), 1);
        nodeFill = kBypassNodeFill;
    } else {
        // The wide translucent stroke goes first so that the sharp curve lies on top of it. A
        // bypassed equalizer gets no glow.
        painter.setPen(RoundPen(WithOpacity(kGlow, 0.25), 6));
        painter.drawPath(curve);
        curvePen = RoundPen(kCurve, 2.5);
        nodePen = QPen(QBrush(kNodeOutline), 1.5);
        nodeFill = kCurve;
    }
    painter.setPen(curvePen);
    painter.drawPath(curve);

    painter.setPen(nodePen);
    painter.setBrush(nodeFill);
    const bool anchored = input.eqMode == QLatin1String("PEQ");
    // In PEQ mode the first and last nodes are the edge anchors, not bands, so no dot is drawn for
    // them. That mode always has seven nodes, which keeps the subtraction below in range.
    const std::size_t first = anchored ? 1 : 0;
    const std::size_t end = anchored ? nodes.size() - 1 : nodes.size();
    for (std::size_t i = first; i < end; ++i)
        painter.drawEllipse(QRectF(nodes[i].x() - kNodeRadius, nodes[i].y() - kNodeRadius, 2 * kNodeRadius, 2 * kNodeRadius));
    painter.restore();
}

// Spreads the points evenly over the logarithmic range and truncates to a bin. Point 0 is 20 Hz,
// which truncates to bin 0 and is raised to 1; the last, 20 kHz, gives 464 before the upper limit
// is applied. Several low points can share one bin, as a bin is wider than their spacing there.
int EqualizerSpectrum::BinOf(int point)
{
    const double t = static_cast<double>(point) / (kEqualizerSpectrumPoints - 1);
    const double hz = std::pow(10.0, std::log10(kLowHz) + (std::log10(kHighHz) - std::log10(kLowHz)) * t);
    return std::clamp(static_cast<int>(hz / kHzPerBin), 1, kEqualizerFftBins - 1);
}

// Moves each smoothed value one step, so the speed of rise and fall depends on how often this is
// called. Without valid data the raw values are ignored and the target is zero, so the picture
// sinks instead of freezing.
void EqualizerSpectrum::Step(bool ok)
{
    // The bin of each point never changes: looked up once.
    static const std::array<int, kEqualizerSpectrumPoints> bins = [] {
        std::array<int, kEqualizerSpectrumPoints> b{};
        for (int i = 0; i < kEqualizerSpectrumPoints; ++i) b[static_cast<std::size_t>(i)] = BinOf(i);
        return b;
    }();
    for (std::size_t i = 0; i < smooth_.size(); ++i) {
        float target = 0.0f;
        if (ok) {
            const float t = static_cast<float>(i) / static_cast<float>(kEqualizerSpectrumPoints - 1);
            // The gain grows from 2.5 at the low end to 7.5 at the high end. A raw 0.1 halfway
            // gives 2 * 0.1 * 2.5 = 0.5; from rest the value then goes to 0.4 and next to 0.48. A
            // fall from full scale to zero takes 13 steps.
            target = std::clamp((2.0f * t + 1.0f) * raw_[static_cast<std::size_t>(bins[i])] * 2.5f, 0.0f, 1.0f);
        }
        float s = smooth_[i];
        if (target > s)
            s = 0.2f * s + 0.8f * target; // fast rise
        else
            s = std::max(s - 0.08f, 0.0f); // linear fall
        smooth_[i] = s;
    }
}

EqualizerVisualizer::EqualizerVisualizer(QQuickItem* parent) : PaintedControl(parent)
{
    setAntialiasing(true);
}

EqualizerVisualizer::~EqualizerVisualizer() = default;

// The flag picks which set of gains and PEQ frequencies Input asks the engine for, so a change
// needs a repaint even though no setting has moved.
void EqualizerVisualizer::SetMonitorEditMode(bool monitor)
{
    if (monitorEditMode_ == monitor) return;
    monitorEditMode_ = monitor;
    emit monitorEditModeChanged();
    update();
}

// The member is assigned before the signal, so handlers already read the new brush. The same
// signal serves whichever member is passed.
void EqualizerVisualizer::SetBrush(QVariant& member, const QVariant& value)
{
    if (member == value) return;
    member = value;
    emit brushesChanged();
    update();
}

// The engine writes straight into the raw buffer, and Step must follow with its result, which
// decides whether that buffer is used.
void EqualizerVisualizer::UpdateFft()
{
    const bool ok = Engine().GetActiveFftData(spectrum_.Raw());
    spectrum_.Step(ok);
}

// Collects what one frame needs, so the drawing code works from fixed values. The gains of all
// modes are read, whichever is active; the mode is applied later, when the nodes are built.
EqualizerDisplayInput EqualizerVisualizer::Input() const
{
    EqualizerDisplayInput in;
    IAudioEngineFacade& engine = Engine();
    in.eqMode = QString::fromStdString(engine.EqMode());
    for (int i = 0; i < 10; ++i) in.gains10[static_cast<std::size_t>(i)] = engine.GetEqGain(i, monitorEditMode_);
    for (int i = 0; i < 15; ++i) in.gains15[static_cast<std::size_t>(i)] = engine.GetEq15Gain(i, monitorEditMode_);
    for (int b = 0; b < 5; ++b) {
        in.peqGains[static_cast<std::size_t>(b)] = engine.GetPeqGain(b, monitorEditMode_);
        in.peqFrequencies[static_cast<std::size_t>(b)] = engine.GetPeqFreq(b, monitorEditMode_);
    }
    in.hpfEnabled = engine.IsHpfEnabled();
    in.hpfFrequency = engine.HpfFrequency();
    in.lpfEnabled = engine.IsLpfEnabled();
    in.lpfFrequency = engine.LpfFrequency();
    in.bypassed = engine.IsEqBypassed();

    const QSizeF area(width(), height());
    // An empty brush becomes no value, so the fallback colours apply in the drawing code. The
    // item's size is passed along for the conversion.
    auto brush = [&](const QVariant& value) -> std::optional<QBrush> {
        QBrush b = BrushRectangle::ToBrush(value, area);
        if (b.style() == Qt::NoBrush) return std::nullopt;
        return b;
    };
    in.displayBackground = brush(displayBackgroundBrush_);
    in.gridLine = brush(gridLineBrush_);
    in.displayMuted = brush(displayMutedBrush_);
    in.foreground = brush(foregroundBrush_);
    in.spectrum = spectrum_.Smooth();
    return in;
}

void EqualizerVisualizer::paint(QPainter* painter)
{
    const EqualizerDisplayInput input = Input();
    const QSizeF size(width(), height());
    paint::PaintWholeFrame(*painter, [&] { DrawEqualizerDisplay(*painter, input, size, &gridLayer_); });
}

void EqualizerVisualizer::itemChange(ItemChange change, const ItemChangeData& value)
{
    PaintedControl::itemChange(change, value);
    // The change data is a union, and its window member is valid only for this kind of change. It
    // is null when the item leaves its window.
    if (change == ItemSceneChange) FollowWindow(value.window);
}

// The old connection is cut first, so a window the item has left can no longer start or stop the
// timer. The final call covers a new window that is already visible and sends no signal.
void EqualizerVisualizer::FollowWindow(QQuickWindow* window)
{
    QObject::disconnect(windowVisible_);
    windowVisible_ = {};
    window_ = window;
    if (window) windowVisible_ = connect(window, &QWindow::visibleChanged, this, [this] { UpdateTimer(); });
    UpdateTimer();
}

// The timer lives only while the window shows: a closed window's display pulls no spectrum.
void EqualizerVisualizer::UpdateTimer()
{
    const bool shown = window_ && window_->isVisible();
    // Nothing to do when the timer already matches, so repeated calls do not restart a running
    // one.
    if (shown == HasTimer()) return;
    if (shown) {
        timer_ = std::make_unique<QTimer>();
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setInterval(kTickMs);
        connect(timer_.get(), &QTimer::timeout, this, &EqualizerVisualizer::Tick);
        timer_->start();
    } else {
        timer_.reset();
    }
}

// The spectrum is stepped before the repaint is requested, so that frame shows the new values.
void EqualizerVisualizer::Tick()
{
    UpdateFft();
    update();
}

} // namespace kv

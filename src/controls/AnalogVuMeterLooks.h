#pragma once
// The three looks of the analog VU meter, each a pure function of one immutable input drawn in one pass.
// Nothing is kept between frames; UI thread (render pass) only. A look never fails: an empty size draws
// nothing and short meters drop what no longer fits.
#include <QBrush>
#include <QLocale>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace kv {

struct AnalogVuMeterInput {
    QSizeF Size;
    QString ChannelName = QStringLiteral("VU");
    double Value = 0;
    bool IsModernStyle = false;
    bool IsMechaDark = false;
    bool IsCyberHud = false;
    bool PeakOn = false;
    bool IsBacklightOn = true;
    bool IsButtonHovered = false; // the pointer is over the classic dial's lamp
    double CurrentAngle = -60;    // the needle, degrees
    double UtcSeconds = 0;        // UTC time of day, for the light bars and the hot throb
    std::optional<QBrush> BorderBrush; // the theme's VU border, when it gives one
    QLocale Culture = QLocale::c();    // the interface culture: the names' letter case, the readout's signs
};

// The mecha look when IsMechaDark, else the modern one when IsModernStyle, else the classic dial.
void DrawAnalogVuMeter(QPainter& painter, const AnalogVuMeterInput& input);

void DrawClassicAnalogMeter(QPainter& painter, const AnalogVuMeterInput& input);
void DrawModernRadialHalo(QPainter& painter, const AnalogVuMeterInput& input);
void DrawMechaDarkMeter(QPainter& painter, const AnalogVuMeterInput& input);
// The machined frame the mecha look lays its plate into.
void DrawEnhancedMechaBorder(QPainter& painter, double w, double h, bool cyberHud, bool backlightOn);

} // namespace kv

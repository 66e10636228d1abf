#pragma once
// Values of the theme resource keys: solid-colour brushes, linear gradients, colours, numbers, flags,
// texts and box shadows. Colours are 32-bit ARGB.
#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace kv {

enum class ThemeKind { SolidColorBrush, LinearGradientBrush, Color, Double, Bool, String, BoxShadows };

// Kind names as the key catalogue writes them: "SolidColorBrush", "double", "bool", "string", ...
std::optional<ThemeKind> ThemeKindFromName(QStringView name);
QString ThemeKindName(ThemeKind kind);

struct ThemeGradientStop {
    double Offset = 0;
    quint32 Color = 0;
    bool operator==(const ThemeGradientStop&) const = default;
};

// Points are fractions of the painted area unless IsAbsolute, then device-independent pixels.
struct ThemeGradient {
    double StartX = 0, StartY = 0, EndX = 0, EndY = 0;
    bool IsAbsolute = false;
    QList<ThemeGradientStop> Stops;
    bool operator==(const ThemeGradient&) const = default;
};

struct BoxShadow {
    bool IsInset = false;
    double OffsetX = 0, OffsetY = 0, Blur = 0, Spread = 0;
    quint32 Color = 0;
    bool operator==(const BoxShadow&) const = default;
};

struct ThemeValue {
    ThemeKind Kind = ThemeKind::SolidColorBrush;
    quint32 Color = 0;        // SolidColorBrush, Color
    double Number = 0;        // Double
    bool Flag = false;        // Bool
    QString Text;             // String; BoxShadows keep their text here as well
    ThemeGradient Gradient;   // LinearGradientBrush
    QList<BoxShadow> Shadows; // BoxShadows

    static ThemeValue FromBrush(quint32 argb);
    static ThemeValue FromColor(quint32 argb);
    static ThemeValue FromDouble(double value);
    static ThemeValue FromBool(bool value);
    static ThemeValue FromString(const QString& text);
    static ThemeValue FromGradient(const ThemeGradient& gradient);
    static ThemeValue FromBoxShadows(const QString& text, const QList<BoxShadow>& shadows);

    bool operator==(const ThemeValue&) const = default;
};

// "#AARRGGBB" or "#RRGGBB" (opaque); hexadecimal digits in either case.
std::optional<quint32> ParseArgb(QStringView text);
// "#AARRGGBB" in upper case.
QString FormatArgb(quint32 argb);
// "#RRGGBB" in upper case, alpha dropped.
QString FormatRgb(quint32 argb);

// Box-shadow list: shadows separated by commas, each "[inset] x y [blur [spread]] colour".
std::optional<QList<BoxShadow>> ParseBoxShadows(QStringView text);

} // namespace kv

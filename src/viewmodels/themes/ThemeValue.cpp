/*
 * Builds theme values and converts kinds, colours and box shadows from and to text. Each factory
 * sets Kind and the fields that belong to it and leaves the others at their defaults, so the
 * memberwise comparison of two values of one kind depends on their real content alone. The parsers
 * answer malformed text with nullopt, never with a partial result.
 */
#include "viewmodels/themes/ThemeValue.h"

#include <array>
#include <utility>

namespace kv {

namespace {
// Read in both directions. A kind without a row has an empty name and cannot be found by name; a
// new row also needs the array length raised.
constexpr std::array<std::pair<ThemeKind, const char*>, 7> kKindNames{{
    {ThemeKind::SolidColorBrush, "SolidColorBrush"},
    {ThemeKind::LinearGradientBrush, "LinearGradientBrush"},
    {ThemeKind::Color, "Color"},
    {ThemeKind::Double, "double"},
    {ThemeKind::Bool, "bool"},
    {ThemeKind::String, "string"},
    {ThemeKind::BoxShadows, "BoxShadows"},
}};

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Fills from the right, four bits a step, so leading zeros stay: Hex(0x1F, 4) gives 001F.
QString Hex(quint32 value, int digits)
{
    static const char* const kDigits = "0123456789ABCDEF";
    QString out(digits, QLatin1Char('0'));
    for (int i = digits - 1; i >= 0; --i, value >>= 4) out[i] = QLatin1Char(kDigits[value & 0xF]);
    return out;
}
} // namespace

std::optional<ThemeKind> ThemeKindFromName(QStringView name)
{
    for (const auto& [kind, text] : kKindNames)
        if (name == QLatin1String(text)) return kind;
    return std::nullopt;
}

QString ThemeKindName(ThemeKind kind)
{
    for (const auto& [k, text] : kKindNames)
        if (k == kind) return QString::fromLatin1(text);
    return {};
}

ThemeValue ThemeValue::FromBrush(quint32 argb)
{
    ThemeValue v;
    v.Kind = ThemeKind::SolidColorBrush;
    v.Color = argb;
    return v;
}

ThemeValue ThemeValue::FromColor(quint32 argb)
{
    ThemeValue v;
    v.Kind = ThemeKind::Color;
    v.Color = argb;
    return v;
}

ThemeValue ThemeValue::FromDouble(double value)
{
    ThemeValue v;
    v.Kind = ThemeKind::Double;
    v.Number = value;
    return v;
}

ThemeValue ThemeValue::FromBool(bool value)
{
    ThemeValue v;
    v.Kind = ThemeKind::Bool;
    v.Flag = value;
    return v;
}

ThemeValue ThemeValue::FromString(const QString& text)
{
    ThemeValue v;
    v.Kind = ThemeKind::String;
    v.Text = text;
    return v;
}

ThemeValue ThemeValue::FromGradient(const ThemeGradient& gradient)
{
    ThemeValue v;
    v.Kind = ThemeKind::LinearGradientBrush;
    v.Gradient = gradient;
    return v;
}

ThemeValue ThemeValue::FromBoxShadows(const QString& text, const QList<BoxShadow>& shadows)
{
    ThemeValue v;
    v.Kind = ThemeKind::BoxShadows;
    v.Text = text;
    v.Shadows = shadows;
    return v;
}

std::optional<quint32> ParseArgb(QStringView text)
{
    // Checked before text[0] is read. Eight digits fill the 32 bits exactly, so the shifts below
    // lose nothing.
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != QLatin1Char('#')) return std::nullopt;
    quint32 value = 0;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0) return std::nullopt;
        value = (value << 4) | quint32(d);
    }
    // Six digits carry no alpha: #102030 becomes 0xFF102030.
    if (text.size() == 7) value |= 0xFF000000u;
    return value;
}

QString FormatArgb(quint32 argb) { return QLatin1Char('#') + Hex(argb, 8); }

QString FormatRgb(quint32 argb) { return QLatin1Char('#') + Hex(argb & 0xFFFFFFu, 6); }

std::optional<QList<BoxShadow>> ParseBoxShadows(QStringView text)
{
    QList<BoxShadow> shadows;
    for (QStringView part : text.split(QLatin1Char(','))) {
        const auto words = part.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Empty text and a stray comma both give a part without words, which refuses the whole
        // list.
        if (words.isEmpty()) return std::nullopt;
        BoxShadow shadow;
        qsizetype i = 0;
        if (words[0] == QLatin1String("inset")) {
            shadow.IsInset = true;
            ++i;
        }
        // Two to four lengths, then the colour.
        const qsizetype lengths = words.size() - i - 1;
        // For "inset 0 1 2 #FFFFFF" there are five words and i is 1, so three lengths remain: x, y
        // and blur are read and Spread stays 0.
        if (lengths < 2 || lengths > 4) return std::nullopt;
        double* fields[] = {&shadow.OffsetX, &shadow.OffsetY, &shadow.Blur, &shadow.Spread};
        for (qsizetype n = 0; n < lengths; ++n, ++i) {
            bool ok = false;
            *fields[n] = words[i].toDouble(&ok); // always the C locale
            if (!ok) return std::nullopt;
        }
        // The loop has passed exactly the lengths, so i stands on the last word.
        const auto color = ParseArgb(words[i]);
        if (!color) return std::nullopt;
        shadow.Color = *color;
        shadows.append(shadow);
    }
    return shadows;
}

} // namespace kv

/*
 * Builds clock-style texts from plain digits through PaddedNumber, so no locale can alter them.
 * The functions taking seconds clamp and round to whole ticks, then leave the minutes and seconds
 * to FormatMinutesSeconds.
 */
#include "viewmodels/converters/TimeText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kv {

QString PaddedNumber(long long value, int minDigits)
{
    char digits[32];
    // Negating in unsigned arithmetic also works for the lowest long long, whose positive
    // counterpart does not fit the signed type.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
    (void)ec;
    int length = static_cast<int>(end - digits);
    QString out;
    if (value < 0) out += QLatin1Char('-');
    // The sign does not count towards minDigits: -5 with two digits gives "-05".
    for (int i = length; i < minDigits; ++i) out += QLatin1Char('0');
    out += QLatin1String(digits, length);
    return out;
}

namespace {
// Time-span components are those of the magnitude; the patterns used here print no sign.
long long TotalSeconds(Ticks duration) { return std::llabs(duration / TicksPerSecond); }
} // namespace

QString FormatMinutesSeconds(Ticks duration)
{
    // 3725 seconds give 62 % 60 = 2 minutes and 5 seconds, "02:05".
    long long s = TotalSeconds(duration);
    return PaddedNumber((s / 60) % 60, 2) + QLatin1Char(':') + PaddedNumber(s % 60, 2);
}

QString FormatSecondsAsMinutesSeconds(double seconds)
{
    // Beyond this the tick count would not fit; such a time shows its minutes and seconds anyway.
    constexpr double kMaxSeconds = 9.0e11;
    // Must come before the clamp, as fmin would turn NaN into kMaxSeconds.
    if (!std::isfinite(seconds)) return FormatMinutesSeconds(0);
    const double clamped = std::fmax(-kMaxSeconds, std::fmin(seconds, kMaxSeconds));
    return FormatMinutesSeconds(static_cast<Ticks>(std::llround(clamped * static_cast<double>(TicksPerSecond))));
}

QString FormatMinutesSecondsHundredths(double seconds)
{
    constexpr double kMaxSeconds = 9.0e11;
    if (!std::isfinite(seconds)) seconds = 0;
    const double clamped = std::fmax(-kMaxSeconds, std::fmin(seconds, kMaxSeconds));
    // Seconds and hundredths come from one rounded count, so they cannot disagree at a carry.
    const Ticks ticks = std::llabs(static_cast<Ticks>(std::llround(clamped * static_cast<double>(TicksPerSecond))));
    return FormatMinutesSeconds(ticks) + QLatin1Char('.') + PaddedNumber((ticks % TicksPerSecond) / (TicksPerSecond / 100), 2);
}

QString FormatTotalHours(Ticks duration)
{
    // Hours do not wrap at a day: 90061 seconds give "25:01:01".
    long long s = TotalSeconds(duration);
    return PaddedNumber(s / 3600, 2) + QLatin1Char(':') + PaddedNumber((s / 60) % 60, 2) + QLatin1Char(':')
        + PaddedNumber(s % 60, 2);
}

} // namespace kv

#pragma once
// Time and number texts, written locale-independently.
#include "core/models/SoundButton.h"

#include <QString>

namespace kv {

// At least minDigits decimal digits, zero-padded; a minus sign for negative values.
QString PaddedNumber(long long value, int minDigits);

// Minutes component and seconds component of a duration, "mm:ss"; hours are not shown.
QString FormatMinutesSeconds(Ticks duration);

// The same for a time in seconds, rounded to the nearest tick; a time that is not finite shows "00:00".
QString FormatSecondsAsMinutesSeconds(double seconds);

// Minutes, seconds and hundredths of a time in seconds, "mm:ss.ff", from the nearest whole tick;
// hours are not shown and smaller parts are cut. A time that is not finite shows "00:00.00".
QString FormatMinutesSecondsHundredths(double seconds);

// Total whole hours (at least two digits), minutes and seconds: "hh:mm:ss".
QString FormatTotalHours(Ticks duration);

} // namespace kv

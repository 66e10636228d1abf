#pragma once
// The cue window: the part of a cue's file that plays, and the time rules that follow from it.
// Pure functions; every place that starts, seeks, shows or ends a cue calls these.
#include "core/models/SoundButton.h"

#include <cmath>
#include <limits>

namespace kv {

struct CueWindow {
    double Start = 0;  // seconds into the file
    double End = 0;    // seconds into the file
    double Length = 0; // seconds the window lasts
};

// With `CustomTrim`: from `CueStart` to `CueEnd` when that lies after the start, else to the end of
// the file; a window of no length falls back to the whole duration. Without: the whole file.
inline CueWindow CueWindowOf(const SoundButton& cue, double duration)
{
    if (!cue.CustomTrim) return {0, duration, duration};
    const double end = cue.CueEnd > cue.CueStart ? cue.CueEnd : duration;
    const double length = end - cue.CueStart;
    return {cue.CueStart, end, length > 0 ? length : duration};
}

// Where a start or a restart seeks to: the start of a trimmed cue, else the beginning.
inline double CueStartPosition(const SoundButton& cue) { return cue.CustomTrim && cue.CueStart > 0 ? cue.CueStart : 0.0; }

// The automatic fade-out of `fadeOut` seconds is due at this position.
inline bool FadeOutDue(const CueWindow& window, double fadeOut, double position)
{
    return fadeOut > 0 && position >= window.End - fadeOut;
}

// The cue has reached its end and stops there; a looping cue plays on.
inline bool CueEndReached(const CueWindow& window, double position, bool isLoop)
{
    return !isLoop && position >= window.End;
}

// Whole milliseconds of a time in seconds, truncated: 0 for no time (negative, zero or not a
// number), at most the largest int.
inline int SecondsToMilliseconds(double seconds)
{
    if (!(seconds > 0)) return 0;
    const double ms = std::trunc(seconds * 1000.0);
    return ms >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                       : static_cast<int>(ms);
}

} // namespace kv

#pragma once
// The cue window: the part of a cue's file that plays, and the time rules that follow from it.
// Pure functions; every place that starts, seeks, shows or ends a cue calls these.
#include "core/models/SoundButton.h"

#include <algorithm>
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

// Seconds of the file heard in one second of playing: a cue with a tempo change plays faster or
// slower than its file (the engine takes -90 to +900 percent and plays anything else unchanged).
inline double PlaybackRate(const SoundButton& cue)
{
    if (!cue.TempoEnabled || !(cue.TempoValue >= -90.0f && cue.TempoValue <= 900.0f)) return 1.0;
    return 1.0 + static_cast<double>(cue.TempoValue) / 100.0;
}

// A cue's clock at a position in its file, in real (played) seconds.
struct CueClock {
    double Elapsed = 0;
    double Total = 0;
    double Remaining = 0;
    double Progress = 0; // percent of the window
};

inline CueClock CueClockAt(const CueWindow& window, double position, double rate)
{
    const double inFile = std::clamp(position - window.Start, 0.0, window.Length);
    CueClock clock;
    clock.Total = window.Length / rate;
    clock.Elapsed = inFile / rate;
    clock.Remaining = clock.Total - clock.Elapsed;
    clock.Progress = window.Length > 0 ? inFile / window.Length * 100.0 : 0.0;
    return clock;
}

// The automatic fade-out of `fadeOut` real seconds is due at this position, so that it ends with
// the window at the cue's playback rate.
inline bool FadeOutDue(const CueWindow& window, double fadeOut, double position, double rate = 1.0)
{
    return fadeOut > 0 && position >= window.End - fadeOut * rate;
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

#pragma once
// What a press or a drag on the cue editor's waveform does: which handle it takes and the value a
// drag gives that handle. Pure functions of the editor's times and the pointer, in the waveform
// panel's own pixels.
#include <string_view>

namespace kv {

enum class WaveformTarget { None, Start, End, FadeIn, FadeOut, Play };

// "start", "end", "fadein", "fadeout", "play", or "" for None.
std::string_view WaveformTargetName(WaveformTarget target);
// The target of such a name; None for any other text.
WaveformTarget WaveformTargetFromName(std::string_view name);

// The editor's times in seconds.
struct WaveformTimes {
    double CueStart = 0;
    double CueEnd = 0;
    double CurrentPosition = 0;
    double FadeIn = 0;
    double FadeOut = 0;
    double Duration = 0;
};

inline constexpr double kWaveformHitRadius = 15.0;
// The rows where the fade handles take precedence, both edges included.
inline constexpr double kWaveformFadeBandTop = 45.0;
inline constexpr double kWaveformFadeBandBottom = 85.0;
// Width of the panel before it is laid out.
inline constexpr double kWaveformDefaultWidth = 560.0;
inline constexpr double kWaveformMaxFade = 10.0;

// The panel width to compute with: the laid-out width, or the default while it has none.
double WaveformEffectiveWidth(double width);

// Fade points in seconds: the fade-in point never lies after the mark out, the fade-out point
// never before the mark in.
double WaveformFadeInPoint(const WaveformTimes& times);
double WaveformFadeOutPoint(const WaveformTimes& times);

struct WaveformPress {
    WaveformTarget Target = WaveformTarget::Play;
    // A press on a mark turns custom trim on.
    bool SetsCustomTrim = false;
    // A press away from every handle moves the play head here (seconds, to the hundredth).
    bool JumpsPlayHead = false;
    double PlayHead = 0;
};

// The handle a press at (x, y) takes. Inside the fade band the fades come first, elsewhere the
// marks, then the play head, then the fades; a tie goes to the mark over the play head, to the mark
// in over the mark out and to the fade-in over the fade-out. A miss takes the play head there.
WaveformPress ChooseWaveformTarget(const WaveformTimes& times, double x, double y, double width);

// The value a drag to column x gives the target's property (CueStart, CueEnd, FadeIn, FadeOut or
// CurrentPosition), to the hundredth and held within its bounds; positions beyond the panel's
// edges act as the edges. 0 for None.
double WaveformDragValue(WaveformTarget target, const WaveformTimes& times, double x, double width);

} // namespace kv

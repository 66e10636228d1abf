/*
 * Turns a pointer column into times and handle distances, and back into property values.
 * ChooseWaveformTarget places each handle in pixels through ColumnOf and compares its distance to
 * the press; WaveformDragValue goes the other way, from column to seconds, and bounds the result
 * for the handle held. Both pass the width through WaveformEffectiveWidth first, so the divisions
 * have a positive width. Nothing is stored between calls: the caller keeps the target of the press
 * and hands it back for the drag.
 */
#include "viewmodels/tools/audioeditor/WaveformPointer.h"

#include "viewmodels/tools/audioeditor/AudioEditorViewModel.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// A Duration of zero or less would spoil the division in ColumnOf; with 1.0 instead, a time of 0
// still lands in column 0.
double Divisor(const WaveformTimes& t) { return t.Duration > 0 ? t.Duration : 1.0; }
// 30 s of a 120 s cue on a 560 pixel panel gives column 140.
double ColumnOf(double seconds, const WaveformTimes& t, double width) { return seconds / Divisor(t) * width; }
double Ratio(double x, double width) { return std::clamp(x / width, 0.0, 1.0); }
double Round2(double v) { return AudioEditorViewModel::RoundToHundredths(v); }
double Clamp(double v, double low, double high) { return AudioEditorViewModel::ClampToRange(v, low, high); }

} // namespace

std::string_view WaveformTargetName(WaveformTarget target)
{
    switch (target) {
    case WaveformTarget::Start:
        return "start";
    case WaveformTarget::End:
        return "end";
    case WaveformTarget::FadeIn:
        return "fadein";
    case WaveformTarget::FadeOut:
        return "fadeout";
    case WaveformTarget::Play:
        return "play";
    case WaveformTarget::None:
        break;
    }
    return "";
}

WaveformTarget WaveformTargetFromName(std::string_view name)
{
    for (WaveformTarget t : {WaveformTarget::Start, WaveformTarget::End, WaveformTarget::FadeIn,
                             WaveformTarget::FadeOut, WaveformTarget::Play})
        if (WaveformTargetName(t) == name) return t;
    return WaveformTarget::None;
}

double WaveformEffectiveWidth(double width) { return width > 0 ? width : kWaveformDefaultWidth; }

// A fade longer than the cue stops at the other mark: CueStart 10, CueEnd 12 and FadeIn 5 give 12,
// not 15.
double WaveformFadeInPoint(const WaveformTimes& t) { return std::min(t.CueStart + t.FadeIn, t.CueEnd); }
double WaveformFadeOutPoint(const WaveformTimes& t) { return std::max(t.CueEnd - t.FadeOut, t.CueStart); }

WaveformPress ChooseWaveformTarget(const WaveformTimes& t, double x, double y, double width)
{
    const double w = WaveformEffectiveWidth(width);
    const double dS = std::fabs(x - ColumnOf(t.CueStart, t, w));
    const double dE = std::fabs(x - ColumnOf(t.CueEnd, t, w));
    const double dP = std::fabs(x - ColumnOf(t.CurrentPosition, t, w));
    const double dFi = std::fabs(x - ColumnOf(WaveformFadeInPoint(t), t, w));
    const double dFo = std::fabs(x - ColumnOf(WaveformFadeOutPoint(t), t, w));
    const double r = kWaveformHitRadius;

    // With both fade handles in reach only the nearer one qualifies; at equal distance both do,
    // and the order of the tests below decides.
    const bool fadeIn = dFi <= r && dFo >= dFi;
    const bool fadeOut = dFo <= r && dFi >= dFo;
    // A mark must also be at least as near as the play head. With the mark in at column 100 and
    // the play head at 110, a press at 104 takes the mark (4 against 6), one at 106 the play head.
    const bool start = dS <= r && dE >= dS && dP >= dS;
    const bool end = dE <= r && dS >= dE && dP >= dE;
    const bool play = dP <= r;

    WaveformPress press;
    if (y >= kWaveformFadeBandTop && y <= kWaveformFadeBandBottom) {
        // Inside the band a play head nearer than the fade handle keeps that handle from being
        // taken; outside it the fades are tested last and need no such check.
        if (fadeIn && dP >= dFi) press.Target = WaveformTarget::FadeIn;
        else if (fadeOut && dP >= dFo) press.Target = WaveformTarget::FadeOut;
        else if (start) press.Target = WaveformTarget::Start;
        else if (end) press.Target = WaveformTarget::End;
        else if (play) press.Target = WaveformTarget::Play;
        else press.Target = WaveformTarget::None;
    } else {
        if (start) press.Target = WaveformTarget::Start;
        else if (end) press.Target = WaveformTarget::End;
        else if (play) press.Target = WaveformTarget::Play;
        else if (fadeIn) press.Target = WaveformTarget::FadeIn;
        else if (fadeOut) press.Target = WaveformTarget::FadeOut;
        else press.Target = WaveformTarget::None;
    }
    press.SetsCustomTrim = press.Target == WaveformTarget::Start || press.Target == WaveformTarget::End;
    if (press.Target == WaveformTarget::None) {
        press.Target = WaveformTarget::Play;
        press.JumpsPlayHead = true;
        press.PlayHead = Round2(Ratio(x, w) * t.Duration);
    }
    return press;
}

double WaveformDragValue(WaveformTarget target, const WaveformTimes& t, double x, double width)
{
    const double time = Ratio(x, WaveformEffectiveWidth(width)) * t.Duration;
    // Crossed marks give 0 instead of a negative length, so the fade ranges below keep their low
    // bound under the high one.
    const double window = std::max(t.CueEnd - t.CueStart, 0.0);
    switch (target) {
    case WaveformTarget::Start:
        // Rounding comes before the clamp, so a rounded time cannot slip past its bound.
        return Clamp(Round2(time), 0.0, AudioEditorViewModel::LatestMarkIn(t.CueEnd));
    case WaveformTarget::End:
        return Clamp(Round2(time), AudioEditorViewModel::EarliestMarkOut(t.CueStart), t.Duration);
    case WaveformTarget::FadeIn:
        // With CueStart 10 and CueEnd 60, a drag to 30 s asks for a 20 s fade; the window of 50
        // allows it, the maximum cuts it to 10.
        return std::min(Clamp(Round2(time - t.CueStart), 0.0, window), kWaveformMaxFade);
    case WaveformTarget::FadeOut:
        return std::min(Clamp(Round2(t.CueEnd - time), 0.0, window), kWaveformMaxFade);
    case WaveformTarget::Play:
        return Clamp(Round2(time), 0.0, t.Duration);
    case WaveformTarget::None:
        break;
    }
    return 0.0;
}

} // namespace kv

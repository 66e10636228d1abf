// Which handle a press on the cue editor's waveform takes, and where a drag puts it.
#include "viewmodels/tools/audioeditor/WaveformPointer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kv::WaveformTarget;
using kv::WaveformTimes;

// A 56-second file on a 560-pixel panel: ten pixels per second.
WaveformTimes Times(double start, double end, double play, double fadeIn = 0, double fadeOut = 0, double duration = 56)
{
    // The braces fill WaveformTimes by position, so the order here must match its field order; two
    // swapped doubles would still compile.
    return {start, end, play, fadeIn, fadeOut, duration};
}

// One press and its expected outcome. customTrim and jumps mirror the two flags of the result, and
// playHead is in seconds and is compared only when jumps is true, so its 0 in the other rows
// asserts nothing.
struct PressCase {
    const char* name;
    WaveformTimes times;
    double x;
    double y;
    double width;
    WaveformTarget target;
    bool customTrim;
    bool jumps;
    double playHead;
};

// Reach is 15 pixels inclusive: with the mark in at column 100, a press at 115 takes it and one at
// 116 misses. A miss still answers Play, but with a jump to the pressed time, 116 / 10 = 11.6 s. A
// hit on the play head gives the same target without the jump.
TEST(WaveformPointer, PressChoosesTheHandleByDistanceBandAndTies)
{
    const WaveformTimes marks = Times(10, 40, 25); // columns 100, 400, 250
    // With a zero fade the fade handle sits on its mark's column, so only y separates them: 45 to
    // 85 inclusive picks the fade, 44.5 and 85.5 pick the mark. With the play head at 13 s and a 2
    // s fade-in the columns are 130 and 120, so a press at 121 takes the fade and one at 129 the
    // play head. In the tied-fades row both fades are 5 s, which puts their handles equally far
    // from column 110. The hundredth row is 1 * 10 / 560 = 0.0179, rounded to 0.02.
    const PressCase cases[] = {
        {"exactly 15 px from the mark in takes it", marks, 115, 20, 560, WaveformTarget::Start, true, false, 0},
        {"16 px from the mark in misses and jumps the play head", marks, 116, 20, 560, WaveformTarget::Play, false, true, 11.6},
        {"mark out within reach", marks, 390, 100, 560, WaveformTarget::End, true, false, 0},
        {"play head within reach", marks, 260, 20, 560, WaveformTarget::Play, false, false, 0},
        {"mark in tied with the play head goes to the mark", Times(10, 40, 10), 100, 20, 560, WaveformTarget::Start, true, false, 0},
        {"two marks tied go to the mark in", Times(10, 10, 30), 100, 20, 560, WaveformTarget::Start, true, false, 0},
        {"zero fade in the band takes the fade-in", marks, 100, 45, 560, WaveformTarget::FadeIn, false, false, 0},
        {"zero fade at the band's lower edge", marks, 100, 85, 560, WaveformTarget::FadeIn, false, false, 0},
        {"zero fade above the band takes the mark", marks, 100, 44.5, 560, WaveformTarget::Start, true, false, 0},
        {"zero fade below the band takes the mark", marks, 100, 85.5, 560, WaveformTarget::Start, true, false, 0},
        {"fade-out in the band", marks, 400, 60, 560, WaveformTarget::FadeOut, false, false, 0},
        {"fades tied go to the fade-in", Times(10, 12, 50, 5, 5), 110, 60, 560, WaveformTarget::FadeIn, false, false, 0},
        {"fade nearer than the play head in the band", Times(10, 40, 13, 2), 121, 60, 560, WaveformTarget::FadeIn, false, false, 0},
        {"play head nearer than the fade in the band", Times(10, 40, 13, 2), 129, 60, 560, WaveformTarget::Play, false, false, 0},
        {"fade-in away from marks outside the band", Times(10, 40, 0, 5), 152, 20, 560, WaveformTarget::FadeIn, false, false, 0},
        {"fade outside the band loses to the play head", Times(10, 40, 15.3, 5), 152, 20, 560, WaveformTarget::Play, false, false, 0},
        {"width 0 computes with 560", marks, 115, 20, 0, WaveformTarget::Start, true, false, 0},
        {"negative width computes with 560", marks, 300, 20, -5, WaveformTarget::Play, false, true, 30},
        {"a wider panel scales the columns", marks, 215, 20, 1120, WaveformTarget::Start, true, false, 0},
        {"a miss left of the panel jumps to 0", Times(10, 40, 25), -50, 20, 560, WaveformTarget::Play, false, true, 0},
        {"a miss right of the panel jumps to the end", Times(10, 40, 25), 700, 20, 560, WaveformTarget::Play, false, true, 56},
        {"the jump goes to the hundredth", Times(10, 40, 25, 0, 0, 10), 1.0, 20, 560, WaveformTarget::Play, false, true, 0.02},
        {"unknown length maps over one second", Times(0, 0, 0, 0, 0, 0), 280, 20, 560, WaveformTarget::Play, false, true, 0},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        const kv::WaveformPress press = kv::ChooseWaveformTarget(c.times, c.x, c.y, c.width);
        // Comparing names instead of enum values makes a failure print readable text.
        EXPECT_EQ(kv::WaveformTargetName(press.Target), kv::WaveformTargetName(c.target));
        EXPECT_EQ(press.SetsCustomTrim, c.customTrim);
        EXPECT_EQ(press.JumpsPlayHead, c.jumps);
        if (c.jumps) {
            EXPECT_DOUBLE_EQ(press.PlayHead, c.playHead);
        }
    }
}

// The expected value is in seconds: a position in the file for the marks and the play head, a
// length for the two fades.
struct DragCase {
    const char* name;
    WaveformTarget target;
    WaveformTimes times;
    double x;
    double width;
    double value;
};

TEST(WaveformPointer, DragValuesAreRoundedAndHeldWithinTheirBounds)
{
    const WaveformTimes t = Times(10, 40, 25);
    // Column 123.456 is 12.3456 s and rounds to 12.35. Column 500 is 50 s, past the mark out at
    // 40, so the mark in is held at 39.99 and the two never meet. The same column asks for a 40 s
    // fade-in, which is cut to 10 s, or to 4 s when the window is only 10 to 14. The tie row uses
    // 128 / 1024 = 0.125, which a double holds exactly, so it is a true half: rounding half up
    // would give 0.13 instead of 0.12.
    const DragCase cases[] = {
        {"mark in follows the pointer", WaveformTarget::Start, t, 123.456, 560, 12.35},
        {"mark in stops a hundredth before the mark out", WaveformTarget::Start, t, 500, 560, 39.99},
        {"mark in stops at 0 left of the panel", WaveformTarget::Start, t, -30, 560, 0},
        {"mark out stops a hundredth after the mark in", WaveformTarget::End, t, 20, 560, 10.01},
        {"mark out past the edge stops at the length", WaveformTarget::End, t, 900, 560, 56},
        {"fade-in is the distance from the mark in", WaveformTarget::FadeIn, t, 150, 560, 5},
        {"fade-in past the mark out stops at 10 s", WaveformTarget::FadeIn, t, 500, 560, 10},
        {"fade-in on a short window stops at its length", WaveformTarget::FadeIn, Times(10, 14, 0), 500, 560, 4},
        {"fade-in before the mark in is 0", WaveformTarget::FadeIn, t, 50, 560, 0},
        {"fade-out is the distance to the mark out", WaveformTarget::FadeOut, t, 370, 560, 3},
        {"fade-out on a long window stops at 10 s", WaveformTarget::FadeOut, t, 0, 560, 10},
        {"fade-out with crossed marks is 0", WaveformTarget::FadeOut, Times(20, 10, 0), 0, 560, 0},
        {"play head follows the pointer", WaveformTarget::Play, t, 333, 560, 33.3},
        {"play head stops at the edges", WaveformTarget::Play, t, 9999, 560, 56},
        {"width 0 computes with 560", WaveformTarget::Play, t, 280, 0, 28},
        {"an exact half goes to the even hundredth", WaveformTarget::Play, Times(0, 1, 0, 0, 0, 1), 128, 1024, 0.12},
        {"no target gives 0", WaveformTarget::None, t, 280, 560, 0},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance absorbs floating-point noise yet is far below a hundredth, so a value
        // rounded the wrong way still fails.
        EXPECT_NEAR(kv::WaveformDragValue(c.target, c.times, c.x, c.width), c.value, 1e-9);
    }
}

TEST(WaveformPointer, TargetNamesReadBack)
{
    // None is left out of the round trip and checked on its own below, because it is also the
    // answer for a name that matches no target, such as "mark".
    for (WaveformTarget t : {WaveformTarget::Start, WaveformTarget::End, WaveformTarget::FadeIn, WaveformTarget::FadeOut,
                             WaveformTarget::Play}) {
        EXPECT_EQ(kv::WaveformTargetFromName(kv::WaveformTargetName(t)), t);
    }
    EXPECT_EQ(kv::WaveformTargetName(WaveformTarget::None), "");
    EXPECT_EQ(kv::WaveformTargetFromName("mark"), WaveformTarget::None);
}

} // namespace

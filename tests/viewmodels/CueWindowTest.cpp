// The cue window rules: where a cue starts and ends, its fade-out point, and time conversions.
#include "viewmodels/converters/TimeText.h"
#include "viewmodels/session/CueWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kv::CueWindow;
using kv::SoundButton;

namespace {

// Start and end are filled in even when trimming is off, so the cases can show that they are
// ignored then.
SoundButton Trim(bool on, double start, double end)
{
    SoundButton cue;
    cue.CustomTrim = on;
    cue.CueStart = start;
    cue.CueEnd = end;
    return cue;
}

} // namespace

TEST(CueWindow, StartEndAndLength)
{
    struct Case {
        const char* name;
        SoundButton cue;
        double duration;
        // The window keeps the cue's values as they are, even outside the file. A start of 40 in a
        // 30 s file gives an end of 30, and the length falls back on 30 rather than becoming -10.
        CueWindow expected;
        // Worked out from the cue alone, without the duration: a negative start becomes 0, but 40
        // stays 40 even if the file is shorter. The window itself keeps -5, hence its length of
        // 15.
        double startPosition;
    };
    const Case cases[] = {
        {"untrimmed", Trim(false, 10, 20), 60, {0, 60, 60}, 0},
        {"trimmed", Trim(true, 10, 20), 60, {10, 20, 10}, 10},
        {"end not after start means the file's end", Trim(true, 10, 5), 30, {10, 30, 20}, 10},
        {"no end", Trim(true, 10, 0), 30, {10, 30, 20}, 10},
        {"start beyond the file falls back on the duration", Trim(true, 40, 0), 30, {40, 30, 30}, 40},
        {"negative start plays from the beginning", Trim(true, -5, 10), 30, {-5, 10, 15}, 0},
        {"unknown duration", Trim(false, 0, 0), 0, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CueWindow w = kv::CueWindowOf(c.cue, c.duration);
        EXPECT_EQ(w.Start, c.expected.Start);
        EXPECT_EQ(w.End, c.expected.End);
        EXPECT_EQ(w.Length, c.expected.Length);
        EXPECT_EQ(kv::CueStartPosition(c.cue), c.startPosition);
    }
}

TEST(CueWindow, FadeOutAndEnd)
{
    const CueWindow w{10, 20, 10};
    struct Case {
        double position;
        // The fade is due from the end minus this time, 20 - 3 = 17, with 17.0 itself included.
        // Zero and negative times mean that there is no fade.
        double fadeOut;
        // Looping holds back the end of the cue but not the fade: at 25.0 with a fade of 3 the
        // fade is due and the end is not reached.
        bool loop;
        bool fadeDue;
        bool ended;
    };
    const Case cases[] = {
        {16.9, 3, false, false, false}, {17.0, 3, false, true, false}, {19.9, 0, false, false, false},
        {20.0, 0, false, false, true},  {20.0, 0, true, false, false}, {25.0, 3, true, true, false},
        {5.0, -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " fade " << c.fadeOut << " loop " << c.loop);
        EXPECT_EQ(kv::FadeOutDue(w, c.fadeOut, c.position), c.fadeDue);
        EXPECT_EQ(kv::CueEndReached(w, c.position, c.loop), c.ended);
    }
}

TEST(CueClock, PlayedTimeOfAWindowAtAPosition)
{
    struct Case {
        const char* name;
        bool tempoEnabled;
        // Percent on top of normal speed: +50 gives a rate of 1.5, so the 15 s of file since the
        // start count as 10 s played and the 30 s window as 20 s. A value out of range gives a
        // rate of 1.
        float tempo;
        // A position before the window counts as nothing elapsed, not as a negative time.
        double position, elapsed, total, remaining;
    };
    // A window from 10 s to 40 s of the file.
    const Case cases[] = {
        {"no tempo", false, 50, 25, 15, 30, 15},
        {"faster", true, 50, 25, 10, 20, 10},
        {"slower", true, -50, 25, 30, 60, 30},
        {"before the window", true, 100, 4, 0, 15, 15},
        {"out of the engine's range plays unchanged", true, 1000, 25, 15, 30, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundButton cue = Trim(true, 10, 40);
        cue.TempoEnabled = c.tempoEnabled;
        cue.TempoValue = c.tempo;
        const kv::CueClock clock = kv::CueClockAt(kv::CueWindowOf(cue, 60), c.position, kv::PlaybackRate(cue));
        EXPECT_DOUBLE_EQ(clock.Elapsed, c.elapsed);
        EXPECT_DOUBLE_EQ(clock.Total, c.total);
        EXPECT_DOUBLE_EQ(clock.Remaining, c.remaining);
    }
    // The automatic fade-out lasts its time in played seconds: at +100 %, 3 s take 6 s of the file.
    EXPECT_FALSE(kv::FadeOutDue({10, 40, 30}, 3, 33.9, 2.0));
    // 40 - 3 * 2 = 34, and the limit itself already counts as due.
    EXPECT_TRUE(kv::FadeOutDue({10, 40, 30}, 3, 34.0, 2.0));
}

TEST(CueWindow, SecondsToMilliseconds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Fractions of a millisecond are cut off, not rounded: 0.0019 s gives 1. Negative values and
    // NaN become 0. Results too large for an int stop at its maximum: 3e6 s would be 3,000,000,000
    // ms.
    const struct {
        double seconds;
        int ms;
    } cases[] = {{0, 0},       {-1, 0},         {nan, 0},         {1.5, 1500},
                 {0.0019, 1},  {2.9999, 2999},  {3e6, std::numeric_limits<int>::max()},
                 {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()}};
    for (const auto& c : cases) EXPECT_EQ(kv::SecondsToMilliseconds(c.seconds), c.ms) << c.seconds;
}

TEST(CueWindow, MinutesAndSecondsOfATimeInSeconds)
{
    // Hours are dropped: 3725 s is 62 min 5 s and shows as 02:05. Seconds are cut off, as 59.4
    // shows, but a value a hair below a full second counts as that second. The sign is ignored,
    // and NaN or huge values show 00:00.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "00:00"},        {59.4, "00:59"},   {59.99999999, "01:00"}, {3725, "02:05"},
                 {-4, "00:04"},       {1e300, "00:00"},  {std::nan(""), "00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(kv::FormatSecondsAsMinutesSeconds(c.seconds).toStdString(), c.text) << c.seconds;
}

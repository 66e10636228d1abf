// The timer panel: stopwatch texts under a manual clock, clock mode, captions per language.
#include "MainWindowFixture.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kvtest::MainWindowHarness;

TEST(Stopwatch, FirstTickShowsTenths)
{
    MainWindowHarness h(false);
    // Before the first tick the panel shows a starting text without tenths; the tick after 100 ms
    // replaces it.
    EXPECT_EQ(h.vm->TimerDisplayText(), "00:00:00");
    h.runtime.Advance(100ms);
    EXPECT_EQ(h.vm->TimerDisplayText(), "00:00:00.0");
    // The running display is no change of the show: an opened show stays unchanged, also while the
    // stopwatch runs.
    EXPECT_FALSE(h.vm->IsDirty());
    h.vm->ToggleTimer();
    // Cleared after the toggle, so that just the ticks of the next 2 s are judged.
    h.vm->SetIsDirty(false);
    h.runtime.Advance(2s);
    EXPECT_EQ(h.vm->TimerDisplayText(), "00:00:02.0");
    EXPECT_FALSE(h.vm->IsDirty());
}

TEST(Stopwatch, RunsStopsAndContinues)
{
    MainWindowHarness h(false);
    // Shifts the start off the tick grid. The stop then comes at 1280 ms, when the last tick, at
    // 1200 ms, had shown 1.17 s as "1.1"; the expected "1.2" therefore requires that stopping
    // refreshes the text. Tenths are cut off, not rounded: 1.25 s reads 1.2.
    h.runtime.Advance(30ms);
    h.vm->ToggleTimer();
    EXPECT_EQ(h.vm->TimerButtonText(), "Stop");
    h.runtime.Advance(1250ms);
    h.vm->ToggleTimer();
    EXPECT_EQ(h.vm->TimerDisplayText(), "00:00:01.2");
    EXPECT_EQ(h.vm->TimerButtonText(), "Start");
    h.runtime.Advance(5000ms); // stopped: nothing accumulates
    EXPECT_EQ(h.vm->TimerDisplayText(), "00:00:01.2");
    h.vm->ToggleTimerCommand()->execute();
    // Continues from the full 1.25 s, not from the shown 1.2: 62.25 s in all.
    h.runtime.Advance(61s);
    h.vm->ToggleTimer();
    EXPECT_EQ(h.vm->TimerDisplayText(), "00:01:02.2");
}

TEST(Stopwatch, HoursWrapAtADay)
{
    MainWindowHarness h(false);
    h.vm->ToggleTimer();
    h.runtime.Advance(25h);
    EXPECT_EQ(h.vm->TimerDisplayText(), "01:00:00.0");
    // 27 h 3 min 4.567 s in total. The whole day is dropped and the tenths are cut off, which
    // leaves 03:03:04.5.
    h.runtime.Advance(2h + 3min + 4s + 567ms);
    EXPECT_EQ(h.vm->TimerDisplayText(), "03:03:04.5");
}

TEST(Stopwatch, ResetStopsAndZeroes)
{
    MainWindowHarness h(false);
    h.vm->ToggleTimer();
    h.runtime.Advance(3s);
    h.vm->ResetTimerCommand()->execute();
    EXPECT_EQ(h.vm->TimerDisplayText(), "00:00:00.0");
    EXPECT_EQ(h.vm->TimerButtonText(), "Start");
    // Time goes on after the reset to show that the stopwatch was stopped as well as zeroed.
    h.runtime.Advance(2s);
    EXPECT_EQ(h.vm->TimerDisplayText(), "00:00:00.0");
}

TEST(Stopwatch, ClockModeShowsTheTimeOfDayOncePerSecond)
{
    MainWindowHarness h(false);
    // 50 ms before the next second, so the 2000 ms below cross two second boundaries and end at
    // 22:00:00.950.
    h.runtime.SetTimeOfDay(QTime(21, 59, 58, 950));
    h.vm->ToggleTimer(); // keeps running behind the clock
    h.vm->ToggleTimerModeCommand()->execute();
    EXPECT_FALSE(h.vm->IsTimerModeActive());
    EXPECT_EQ(h.vm->ModeToggleButtonText(), "Timer");
    EXPECT_EQ(h.vm->TimerDisplayText(), "21:59:58");

    QStringList texts;
    // Connected after the switch to clock mode, so that change is not collected. The 20 ticks that
    // follow may announce two texts, one for each new second.
    QObject::connect(h.vm.get(), &kv::MainWindowViewModel::timerDisplayTextChanged,
                     [&] { texts << h.vm->TimerDisplayText(); });
    h.runtime.Advance(2000ms);
    EXPECT_EQ(texts, (QStringList{"21:59:59", "22:00:00"}));

    h.vm->ToggleTimerMode();
    EXPECT_EQ(h.vm->ModeToggleButtonText(), "Clock");
    // The stopwatch went on counting while the clock was shown.
    EXPECT_EQ(h.vm->TimerDisplayText(), "00:00:02.0");
}

TEST(Stopwatch, CaptionsAreChineseOnlyForZhCN)
{
    struct Case {
        const char* language;
        QStringList captions; // stopped, running, stopwatch mode, clock mode
    };
    const Case cases[] = {
        {"zh-CN", {"开始", "停止", "时钟", "计时器"}},
        {"zh", {"Start", "Stop", "Clock", "Timer"}},
        {"zh-cn", {"Start", "Stop", "Clock", "Timer"}},
        {"en", {"Start", "Stop", "Clock", "Timer"}},
    };
    for (const Case& c : cases) {
        MainWindowHarness h(false);
        h.loc.SetCurrentLanguage(c.language);
        // Built after the language is set, since the harness's own view model was created before
        // that. The match is exact: neither "zh" nor "zh-cn" selects the Chinese captions.
        kv::MainWindowViewModel vm(h.Services(), h.link);
        QStringList seen{vm.TimerButtonText()};
        vm.ToggleTimer();
        seen << vm.TimerButtonText() << vm.ModeToggleButtonText();
        vm.ToggleTimerMode();
        seen << vm.ModeToggleButtonText();
        EXPECT_EQ(seen, c.captions) << c.language;
    }
}

TEST(Stopwatch, FormatTimeSpanShowsMinutesAndSecondsOnly)
{
    EXPECT_EQ(kv::MainWindowViewModel::FormatTimeSpan(205 * kv::TicksPerSecond), "03:25");
    // 3805 s are 1 h 3 min 25 s; the hour is dropped, so the text equals that of 205 s.
    EXPECT_EQ(kv::MainWindowViewModel::FormatTimeSpan(3805 * kv::TicksPerSecond), "03:25");
    EXPECT_EQ(kv::MainWindowViewModel::FormatTimeSpan(999 * kv::TicksPerMillisecond), "00:00");
}

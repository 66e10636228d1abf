// The operator's stopwatch and the wall clock of the timer panel.
#include "viewmodels/main/MainWindowViewModel.h"

#include "viewmodels/converters/TimeText.h"

namespace kv {

void MainWindowViewModel::InitializeStopwatch()
{
    // The callback captures this view model; Shutdown stops the timer. A tick every 100 ms matches
    // the tenths on the display.
    dispatcherTimer_ = runtime_.Timers->CreateTimer(this, [this] { UpdateStopwatchDisplay(); });
    dispatcherTimer_->SetInterval(std::chrono::milliseconds(100));
    dispatcherTimer_->Start();
    UpdateStopwatchCaptions();
}

void MainWindowViewModel::UpdateStopwatchCaptions()
{
    UpdateTimerButtonCaption();
    UpdateModeToggleCaption();
}

void MainWindowViewModel::UpdateTimerButtonCaption()
{
    // The caption names what the next press does, so a running stopwatch offers "stop".
    if (stopwatch_.IsRunning())
        SetTimerButtonText(Text("timer_stop"));
    else
        SetTimerButtonText(Text("timer_start"));
}

void MainWindowViewModel::UpdateModeToggleCaption()
{
    // The caption names the mode the button switches to.
    if (m_IsTimerModeActive)
        SetModeToggleButtonText(Text("btn_timer_mode_clock"));
    else
        SetModeToggleButtonText(Text("btn_timer_mode_timer"));
}

void MainWindowViewModel::UpdateStopwatchDisplay()
{
    QString text;
    if (m_IsTimerModeActive) {
        // Each part is cut off, not rounded. An elapsed 3725.48 s gives totalSeconds 3725 and
        // tenths 4, shown as 01:02:05.4.
        const Ticks ticks = stopwatch_.Elapsed().count() / 100;
        const long long totalSeconds = ticks / TicksPerSecond;
        const long long tenths = (ticks / TicksPerMillisecond) % 1000 / 100;
        // Whole days are not shown: the hours run from 0 to 23.
        text = PaddedNumber(totalSeconds / 3600 % 24, 2) + QLatin1Char(':') + PaddedNumber(totalSeconds / 60 % 60, 2)
            + QLatin1Char(':') + PaddedNumber(totalSeconds % 60, 2) + QLatin1Char('.') + PaddedNumber(tenths, 1);
    } else {
        // Only the display changes in clock mode: the stopwatch is not touched and keeps counting
        // if it was running.
        const QTime now = runtime_.Clock->LocalTimeOfDay();
        text = PaddedNumber(now.hour(), 2) + QLatin1Char(':') + PaddedNumber(now.minute(), 2) + QLatin1Char(':')
            + PaddedNumber(now.second(), 2);
    }
    SetTimerDisplayText(text);
}

void MainWindowViewModel::ToggleTimer()
{
    if (stopwatch_.IsRunning())
        stopwatch_.Stop();
    else
        stopwatch_.Start();
    // Caption and time are refreshed at once instead of waiting for the next tick, which would not
    // update the caption at all.
    UpdateTimerButtonCaption();
    UpdateStopwatchDisplay();
}

void MainWindowViewModel::ResetTimer()
{
    stopwatch_.Reset();
    // The caption is taken from the stopwatch's state after the reset, not assumed.
    UpdateTimerButtonCaption();
    UpdateStopwatchDisplay();
}

void MainWindowViewModel::ToggleTimerMode()
{
    // The mode flips first, since both updates below read it.
    SetIsTimerModeActive(!m_IsTimerModeActive);
    UpdateModeToggleCaption();
    UpdateStopwatchDisplay();
}

QString MainWindowViewModel::FormatTimeSpan(Ticks duration) { return FormatMinutesSeconds(duration); }

} // namespace kv

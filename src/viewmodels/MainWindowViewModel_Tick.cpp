// The 100 ms status tick: which cue the dashboard shows, cue windows and ends, times, meters,
// the idle display and the autosave.
#include "viewmodels/MainWindowViewModel.h"

#include "viewmodels/CueWindow.h"
#include "viewmodels/TimeText.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/Culture.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

const QString kZeroTime = QStringLiteral("00:00");
const QString kGreen = QStringLiteral("#10B981");
const QString kAmber = QStringLiteral("#FBBF24");
const QString kRed = QStringLiteral("#EF4444");
const QString kMinusInfinity = QStringLiteral("-\u221E");
// Taken off once per 100 ms tick, so a full peak of 1.0 needs 20 ticks, about 2 seconds, to reach
// 0.
constexpr float kPeakFall = 0.05f;
// 30 ticks of 100 ms make about 3 seconds between autosave calls.
constexpr int kTicksPerAutosave = 30;

// 1.0 gives 0 dB and 0.5 gives about -6.02 dB. The amplitude must be above zero; the callers sort
// out silence first.
float Decibels(float amplitude) { return static_cast<float>(20.0 * std::log10(static_cast<double>(amplitude))); }

float Fall(float peak) { return std::max(0.0f, peak - kPeakFall); }

// The held peak follows a rising level and otherwise falls slowly.
float Hold(float peak, float level) { return level > peak ? level : Fall(peak); }

} // namespace

// Labels sit at the quarters of the length: 120 seconds give 0, 30, 60, 90 and 120 seconds.
void MainWindowViewModel::SetTimelineLabels(double lengthSeconds)
{
    SetTimelineLabel0(kZeroTime);
    SetTimelineLabel1(FormatSecondsAsMinutesSeconds(lengthSeconds * 0.25));
    SetTimelineLabel2(FormatSecondsAsMinutesSeconds(lengthSeconds * 0.5));
    SetTimelineLabel3(FormatSecondsAsMinutesSeconds(lengthSeconds * 0.75));
    SetTimelineLabel4(FormatSecondsAsMinutesSeconds(lengthSeconds));
}

// Shows the times of the cue's window at its playback rate, not those of the whole file. It reads
// m_IsAudioPlaying, so the caller has to set that property first.
void MainWindowViewModel::ShowCueClock(const SoundButton& cue, double duration, double position)
{
    const CueClock clock = CueClockAt(CueWindowOf(cue, duration), position, PlaybackRate(cue));
    SetElapsedTimeText(FormatSecondsAsMinutesSeconds(clock.Elapsed));
    SetTotalTimeText(FormatSecondsAsMinutesSeconds(clock.Total));
    SetRemainingTimeText(FormatSecondsAsMinutesSeconds(clock.Remaining));
    // The warning needs sounding audio and a remainder strictly between 0.1 and 60 seconds: 45
    // seconds left sets it while playing, but not while paused.
    SetIsTimeRunningOut(clock.Remaining > 0.1 && clock.Remaining < 60 ? m_IsAudioPlaying : false);
    SetGlobalPlayProgress(clock.Progress);
    SetTimelineLabels(clock.Total);
}

// Covers the texts only; the caller resets the progress itself.
void MainWindowViewModel::ResetTimeTexts()
{
    SetElapsedTimeText(kZeroTime);
    SetTotalTimeText(kZeroTime);
    SetRemainingTimeText(kZeroTime);
    for (auto setLabel : {&MainWindowViewModel::SetTimelineLabel0, &MainWindowViewModel::SetTimelineLabel1,
                          &MainWindowViewModel::SetTimelineLabel2, &MainWindowViewModel::SetTimelineLabel3,
                          &MainWindowViewModel::SetTimelineLabel4})
        (this->*setLabel)(kZeroTime);
}

void MainWindowViewModel::StartTimer()
{
    timer_ = runtime_.Timers->CreateTimer(this, [this] {
        UpdatePlaybackStatus();
        // The counter goes up before the test, so the call comes on the 30th tick, after that
        // tick's status update. It is cleared before the save, so the next one is a full 30 ticks
        // away.
        if (++autoSaveCounter_ >= kTicksPerAutosave) {
            autoSaveCounter_ = 0;
            AutoSaveActiveSet();
        }
    });
    timer_->SetInterval(std::chrono::milliseconds(100));
    timer_->Start();
}

// Maps decibels to a bar height from 0 to 1 in straight pieces that meet at their ends: -60 dB is
// 0, -48 is 0.05, -36 is 0.15, -24 is 0.3, -12 is 0.6, -6 is 0.8 and 0 dB is 1. An amplitude of
// 0.1 is -20 dB, so it gives 0.3 + 4 / 12 * 0.3 = 0.4. Changing one piece means changing its
// neighbour, or the bar jumps at the seam.
float MainWindowViewModel::AmplitudeToDbScale(float amplitude)
{
    // Written as a negation so that NaN also counts as silence. It also keeps zero away from the
    // logarithm; 0.001 is the same -60 dB floor as below.
    if (!(amplitude > 0.001f)) return 0.0f;
    const float d = Decibels(amplitude);
    if (d < -60.0f) return 0.0f;
    if (d > 0.0f) return 1.0f;
    if (d >= -6.0f) return 0.8f + (d + 6.0f) / 6.0f * 0.2f;
    if (d >= -12.0f) return 0.6f + (d + 12.0f) / 6.0f * 0.2f;
    if (d >= -24.0f) return 0.3f + (d + 24.0f) / 12.0f * 0.3f;
    if (d >= -36.0f) return 0.15f + (d + 36.0f) / 12.0f * 0.15f;
    if (d >= -48.0f) return 0.05f + (d + 48.0f) / 12.0f * 0.1f;
    return (d + 60.0f) / 12.0f * 0.05f;
}

// Uses the same floor as AmplitudeToDbScale, so minus infinity goes with an empty bar. There is no
// upper limit here: an amplitude of 2 reads as 6.0, while the bar stops at 1.
QString MainWindowViewModel::FormatDbText(float amplitude, const QLocale& culture)
{
    if (!(amplitude > 0.001f)) return kMinusInfinity;
    const float d = Decibels(amplitude);
    if (d < -60.0f) return kMinusInfinity;
    // One decimal with the user's decimal separator.
    return CultureFixedDecimal(d, 1, culture);
}

// Red starts at -6 dB, amber at -12 dB. An amplitude of 0.5 is about -6.02 dB and is therefore
// still amber.
QString MainWindowViewModel::GetDbColor(float amplitude)
{
    if (!(amplitude > 0.001f)) return kGreen;
    const float d = Decibels(amplitude);
    if (d >= -6.0f) return kRed;
    if (d >= -12.0f) return kAmber;
    return kGreen;
}

// Peaks go to 0 at once here, without the slow fall they have while the tick follows a cue.
void MainWindowViewModel::ResetLevelMeters()
{
    SetLeftLevel(0);
    SetRightLevel(0);
    SetLeftPeak(0);
    SetRightPeak(0);
    SetLeftDbText(kMinusInfinity);
    SetRightDbText(kMinusInfinity);
    SetLeftDbColor(kGreen);
    SetRightDbColor(kGreen);
    SetLeftOutputLevel(0);
    SetRightOutputLevel(0);
    SetLeftOutputPeak(0);
    SetRightOutputPeak(0);
    SetLeftOutputDbText(kMinusInfinity);
    SetRightOutputDbText(kMinusInfinity);
    SetLeftOutputDbColor(kGreen);
    SetRightOutputDbColor(kGreen);
    SetMainInVolume(0);
    SetMainOutVolume(0);
    SetSuperInVolume(0);
    SetSuperOutVolume(0);
    SetMasterVolume(0);
}

// Starts the automatic fade-out when it is due and stops the cue at the end of its window. The
// result is true only when the cue was stopped here. A cue that is not audible, such as a paused
// one, is left alone wherever its position stands. Duration and position are passed in, so the
// caller reads them before this call can free the stream.
bool MainWindowViewModel::ApplyCueWindow(SoundButtonViewModel* cue, bool audible, double duration, double position,
                                         bool advancePlaylist)
{
    if (!audible) return false;
    auto& engine = Engine();
    const SoundButton& model = cue->Model();
    const CueWindow window = CueWindowOf(model, duration);
    const int h = cue->AudioHandle();

    // Automatic fade-out before the cue end, once per playback; looping cues too.
    if (!cue->IsFadeOutTriggered() && FadeOutDue(window, model.FadeOut, position, PlaybackRate(model))) {
        // One duration serves the indicator, the engine's fade and the one-shot below, so the cell
        // turns to stopped as the sound ends.
        const int ms = SecondsToMilliseconds(model.FadeOut);
        // Set at once, or the next tick would find the fade still due and start it again.
        cue->SetIsFadeOutTriggered(true);
        RestartFadeIndicator(FadeIndicator::FadeOut, ms);
        engine.FadeOutAndStop(h, ms, cue->MonitorAudioHandle());
        StartOneShot(ms, [cue = QPointer<SoundButtonViewModel>(cue), h] {
            // By now the cue may be deleted, stopped or started again. The QPointer covers the
            // first case and the compared handle the last, so a newer playback on another handle
            // is not marked as stopped.
            if (cue && cue->IsPlaying() && cue->AudioHandle() == h) {
                cue->SetIsPlaying(false);
                cue->SetPlayProgress(0);
                cue->SetIsFadeOutTriggered(false);
            }
        });
    }

    // Checked in the same tick as the fade, so a cue already past its end is stopped even if its
    // fade has just begun.
    if (!CueEndReached(window, position, model.IsLoop)) return false;
    StopAndFreeStreams(cue);
    cue->SetIsPlaying(false);
    cue->SetPlayProgress(0);
    cue->SetIsFadeOutTriggered(false);
    cue->SetHasPlayed(true);
    // PlayNext goes through PostToUi because the tick is still working with its lists and its
    // chosen cue at this point.
    if (advancePlaylist) PostToUi([](MainWindowViewModel& vm) { vm.PlayNext(); });
    return true;
}

// Runs once per tick in a fixed order: pick the cue for the dashboard, update the cells, show that
// cue's clock and meters, apply the window rules to the other running cues, then fill the idle
// display if nothing was picked. The pick is made once at the start, so a cue that ends during the
// tick still counts as displayed until the next one.
void MainWindowViewModel::UpdatePlaybackStatus()
{
    auto& engine = Engine();
    // Asks the engine afresh at each use, since a step of this tick may have stopped the stream in
    // the meantime.
    auto stateOf = [&](SoundButtonViewModel* b) { return engine.GetState(b->AudioHandle()); };
    auto isRunning = [&](SoundButtonViewModel* b) {
        if (!b->IsPlaying() || b->AudioHandle() == 0) return false;
        const int state = stateOf(b);
        // Paused counts as running, so a paused cue keeps its place on the dashboard.
        return state == StreamPlaying || state == StreamPaused;
    };
    // A cue stopped with a fade is shown stopped on its cell at once, but it is still heard until the
    // engine ends its slide: the dashboard follows it until then.
    auto isFadingOut = [&](SoundButtonViewModel* b) {
        return !b->IsPlaying() && b->AudioHandle() != 0 && stateOf(b) == StreamPlaying;
    };
    // The shown page is searched first, then the pages of all groups, so a cue goes on being
    // followed after the operator turns to another page.
    auto firstPageCue = [&](const auto& wanted) -> SoundButtonViewModel* {
        for (SoundButtonViewModel* b : soundButtons_->toList())
            if (wanted(b)) return b;
        for (GroupItem* group : groups_->toList())
            for (const auto& [page, buttons] : group->PageButtons.Entries())
                for (SoundButtonViewModel* b : *buttons)
                    if (wanted(b)) return b;
        return nullptr;
    };
    auto firstSuperCue = [&](const auto& wanted) -> SoundButtonViewModel* {
        for (SoundButtonViewModel* b : superButtons_->toList())
            if (wanted(b)) return b;
        return nullptr;
    };

    // 1-4: the page cue, the super cue, and which of them the dashboard follows; a fading cue only
    // when nothing of its kind runs.
    bool audioFlag = false;
    SoundButtonViewModel* pageCue = firstPageCue(isRunning);
    if (!pageCue) pageCue = firstPageCue(isFadingOut);
    // Needs a sounding stream: a paused cue is displayed but leaves the flag false.
    if (pageCue && stateOf(pageCue) == StreamPlaying) audioFlag = true;
    SoundButtonViewModel* superCue = firstSuperCue(isRunning);
    if (!superCue) superCue = firstSuperCue(isFadingOut);
    if (superCue && stateOf(superCue) == StreamPlaying) audioFlag = true;
    SetIsBothPlaying(pageCue && superCue);
    SoundButtonViewModel* displayed =
        pageCue && superCue ? (m_PreferSuperKeyWaveform ? superCue : pageCue) : (pageCue ? pageCue : superCue);

    // 5: progress of the playing cells, and streams that ended by themselves.
    auto progress = [&](SoundButtonViewModel* b, bool onShownPage) {
        if (!b->IsPlaying() || b->AudioHandle() == 0) return;
        const int state = stateOf(b);
        if (state == StreamPlaying || state == StreamPaused) {
            const double duration = engine.GetDuration(b->AudioHandle());
            // A percentage of the whole file, unlike the dashboard's progress, which follows the
            // cue window: position 30 of 120 seconds gives 25. The test before it avoids dividing
            // by zero.
            if (duration > 0) b->SetPlayProgress(engine.GetPosition(b->AudioHandle()) / duration * 100.0);
            return;
        }
        // The handles stay: the next start frees them.
        b->SetIsPlaying(false);
        b->SetPlayProgress(0);
        b->SetHasPlayed(true);
        // Only cues of the shown page move the playlist on; super buttons pass false.
        if (onShownPage && m_IsPlaylistMode) PostToUi([](MainWindowViewModel& vm) { vm.PlayNext(); });
    };
    for (SoundButtonViewModel* b : soundButtons_->toList()) progress(b, true);
    for (SoundButtonViewModel* b : superButtons_->toList()) progress(b, false);

    // 6: the output meters follow the broadcast output.
    const bool headphones = RoutingIs(m_SelectedPlaybackMode, PlaybackMode::HeadphonesOnly);
    // With headphones only, the broadcast output gets nothing, so the factor is 0. Otherwise a
    // volume of 80 gives 0.8.
    const float m = headphones ? 0.0f : static_cast<float>(m_BroadcastVolume / 100.0);

    // 7.8: the super buttons' meters.
    auto superMeters = [&](double& superIn, double& superOut) {
        // `any` tells that a super cue is active, `read` that at least one level was obtained. The
        // first good reading replaces the zeros, later ones raise the maximum.
        bool any = false;
        bool read = false;
        float left = 0;
        float right = 0;
        for (SoundButtonViewModel* b : superButtons_->toList()) {
            if (b->AudioHandle() == 0 || !(b->IsPlaying() || isFadingOut(b))) continue;
            any = true;
            const std::uint32_t level = engine.GetLevel(b->AudioHandle());
            // Tested before unpacking, or the failure code would be taken for a level.
            if (level == LevelReadFailed) continue;
            // The low 16 bits hold the left level and the high 16 bits the right one, with 32768
            // as full scale: 0x40008000 gives 1.0 left and 0.5 right.
            const float l = static_cast<float>(level & 0xFFFFu) / 32768.0f;
            const float r = static_cast<float>(level >> 16) / 32768.0f;
            left = read ? std::max(left, l) : l;
            right = read ? std::max(right, r) : r;
            read = true;
        }
        superIn = 0;
        superOut = 0;
        if (!any) return;
        const float in = read ? std::max(left, right) : 0.0f;
        superIn = in;
        // Super volume 50, broadcast volume 80 and an input of 0.5 give 0.5 * 0.8 * 0.5 = 0.2.
        // This is a plain amplitude, not the decibel scale of the page meters.
        superOut = static_cast<float>(m_SuperKeysVolume / 100.0) * m * in;
    };
    // Levels drop to 0 at once while the held peaks sink by one step per tick.
    auto dropPageMeters = [&] {
        SetLeftPeak(Fall(m_LeftPeak));
        SetRightPeak(Fall(m_RightPeak));
        SetLeftOutputPeak(Fall(m_LeftOutputPeak));
        SetRightOutputPeak(Fall(m_RightOutputPeak));
        SetLeftLevel(0);
        SetRightLevel(0);
        SetLeftOutputLevel(0);
        SetRightOutputLevel(0);
    };

    if (displayed && displayed->AudioHandle() != 0) {
        const int h = displayed->AudioHandle();
        SetActiveAudioHandle(h);
        // Has to come before ShowCueClock, which reads this property for its running-out warning.
        SetIsAudioPlaying(audioFlag);

        // Read before ApplyCueWindow, which may free the stream; the clock below still needs both
        // values.
        const double duration = engine.GetDuration(h);
        const double position = engine.GetPosition(h);
        // A fading cue is already on its way out: its window has nothing more to do.
        if (displayed->IsPlaying()) ApplyCueWindow(displayed, audioFlag, duration, position, m_IsPlaylistMode);
        if (duration > 0) ShowCueClock(displayed->Model(), duration, position);

        double mainIn = 0;
        double mainOut = 0;
        // A paused cue is not heard: its meters fall as in silence.
        if (!IsSuperButton(displayed) && stateOf(displayed) == StreamPlaying) {
            const std::uint32_t level = engine.GetLevel(h);
            if (level != LevelReadFailed) {
                const float l = static_cast<float>(level & 0xFFFFu) / 32768.0f;
                const float r = static_cast<float>(level >> 16) / 32768.0f;
                const float mainGain = static_cast<float>(m_MainButtonsVolume / 100.0);
                const float in = std::max(l, r);
                mainIn = in;
                mainOut = mainGain * (m * in);
                SetLeftLevel(AmplitudeToDbScale(l));
                SetRightLevel(AmplitudeToDbScale(r));
                SetLeftDbText(FormatDbText(l, services_.Culture->Locale()));
                SetRightDbText(FormatDbText(r, services_.Culture->Locale()));
                SetLeftDbColor(GetDbColor(l));
                SetRightDbColor(GetDbColor(r));
                // Main volume 100 and broadcast volume 50 make 0.5, so an input of 0.5 shows as
                // 0.25 at the output, about -12 dB.
                const float g = mainGain * m;
                SetLeftOutputLevel(AmplitudeToDbScale(l * g));
                SetRightOutputLevel(AmplitudeToDbScale(r * g));
                SetLeftOutputDbText(FormatDbText(l * g, services_.Culture->Locale()));
                SetRightOutputDbText(FormatDbText(r * g, services_.Culture->Locale()));
                SetLeftOutputDbColor(GetDbColor(l * g));
                SetRightOutputDbColor(GetDbColor(r * g));
                // The peaks compare with the levels just set above, so this order matters; both
                // are on the 0 to 1 bar scale.
                SetLeftPeak(Hold(m_LeftPeak, m_LeftLevel));
                SetRightPeak(Hold(m_RightPeak, m_RightLevel));
                SetLeftOutputPeak(Hold(m_LeftOutputPeak, m_LeftOutputLevel));
                SetRightOutputPeak(Hold(m_RightOutputPeak, m_RightOutputLevel));
            }
        } else {
            // Also taken for a displayed super cue, whose level appears in the super meters
            // instead.
            dropPageMeters();
        }

        double superIn = 0;
        double superOut = 0;
        superMeters(superIn, superOut);
        SetMainInVolume(mainIn);
        SetMainOutVolume(mainOut);
        SetSuperInVolume(superIn);
        SetSuperOutVolume(superOut);
        // The louder of the two paths, not their sum: 0.4 and 0.3 give 0.4.
        SetMasterVolume(std::max(mainOut, superOut));
    } else {
        SetActiveAudioHandle(0);
        SetIsAudioPlaying(false);
        dropPageMeters();
        double superIn = 0;
        double superOut = 0;
        superMeters(superIn, superOut);
        SetMainInVolume(0);
        SetMainOutVolume(0);
        SetSuperInVolume(superIn);
        SetSuperOutVolume(superOut);
        SetMasterVolume(superOut);
    }

    // The window rules hold for every other playing cue too (multi-play, a super button beside a
    // page cue), each applied once, as for the displayed one.
    QSet<SoundButtonViewModel*> applied{displayed};
    auto applyToRunning = [&](SoundButtonViewModel* b, bool onShownPage) {
        // The shown page's buttons turn up again among their group's pages. The set keeps the
        // rules from being applied to a cue twice in one tick.
        if (applied.contains(b) || !isRunning(b)) return;
        applied.insert(b);
        const int h = b->AudioHandle();
        ApplyCueWindow(b, stateOf(b) == StreamPlaying, engine.GetDuration(h), engine.GetPosition(h),
                       onShownPage && m_IsPlaylistMode);
    };
    // The shown page goes first, so that its cues are handled with the playlist flag before the
    // group pass meets them with false.
    for (SoundButtonViewModel* b : soundButtons_->toList()) applyToRunning(b, true);
    for (GroupItem* group : groups_->toList())
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            for (SoundButtonViewModel* b : *buttons) applyToRunning(b, false);
    for (SoundButtonViewModel* b : superButtons_->toList()) applyToRunning(b, false);

    // 9: the idle display.
    if (!audioFlag && !displayed) {
        SoundButtonViewModel* cued = m_CuedButton;
        if (cued && cued->HasFile()) {
            const SoundButton& model = cued->Model();
            // The stored duration is in ticks and is turned into seconds first. The window's
            // length is then divided by the playback rate: 60 seconds at rate 1.5 show as 40.
            const double length =
                CueWindowOf(model, static_cast<double>(model.Duration) / static_cast<double>(TicksPerSecond)).Length
                / PlaybackRate(model);
            SetElapsedTimeText(kZeroTime);
            SetTotalTimeText(FormatSecondsAsMinutesSeconds(length));
            SetRemainingTimeText(FormatSecondsAsMinutesSeconds(length));
            SetGlobalPlayProgress(0);
            SetTimelineLabels(length);
            // The prefix doubles as a mark that the cued file is already shown, so its waveform is
            // not loaded again on each tick. The test and the text set below must keep the same
            // prefix.
            if (!m_NowPlayingText.startsWith(QLatin1String("Cued:"))) {
                SetNowPlayingText(QStringLiteral("Cued: ") + cued->DisplayTitle());
                LoadWaveformForFile(cued->FilePath(), cued);
            }
        } else {
            ResetTimeTexts();
            ResetLevelMeters();
            SetGlobalPlayProgress(0);
            // Other texts stay as they are; only an unset text or one with this prefix gives way
            // to the idle label.
            if (m_NowPlayingText.isNull() || m_NowPlayingText.startsWith(QLatin1String("Now Playing:"))) {
                SetNowPlayingText(Text("label_now_playing_none"));
                LoadWaveformForFile(QString(), nullptr);
            }
        }
    }

    // True for a paused cue as well, unlike IsAudioPlaying, which needs a sounding stream.
    SetIsAnyAudioPlaying(audioFlag || displayed);
}

} // namespace kv

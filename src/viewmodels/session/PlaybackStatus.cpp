/*
 * Turns the engine's state into what the dashboard shows. Start creates a timer whose tick runs
 * Update: it picks one cue to follow, brings the cells' progress up to date, has the player apply
 * the window rules to the running cues, and then fills in times, meters and the idle display.
 * Between ticks the player's signals change the same properties directly, and the status text may
 * be replaced for a while until a second timer restores it. Waveforms are built through the
 * executor and posted back to the application thread, where a request number and the shutdown flag
 * decide whether the result still counts.
 */
#include "viewmodels/session/PlaybackStatus.h"

#include "core/util/Console.h"
#include "viewmodels/CueWindow.h"
#include "viewmodels/TimeText.h"
#include "viewmodels/seams/Culture.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

namespace kv {

namespace {

const QString kNowPlayingPrefix = QStringLiteral("Now Playing: ");
const QString kCuedPrefix = QStringLiteral("Cued: ");
// The flat line spans the full width of 500 and lies at half the height, 21 of 42.
const QString kFlatWaveform = QStringLiteral("M 0,21 L 500,21");
constexpr int kWaveformPoints = 500;
constexpr double kWaveformWidth = 500;
constexpr double kWaveformHeight = 42;

const QString kZeroTime = QStringLiteral("00:00");
const QString kGreen = QStringLiteral("#10B981");
const QString kAmber = QStringLiteral("#FBBF24");
const QString kRed = QStringLiteral("#EF4444");
const QString kMinusInfinity = QStringLiteral("-\u221E");
// Taken off a held peak at each falling tick: at 100 ms a tick, a full peak of 1.0 needs about 20
// ticks, or two seconds, to reach zero.
constexpr float kPeakFall = 0.05f;
constexpr int kTicksPerAutosave = 30;

// The amplitude must be above zero, as the logarithm has no finite value there; the callers in
// this class check against 0.001 first.
float Decibels(float amplitude) { return static_cast<float>(20.0 * std::log10(static_cast<double>(amplitude))); }

float Fall(float peak) { return std::max(0.0f, peak - kPeakFall); }

// The held peak follows a rising level and otherwise falls slowly.
float Hold(float peak, float level) { return level > peak ? level : Fall(peak); }

// First playing button: the shown page, then the super buttons, then every page of every group.
SoundButtonViewModel* FindPlayingButton(const QList<SoundButtonViewModel*>& shown,
                                        const QList<SoundButtonViewModel*>& supers, const QList<GroupItem*>& groups)
{
    for (SoundButtonViewModel* b : shown)
        if (b->IsPlaying()) return b;
    for (SoundButtonViewModel* b : supers)
        if (b->IsPlaying()) return b;
    for (GroupItem* group : groups)
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            for (SoundButtonViewModel* b : *buttons)
                if (b->IsPlaying()) return b;
    return nullptr;
}

} // namespace

PlaybackStatus::PlaybackStatus(StatusSwitches switches, ShowButtons buttons, CuePlayer& player,
                               LocalizationService& localization, const ICulture& culture,
                               ViewModelRuntime runtime, CuePlayer::EngineSource engine, QObject* parent)
    : ViewModelBase(parent),
      sw_(switches),
      buttons_(buttons),
      player_(player),
      loc_(localization),
      culture_(culture),
      runtime_(runtime),
      engine_(std::move(engine))
{
    // What the player starts, stops and cues shows here.
    connect(&player_, &CuePlayer::cueRequested, this, &PlaybackStatus::Cue);
    // These connections let a start, stop or restart show at once instead of at the next tick.
    connect(&player_, &CuePlayer::nowPlaying, this, &PlaybackStatus::SetNowPlayingText);
    connect(&player_, &CuePlayer::waveformWanted, this, &PlaybackStatus::LoadWaveformForFile);
    connect(&player_, &CuePlayer::cueMoved, this,
            [this](const SoundButtonViewModel* cue, double duration, double position) {
                // Uses the same clock as the tick, so moving a cue shows the same trimmed and
                // tempo-adjusted times as playing it.
                ShowCueClock(cue->Model(), duration, position);
            });
    connect(&player_, &CuePlayer::restarted, this, [this] {
        SetGlobalPlayProgress(0);
        SetElapsedTimeText(kZeroTime);
    });
    // The meters drop straight to zero here, peaks included, whereas in a tick without sound the
    // peaks fall step by step.
    connect(&player_, &CuePlayer::silenced, this, [this] {
        ResetLevelMeters();
        SetGlobalPlayProgress(0);
        SetIsAnyAudioPlaying(false);
    });
}

PlaybackStatus::~PlaybackStatus() = default;

void PlaybackStatus::SetNowPlayingText(const QString& value)
{
    SetProperty(m_NowPlayingText, value, {"NowPlayingText"}, [this](const QString& text) { OnNowPlayingTextChanged(text); });
}

void PlaybackStatus::SetGlobalPlayProgress(const double& value)
{
    // The playhead's column widths have no setter of their own, so they are announced together
    // with the progress they follow.
    SetProperty(m_GlobalPlayProgress, value, {"GlobalPlayProgress", "PlayheadColumnWidths"});
}

void PlaybackStatus::OnNowPlayingTextChanged(const QString& newText)
{
    // A null text, unlike an empty one, is treated as no text at all and leaves a pending revert
    // running.
    if (newText.isNull()) return;
    // The fixed prefixes are recognised beside the localised "none" label, because the status
    // texts are put together from both.
    bool showsCue = newText.startsWith(QStringLiteral("Now Playing:")) || newText.startsWith(QStringLiteral("Cued:"))
        || newText.startsWith(QStringLiteral("Scheduled:")) || newText == Text("label_now_playing_none")
        || newText == QStringLiteral("Now Playing: None");
    // A pending revert of a transient text must not replace the cue text just shown.
    if (showsCue && statusRevertTimer_) statusRevertTimer_->Stop();
}

void PlaybackStatus::Start()
{
    timer_ = runtime_.Timers->CreateTimer(this, [this] {
        // Listeners of ticked run after the update, so they read the values of this tick.
        Update();
        emit ticked();
    });
    timer_->SetInterval(std::chrono::milliseconds(100));
    timer_->Start();
}

void PlaybackStatus::Shutdown()
{
    // Stopping the timers does not recall waveform jobs already handed to the executor; this flag
    // makes their results be dropped on arrival.
    shutDown_ = true;
    // Either timer may still be null: one is made by Start, the other by the first transient text.
    for (std::unique_ptr<ITimer>* timer : {&timer_, &statusRevertTimer_})
        if (*timer) (*timer)->Stop();
}

void PlaybackStatus::ApplyCueWindow(SoundButtonViewModel* cue, bool audible, double duration, double position,
                                    bool advancePlaylist)
{
    // The player's call has to stay first in the condition. It applies the window rules in any
    // case, and only its result is ignored when the playlist must not advance; swapped round, cues
    // outside the playlist would get no window rules.
    if (player_.ApplyCueWindow(cue, audible, duration, position) && advancePlaylist) emit playlistCueEnded();
}

void PlaybackStatus::SetLastingStatusText(const QString& text)
{
    // The revert is stopped before the text is set, since a text that does not name a cue would
    // not stop it by itself.
    if (statusRevertTimer_) statusRevertTimer_->Stop();
    SetNowPlayingText(text);
}

void PlaybackStatus::SetTransientStatusText(const QString& text, double seconds)
{
    // The text is set before the timer is started: a text beginning with "Scheduled:" or another
    // cue prefix stops the timer, and in the opposite order it would never revert.
    SetNowPlayingText(text);
    // Rounded to whole milliseconds, so 2.5 seconds give 2500; a negative time counts as zero and
    // reverts as soon as the timer fires.
    const auto interval = std::chrono::milliseconds(std::llround(std::max(0.0, seconds) * 1000));
    if (statusRevertTimer_) {
        // One timer serves all transient texts, so a newer text begins its own full time and the
        // older countdown is lost.
        statusRevertTimer_->Stop();
    } else {
        statusRevertTimer_ = runtime_.Timers->CreateTimer(this, [this] {
            statusRevertTimer_->Stop();
            UpdateDefaultNowPlayingText();
        });
        statusRevertTimer_->SetSingleShot(true);
    }
    statusRevertTimer_->SetInterval(interval);
    statusRevertTimer_->Start();
}

void PlaybackStatus::UpdateDefaultNowPlayingText()
{
    // A playing button comes before the cued one, and the "none" label is left for when neither
    // exists.
    for (SoundButtonViewModel* button : buttons_.Shown.toList()) {
        if (!button->IsPlaying()) continue;
        SetNowPlayingText(sw_.IsPaused ? Text("status_paused") : QStringLiteral("Now Playing: ") + button->DisplayTitle());
        return;
    }
    if (SoundButtonViewModel* cued = player_.CuedButton()) {
        SetNowPlayingText(QStringLiteral("Cued: ") + cued->DisplayTitle());
        return;
    }
    SetNowPlayingText(Text("label_now_playing_none"));
}

void PlaybackStatus::Cue(SoundButtonViewModel* button)
{
    if (!button || !button->HasFile()) return;

    // A second request for the cued button takes the cue back. Its times, meters and progress are
    // cleared now; if something else is on show, the next tick fills them in again.
    if (player_.CuedButton() == button) {
        player_.SetCuedButton(nullptr);
        ResetTimeTexts();
        ResetLevelMeters();
        SetGlobalPlayProgress(0);
        SoundButtonViewModel* playing = FindPlayingButton(buttons_.Shown.toList(), buttons_.Supers.toList(), buttons_.Groups.toList());
        SetNowPlayingText(playing ? kNowPlayingPrefix + playing->DisplayTitle() : Text("label_now_playing_none"));
        LoadWaveformForFile(QString(), nullptr);
        return;
    }

    player_.SetCuedButton(button);
    SoundButtonViewModel* playing = FindPlayingButton(buttons_.Shown.toList(), buttons_.Supers.toList(), buttons_.Groups.toList());
    // The waveform of the cued file is loaded only in silence. While another button plays, the
    // waveform on show stays and the cue is merely added to the status text in brackets.
    if (!playing) {
        SetNowPlayingText(kCuedPrefix + button->DisplayTitle());
        LoadWaveformForFile(button->FilePath(), button);
    } else {
        SetNowPlayingText(kNowPlayingPrefix + playing->DisplayTitle() + QStringLiteral(" (Cued: ")
                          + button->DisplayTitle() + QLatin1Char(')'));
    }
}

void PlaybackStatus::SetTimelineLabels(double lengthSeconds)
{
    SetTimelineLabel0(kZeroTime);
    SetTimelineLabel1(FormatSecondsAsMinutesSeconds(lengthSeconds * 0.25));
    SetTimelineLabel2(FormatSecondsAsMinutesSeconds(lengthSeconds * 0.5));
    SetTimelineLabel3(FormatSecondsAsMinutesSeconds(lengthSeconds * 0.75));
    SetTimelineLabel4(FormatSecondsAsMinutesSeconds(lengthSeconds));
}

void PlaybackStatus::ShowCueClock(const SoundButton& cue, double duration, double position)
{
    // The window is measured in file seconds and the clock in played seconds. For a trim from 10
    // to 70 with a tempo of +50 percent, position 40 lies 30 seconds into a window of 60; at rate
    // 1.5 that shows 20 elapsed, 40 in total, 20 remaining and a progress of 50 percent.
    const CueClock clock = CueClockAt(CueWindowOf(cue, duration), position, PlaybackRate(cue));
    SetElapsedTimeText(FormatSecondsAsMinutesSeconds(clock.Elapsed));
    SetTotalTimeText(FormatSecondsAsMinutesSeconds(clock.Total));
    SetRemainingTimeText(FormatSecondsAsMinutesSeconds(clock.Remaining));
    // The warning needs sound as well as less than a minute left, so a paused cue does not raise
    // it. It reads IsAudioPlaying, which the tick must therefore set before it calls this method.
    SetIsTimeRunningOut(clock.Remaining > 0.1 && clock.Remaining < 60 ? m_IsAudioPlaying : false);
    SetGlobalPlayProgress(clock.Progress);
    SetTimelineLabels(clock.Total);
}

void PlaybackStatus::ResetTimeTexts()
{
    SetElapsedTimeText(kZeroTime);
    SetTotalTimeText(kZeroTime);
    SetRemainingTimeText(kZeroTime);
    for (auto setLabel : {&PlaybackStatus::SetTimelineLabel0, &PlaybackStatus::SetTimelineLabel1,
                          &PlaybackStatus::SetTimelineLabel2, &PlaybackStatus::SetTimelineLabel3,
                          &PlaybackStatus::SetTimelineLabel4})
        (this->*setLabel)(kZeroTime);
}


float PlaybackStatus::AmplitudeToDbScale(float amplitude)
{
    // Written as a negated comparison so that NaN also ends here, along with zero and everything
    // down to the -60 dB floor, before a logarithm is taken.
    if (!(amplitude > 0.001f)) return 0.0f;
    const float d = Decibels(amplitude);
    if (d < -60.0f) return 0.0f;
    if (d > 0.0f) return 1.0f;
    // Each band is a straight line that starts where the band below it ends, which keeps the meter
    // from jumping; the loud bands get more of the scale per decibel. An amplitude of 0.5 is about
    // -6.02 dB, falls in the band from -12 to -6 and gives 0.6 + 5.98 / 6 * 0.2, or about 0.799.
    // Changing one boundary means changing its neighbour too.
    if (d >= -6.0f) return 0.8f + (d + 6.0f) / 6.0f * 0.2f;
    if (d >= -12.0f) return 0.6f + (d + 12.0f) / 6.0f * 0.2f;
    if (d >= -24.0f) return 0.3f + (d + 24.0f) / 12.0f * 0.3f;
    if (d >= -36.0f) return 0.15f + (d + 36.0f) / 12.0f * 0.15f;
    if (d >= -48.0f) return 0.05f + (d + 48.0f) / 12.0f * 0.1f;
    return (d + 60.0f) / 12.0f * 0.05f;
}

QString PlaybackStatus::FormatDbText(float amplitude, const QLocale& culture)
{
    // The same floor as in the level scale, so the text shows minus infinity exactly where the bar
    // is empty.
    if (!(amplitude > 0.001f)) return kMinusInfinity;
    const float d = Decibels(amplitude);
    if (d < -60.0f) return kMinusInfinity;
    // One decimal with the user's decimal separator.
    return CultureFixedDecimal(d, 1, culture);
}

QString PlaybackStatus::GetDbColor(float amplitude)
{
    if (!(amplitude > 0.001f)) return kGreen;
    const float d = Decibels(amplitude);
    // Red and amber begin at -6 and -12 dB, the same points at which the level scale reaches 0.8
    // and 0.6. An amplitude of 0.5 (-6.02 dB) is still amber, 0.51 (-5.85 dB) is red.
    if (d >= -6.0f) return kRed;
    if (d >= -12.0f) return kAmber;
    return kGreen;
}

void PlaybackStatus::ResetLevelMeters()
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


void PlaybackStatus::Update()
{
    auto& engine = Engine();
    auto stateOf = [&](SoundButtonViewModel* b) { return engine.GetState(b->AudioHandle()); };
    // Both the cell's flag and the engine must agree, and a handle of 0 means there is no stream
    // to ask about. A paused stream still counts as running, so the dashboard keeps following it.
    auto isRunning = [&](SoundButtonViewModel* b) {
        if (!b->IsPlaying() || b->AudioHandle() == 0) return false;
        const int state = stateOf(b);
        return state == StreamPlaying || state == StreamPaused;
    };
    // A cue stopped with a fade is shown stopped on its cell at once, but it is still heard until the
    // engine ends its slide: the dashboard follows it until then.
    auto isFadingOut = [&](SoundButtonViewModel* b) {
        return !b->IsPlaying() && b->AudioHandle() != 0 && stateOf(b) == StreamPlaying;
    };
    // The shown page is searched before the groups' pages, so a cue in view wins over one on a
    // hidden page.
    auto firstPageCue = [&](const auto& wanted) -> SoundButtonViewModel* {
        for (SoundButtonViewModel* b : buttons_.Shown.toList())
            if (wanted(b)) return b;
        for (GroupItem* group : buttons_.Groups.toList())
            for (const auto& [page, buttons] : group->PageButtons.Entries())
                for (SoundButtonViewModel* b : *buttons)
                    if (wanted(b)) return b;
        return nullptr;
    };
    auto firstSuperCue = [&](const auto& wanted) -> SoundButtonViewModel* {
        for (SoundButtonViewModel* b : buttons_.Supers.toList())
            if (wanted(b)) return b;
        return nullptr;
    };

    // 1-4: the page cue, the super cue, and which of them the dashboard follows; a fading cue only
    // when nothing of its kind runs.
    bool audioFlag = false;
    // The fading search runs only when the first finds nothing, so a newly started cue takes the
    // dashboard over from one that is still fading out.
    SoundButtonViewModel* pageCue = firstPageCue(isRunning);
    if (!pageCue) pageCue = firstPageCue(isFadingOut);
    if (pageCue && stateOf(pageCue) == StreamPlaying) audioFlag = true;
    SoundButtonViewModel* superCue = firstSuperCue(isRunning);
    if (!superCue) superCue = firstSuperCue(isFadingOut);
    if (superCue && stateOf(superCue) == StreamPlaying) audioFlag = true;
    SetIsBothPlaying(pageCue && superCue);
    // With both kinds present the operator's preference decides; otherwise whichever exists is
    // followed, and null means the dashboard is idle.
    SoundButtonViewModel* displayed =
        pageCue && superCue ? (sw_.PreferSuperKeyWaveform ? superCue : pageCue) : (pageCue ? pageCue : superCue);

    // 5: progress of the playing cells, and streams that ended by themselves.
    auto progress = [&](SoundButtonViewModel* b, bool onShownPage) {
        if (!b->IsPlaying() || b->AudioHandle() == 0) return;
        const int state = stateOf(b);
        if (state == StreamPlaying || state == StreamPaused) {
            const double duration = engine.GetDuration(b->AudioHandle());
            // The cell's progress is measured over the whole file, not the trimmed window:
            // position 30 of 120 seconds gives 25 percent even if the trim starts at 30. A
            // duration of zero or less keeps the old value and avoids the division.
            if (duration > 0) b->SetPlayProgress(engine.GetPosition(b->AudioHandle()) / duration * 100.0);
            return;
        }
        // The handles stay: the next start frees them.
        b->SetIsPlaying(false);
        b->SetPlayProgress(0);
        b->SetHasPlayed(true);
        // Only a cue of the shown page moves the playlist on; super buttons pass false. The cell
        // is already marked as stopped and played when listeners hear of it.
        if (onShownPage && sw_.IsPlaylistMode()) emit playlistCueEnded();
    };
    for (SoundButtonViewModel* b : buttons_.Shown.toList()) progress(b, true);
    for (SoundButtonViewModel* b : buttons_.Supers.toList()) progress(b, false);

    // 6: the output meters follow the broadcast output.
    const bool headphones = RoutingIs(sw_.Routing, PlaybackMode::HeadphonesOnly);
    // A broadcast volume of 50 gives 0.5. With headphones only, nothing goes to the broadcast
    // output, so the factor is 0 and all output meters read silence while the input meters keep
    // working.
    const float m = headphones ? 0.0f : static_cast<float>(sw_.BroadcastVolume / 100.0);

    // 7.8: the super buttons' meters.
    auto superMeters = [&](double& superIn, double& superOut) {
        bool any = false;
        bool read = false;
        float left = 0;
        float right = 0;
        for (SoundButtonViewModel* b : buttons_.Supers.toList()) {
            // Fading super buttons are metered too, because they are still heard.
            if (b->AudioHandle() == 0 || !(b->IsPlaying() || isFadingOut(b))) continue;
            any = true;
            const std::uint32_t level = engine.GetLevel(b->AudioHandle());
            // A failed reading is left out instead of being taken as a level; if all of them fail,
            // the input counts as 0.
            if (level == LevelReadFailed) continue;
            const float l = static_cast<float>(level & 0xFFFFu) / 32768.0f;
            const float r = static_cast<float>(level >> 16) / 32768.0f;
            // Each channel keeps the loudest of the super buttons rather than their sum: 0.3 and
            // 0.5 give 0.5.
            left = read ? std::max(left, l) : l;
            right = read ? std::max(right, r) : r;
            read = true;
        }
        superIn = 0;
        superOut = 0;
        if (!any) return;
        const float in = read ? std::max(left, right) : 0.0f;
        superIn = in;
        // With the super keys at 80, the broadcast at 50 and an input of 0.5, this is 0.8 * 0.5 *
        // 0.5 = 0.2.
        superOut = static_cast<float>(sw_.SuperKeysVolume / 100.0) * m * in;
    };
    auto dropPageMeters = [&] {
        // Only the peaks fade; the levels go to zero at once.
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
        // Must come before ShowCueClock, whose running-out warning reads this property.
        SetIsAudioPlaying(audioFlag);

        const double duration = engine.GetDuration(h);
        const double position = engine.GetPosition(h);
        // A fading cue is already on its way out: its window has nothing more to do.
        if (displayed->IsPlaying()) ApplyCueWindow(displayed, audioFlag, duration, position, sw_.IsPlaylistMode());
        // Without a known duration the clock keeps its last values.
        if (duration > 0) ShowCueClock(displayed->Model(), duration, position);

        double mainIn = 0;
        double mainOut = 0;
        // A paused cue is not heard: its meters fall as in silence.
        if (!buttons_.IsSuper(displayed) && stateOf(displayed) == StreamPlaying) {
            // The left channel is in the low 16 bits and the right in the high 16, with 32768 as
            // full scale: 0x40008000 reads as left 1.0 and right 0.5. The stream's state was asked
            // for again just before, since applying the window may have stopped the cue.
            const std::uint32_t level = engine.GetLevel(h);
            if (level != LevelReadFailed) {
                const float l = static_cast<float>(level & 0xFFFFu) / 32768.0f;
                const float r = static_cast<float>(level >> 16) / 32768.0f;
                const float mainGain = static_cast<float>(sw_.MainButtonsVolume / 100.0);
                const float in = std::max(l, r);
                mainIn = in;
                mainOut = mainGain * (m * in);
                SetLeftLevel(AmplitudeToDbScale(l));
                SetRightLevel(AmplitudeToDbScale(r));
                SetLeftDbText(FormatDbText(l, culture_.Locale()));
                SetRightDbText(FormatDbText(r, culture_.Locale()));
                SetLeftDbColor(GetDbColor(l));
                SetRightDbColor(GetDbColor(r));
                // The output meters show the same signal after the main buttons' and the broadcast
                // volume: 80 and 50 give a gain of 0.4, so a channel at 0.5 is shown at 0.2.
                const float g = mainGain * m;
                SetLeftOutputLevel(AmplitudeToDbScale(l * g));
                SetRightOutputLevel(AmplitudeToDbScale(r * g));
                SetLeftOutputDbText(FormatDbText(l * g, culture_.Locale()));
                SetRightOutputDbText(FormatDbText(r * g, culture_.Locale()));
                SetLeftOutputDbColor(GetDbColor(l * g));
                SetRightOutputDbColor(GetDbColor(r * g));
                // The peaks are set after the levels because they compare with the level just
                // stored; earlier they would lag one tick behind.
                SetLeftPeak(Hold(m_LeftPeak, m_LeftLevel));
                SetRightPeak(Hold(m_RightPeak, m_RightLevel));
                SetLeftOutputPeak(Hold(m_LeftOutputPeak, m_LeftOutputLevel));
                SetRightOutputPeak(Hold(m_RightOutputPeak, m_RightOutputLevel));
            }
        } else {
            dropPageMeters();
        }

        double superIn = 0;
        double superOut = 0;
        superMeters(superIn, superOut);
        SetMainInVolume(mainIn);
        SetMainOutVolume(mainOut);
        SetSuperInVolume(superIn);
        SetSuperOutVolume(superOut);
        // The master shows the louder of the two outputs, not their sum.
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
    // A cue can turn up both on the shown page and among its group's pages; the set keeps its
    // rules from being applied twice in one tick.
    auto applyToRunning = [&](SoundButtonViewModel* b, bool onShownPage) {
        if (applied.contains(b) || !isRunning(b)) return;
        applied.insert(b);
        const int h = b->AudioHandle();
        ApplyCueWindow(b, stateOf(b) == StreamPlaying, engine.GetDuration(h), engine.GetPosition(h),
                       onShownPage && sw_.IsPlaylistMode());
    };
    // The shown page goes first so that its cues are entered with the right to advance the
    // playlist. Were the groups first, a cue found there would be marked as done without it.
    for (SoundButtonViewModel* b : buttons_.Shown.toList()) applyToRunning(b, true);
    for (GroupItem* group : buttons_.Groups.toList())
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            for (SoundButtonViewModel* b : *buttons) applyToRunning(b, false);
    for (SoundButtonViewModel* b : buttons_.Supers.toList()) applyToRunning(b, false);

    // 9: the idle display.
    if (!audioFlag && !displayed) {
        SoundButtonViewModel* cued = player_.CuedButton();
        if (cued && cued->HasFile()) {
            const SoundButton& model = cued->Model();
            // The cue is not playing, so its length comes from the stored duration, converted from
            // ticks to seconds. The trim and then the tempo apply as they will in playing: 60
            // seconds at +100 percent show as 30.
            const double length =
                CueWindowOf(model, static_cast<double>(model.Duration) / static_cast<double>(TicksPerSecond)).Length
                / PlaybackRate(model);
            SetElapsedTimeText(kZeroTime);
            SetTotalTimeText(FormatSecondsAsMinutesSeconds(length));
            SetRemainingTimeText(FormatSecondsAsMinutesSeconds(length));
            SetGlobalPlayProgress(0);
            SetTimelineLabels(length);
            // The text doubles as a marker that the cue is already on show; without this check the
            // waveform would be requested again at every tick.
            if (!m_NowPlayingText.startsWith(QLatin1String("Cued:"))) {
                SetNowPlayingText(QStringLiteral("Cued: ") + cued->DisplayTitle());
                LoadWaveformForFile(cued->FilePath(), cued);
            }
        } else {
            ResetTimeTexts();
            ResetLevelMeters();
            SetGlobalPlayProgress(0);
            // Only a stale playing text or a null one is replaced, so another message can stay up
            // until its own revert.
            if (m_NowPlayingText.isNull() || m_NowPlayingText.startsWith(QLatin1String("Now Playing:"))) {
                SetNowPlayingText(Text("label_now_playing_none"));
                LoadWaveformForFile(QString(), nullptr);
            }
        }
    }

    // Unlike IsAudioPlaying, this is also true for a paused cue, since it is still displayed.
    SetIsAnyAudioPlaying(audioFlag || displayed);
}

void PlaybackStatus::LoadWaveformForFile(const QString& filePath, SoundButtonViewModel* button)
{
    // Results can come back out of order; only the newest request may show.
    const quint64 request = ++waveformRequest_;
    // The request number has already gone up, so a waveform still being built cannot replace the
    // flat line later.
    if (filePath.isEmpty()) {
        SetWaveformPathData(kFlatWaveform);
        return;
    }
    SoundButtonViewModel* source = button ? button : player_.CuedButton();
    // Zero for both ends is what the engine receives for a cue without a trim.
    double start = 0;
    double end = 0;
    if (source && source->Model().CustomTrim) {
        start = source->Model().CueStart;
        end = source->Model().CueEnd;
    }
    // The job keeps a plain pointer, so the engine has to outlive it. Path, trim and request
    // number are copied, which spares the job from reading view models that may change or go away
    // meanwhile.
    IAudioEngineFacade* engine = &Engine();
    runtime_.Executor->Run([self = QPointer<PlaybackStatus>(this), engine, path = filePath.toStdString(), start,
                            end, request] {
        std::string text;
        try {
            text = engine->GenerateWaveformPathData(engine->GetWaveformPeaks(path, kWaveformPoints, start, end),
                                                    kWaveformWidth, kWaveformHeight);
        } catch (const std::exception& e) {
            WriteConsoleLine(std::string("Error loading waveform: ") + e.what());
            // After a failure nothing is posted, so the waveform shown before stays.
            return;
        }
        // The checks are made on the application thread, where the object lives: the guarded
        // pointer is null if it has been destroyed, and an older request number means a newer
        // waveform was asked for.
        PostToApplicationThread([self, text = QString::fromStdString(text), request] {
            if (self && !self->shutDown_ && self->waveformRequest_ == request) self->SetWaveformPathData(text);
        });
    });
}

} // namespace kv

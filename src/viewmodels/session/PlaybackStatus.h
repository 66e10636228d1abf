#pragma once
// What the dashboard shows of the show's playback: the status text, the cue it follows with its
// times, progress and waveform, and the level meters. A 100 ms tick reads the engine, keeps the
// cells' progress, lets the cue player apply each running cue's window and refreshes the display.
#include "core/localisation/LocalizationService.h"
#include "viewmodels/PropertyMacros.h"
#include "viewmodels/ViewModelBase.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/seams/Runtime.h"
#include "viewmodels/session/CuePlayer.h"
#include "viewmodels/session/ShowButtons.h"

#include <QString>

#include <functional>
#include <memory>

namespace kv {

// The operator's switches the display reads.
struct StatusSwitches {
    PlaybackModeItem* const& Routing;
    const double& BroadcastVolume;
    const double& MainButtonsVolume;
    const double& SuperKeysVolume;
    // Read from the playlist runner, which owns it.
    std::function<bool()> IsPlaylistMode;
    const bool& IsPaused;
    const bool& PreferSuperKeyWaveform;
};

class PlaybackStatus : public ViewModelBase {
    Q_OBJECT
    KV_PROPERTY(QString, NowPlayingText, nowPlayingTextChanged, QStringLiteral("Now Playing: None"));
    KV_SIMPLE_PROPERTY(QString, TotalTimeText, totalTimeTextChanged, QStringLiteral("00:00"));
    KV_SIMPLE_PROPERTY(QString, ElapsedTimeText, elapsedTimeTextChanged, QStringLiteral("00:00"));
    KV_SIMPLE_PROPERTY(QString, RemainingTimeText, remainingTimeTextChanged, QStringLiteral("00:00"));
    KV_SIMPLE_PROPERTY(bool, IsTimeRunningOut, isTimeRunningOutChanged, false);
    KV_SIMPLE_PROPERTY(QString, TimelineLabel0, timelineLabel0Changed, QStringLiteral("00:00"));
    KV_SIMPLE_PROPERTY(QString, TimelineLabel1, timelineLabel1Changed, QStringLiteral("00:00"));
    KV_SIMPLE_PROPERTY(QString, TimelineLabel2, timelineLabel2Changed, QStringLiteral("00:00"));
    KV_SIMPLE_PROPERTY(QString, TimelineLabel3, timelineLabel3Changed, QStringLiteral("00:00"));
    KV_SIMPLE_PROPERTY(QString, TimelineLabel4, timelineLabel4Changed, QStringLiteral("00:00"));
    // Also announces the window's PlayheadColumnWidths, which follows it.
    KV_PROPERTY(double, GlobalPlayProgress, globalPlayProgressChanged, 0.0);
    KV_SIMPLE_PROPERTY(QString, WaveformPathData, waveformPathDataChanged, QStringLiteral("M 0,18 L 300,18"));
    KV_SIMPLE_PROPERTY(bool, IsBothPlaying, isBothPlayingChanged, false);
    KV_SIMPLE_PROPERTY(bool, IsAudioPlaying, isAudioPlayingChanged, false);
    KV_SIMPLE_PROPERTY(bool, IsAnyAudioPlaying, isAnyAudioPlayingChanged, false);
    KV_SIMPLE_PROPERTY(int, ActiveAudioHandle, activeAudioHandleChanged, 0);
    KV_SIMPLE_PROPERTY(float, LeftLevel, leftLevelChanged, 0.0f);
    KV_SIMPLE_PROPERTY(float, RightLevel, rightLevelChanged, 0.0f);
    KV_SIMPLE_PROPERTY(float, LeftPeak, leftPeakChanged, 0.0f);
    KV_SIMPLE_PROPERTY(float, RightPeak, rightPeakChanged, 0.0f);
    KV_SIMPLE_PROPERTY(float, LeftOutputLevel, leftOutputLevelChanged, 0.0f);
    KV_SIMPLE_PROPERTY(float, RightOutputLevel, rightOutputLevelChanged, 0.0f);
    KV_SIMPLE_PROPERTY(float, LeftOutputPeak, leftOutputPeakChanged, 0.0f);
    KV_SIMPLE_PROPERTY(float, RightOutputPeak, rightOutputPeakChanged, 0.0f);
    KV_SIMPLE_PROPERTY(QString, LeftDbText, leftDbTextChanged, QStringLiteral("-\u221E"));
    KV_SIMPLE_PROPERTY(QString, RightDbText, rightDbTextChanged, QStringLiteral("-\u221E"));
    KV_SIMPLE_PROPERTY(QString, LeftOutputDbText, leftOutputDbTextChanged, QStringLiteral("-\u221E"));
    KV_SIMPLE_PROPERTY(QString, RightOutputDbText, rightOutputDbTextChanged, QStringLiteral("-\u221E"));
    KV_SIMPLE_PROPERTY(QString, LeftDbColor, leftDbColorChanged, QStringLiteral("#10B981"));
    KV_SIMPLE_PROPERTY(QString, RightDbColor, rightDbColorChanged, QStringLiteral("#10B981"));
    KV_SIMPLE_PROPERTY(QString, LeftOutputDbColor, leftOutputDbColorChanged, QStringLiteral("#10B981"));
    KV_SIMPLE_PROPERTY(QString, RightOutputDbColor, rightOutputDbColorChanged, QStringLiteral("#10B981"));
    KV_SIMPLE_PROPERTY(double, MainOutVolume, mainOutVolumeChanged, 0.0);
    KV_SIMPLE_PROPERTY(double, MainInVolume, mainInVolumeChanged, 0.0);
    KV_SIMPLE_PROPERTY(double, MasterVolume, masterVolumeChanged, 0.0);
    KV_SIMPLE_PROPERTY(double, SuperOutVolume, superOutVolumeChanged, 0.0);
    KV_SIMPLE_PROPERTY(double, SuperInVolume, superInVolumeChanged, 0.0);

public:
    PlaybackStatus(StatusSwitches switches, ShowButtons buttons, CuePlayer& player, LocalizationService& localization,
                   const ICulture& culture, ViewModelRuntime runtime, CuePlayer::EngineSource engine, QObject* parent = nullptr);
    ~PlaybackStatus() override;

    // Starts the 100 ms tick.
    void Start();
    // One tick: see the class comment.
    void Update();
    // Stops the tick and the status text's revert; late waveforms are dropped.
    void Shutdown();

    // --- status text ---
    // Shows the text, and after that many seconds the text for what plays or is cued.
    void SetTransientStatusText(const QString& text, double seconds);
    void UpdateDefaultNowPlayingText();
    // Shows the text until another replaces it (a pending revert is dropped).
    void SetLastingStatusText(const QString& text);

    // --- the cue on show ---
    // Cues the button for the next start, or takes the cue back when it is the cued one.
    void Cue(SoundButtonViewModel* button);
    // The waveform of the file (an empty path: a flat line) with the button's trim (none: the cued
    // button's); only the newest request shows.
    void LoadWaveformForFile(const QString& filePath, SoundButtonViewModel* button);
    // Elapsed, total and remaining time, the progress, the running-out warning and the timeline
    // of the cue on show at a file position, in real (played) time.
    void ShowCueClock(const SoundButton& cue, double duration, double position);
    // Elapsed, total, remaining and the timeline back to "00:00".
    void ResetTimeTexts();
    // The five timeline labels at 0, 1/4, 1/2, 3/4 and the whole of a cue's length in seconds.
    void SetTimelineLabels(double lengthSeconds);

    // --- meters ---
    void ResetLevelMeters();
    static float AmplitudeToDbScale(float amplitude);
    static QString FormatDbText(float amplitude, const QLocale& culture);
    static QString GetDbColor(float amplitude);

signals:
    // After each tick.
    void ticked();
    // A cue of the shown page ended (by itself or at its window's end) while the playlist runs.
    void playlistCueEnded();

private:
    QString Text(const char* key) const { return QString::fromStdString(loc_.Item(key)); }
    IAudioEngineFacade& Engine() const { return engine_(); }
    // The cue window's rules for one running cue; a stop at its end in the playlist ends the cue there.
    void ApplyCueWindow(SoundButtonViewModel* cue, bool audible, double duration, double position,
                        bool advancePlaylist);
    void OnNowPlayingTextChanged(const QString& newText);

    StatusSwitches sw_;
    ShowButtons buttons_;
    CuePlayer& player_;
    LocalizationService& loc_;
    const ICulture& culture_;
    ViewModelRuntime runtime_;
    CuePlayer::EngineSource engine_;

    std::unique_ptr<ITimer> timer_;
    std::unique_ptr<ITimer> statusRevertTimer_;
    // Only the newest waveform request is shown.
    quint64 waveformRequest_ = 0;
    bool shutDown_ = false;
};

} // namespace kv

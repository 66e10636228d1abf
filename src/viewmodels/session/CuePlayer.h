#pragma once
// Fires, stops and fades the cues of a show: the streams of each button, their volumes and routing,
// the cued button, the fade indicators and the cue window's automatic fade-out and stop. What the
// dashboard should show of it, it announces; the operator's switches it only reads.
#include "core/localisation/LocalizationService.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/Runtime.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/PropertyMacros.h"
#include "viewmodels/ViewModelBase.h"
#include "viewmodels/session/CueSwitches.h"
#include "viewmodels/session/ShowButtons.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {

class CuePlayer : public ViewModelBase {
    Q_OBJECT
    // The cue the next start of the cued button plays; the button shows it.
    KV_PROPERTY(kv::SoundButtonViewModel*, CuedButton, cuedButtonChanged, nullptr);
    // Lit while a fade of the kind runs, and 100 ms after.
    KV_SIMPLE_PROPERTY(bool, IsAutofadeActive, isAutofadeActiveChanged, false);
    KV_SIMPLE_PROPERTY(bool, IsCrossfadeActive, isCrossfadeActiveChanged, false);
    KV_SIMPLE_PROPERTY(bool, IsFadeInActive, isFadeInActiveChanged, false);
    KV_SIMPLE_PROPERTY(bool, IsFadeOutActive, isFadeOutActiveChanged, false);

public:
    // The engine is looked up at each use: a test or a bench may put another in after the show opened.
    using EngineSource = std::function<IAudioEngineFacade&()>;

    CuePlayer(CueSwitches switches, ShowButtons buttons, LocalizationService& localization, ISettingsStore& settings,
              ViewModelRuntime runtime, EngineSource engine, QObject* parent = nullptr);
    ~CuePlayer() override;

    // --- firing and stopping ---
    // Starts the button, or stops it when it plays (rapid fire: back to its start); in cue mode it
    // is cued instead. A file not opened ahead starts once a worker has opened its streams.
    void Fire(SoundButtonViewModel* button);
    // Starts the cued button, or stops everything.
    void PlayCuedOrStop();
    void StopAll();
    // Fades in the first idle button of the shown page with a file.
    void FadeIn();
    // Fades out every playing button of the shown page and the super buttons.
    void FadeOut();
    // Pauses (or resumes) every stream of the show.
    void ApplyPause(bool paused);
    // The first running cue back to its start; without one, the cued button starts.
    void Restart();
    // Stops the playing buttons of the page (the streams stay allocated) and marks all as not played.
    void ResetPage(const QList<SoundButtonViewModel*>& page);
    // Moves the running cue to a fraction (0..1) of its window.
    void SeekToRatio(double ratio);
    // Stops a playing button's streams (they stay allocated) and marks it idle.
    void StopButtonStreams(SoundButtonViewModel* button);
    // Stops and frees both streams of the button and forgets the handles.
    void StopAndFreeStreams(SoundButtonViewModel* button);
    // The cue window's automatic fade-out and stop at the cue end for one running cue, given its
    // stream's duration and position; true when the cue stopped at its end.
    bool ApplyCueWindow(SoundButtonViewModel* cue, bool audible, double duration, double position);

    // --- volumes, loops and routing of playing cues ---
    struct CueVolumes {
        float Broadcast = 0.0f;
        float Monitor = 0.0f;
    };
    // Volume targets of a cue for the broadcast stream and its monitor partner.
    CueVolumes ComputeCueVolumes(const SoundButtonViewModel& button) const;
    void UpdateAllPlayingVolumes();
    void ApplyLoopFlags(bool loop);
    void UpdatePlayingStreamDevice(SoundButtonViewModel* button, PlaybackMode mode);

    // The streams of one start of a cue, made ready to play (loop window, start position) on
    // whichever thread opens them; 0 for what could not be made.
    struct CueStreams {
        int Handle = 0;
        int Monitor = 0;
    };
    static CueStreams OpenCueStreams(IAudioEngineFacade& engine, const std::string& path, const SoundButton& model,
                                     int device, bool withMonitor);

    // Stops the timers; later results of background starts and delayed releases are dropped.
    void Shutdown();

signals:
    // A fire of the button is about to act (start or stop), and a stop of everything.
    void firing(kv::SoundButtonViewModel* button);
    void stoppingAll();
    // The button's streams started.
    void started(kv::SoundButtonViewModel* button);
    // For the dashboard: a fire in cue mode (cue the button, or take the cue back); the status
    // text; the waveform of a file (an empty path: none); the running cue moved to a position;
    // it went back to its start; nothing sounds any more.
    void cueRequested(kv::SoundButtonViewModel* button);
    void nowPlaying(const QString& text);
    void waveformWanted(const QString& filePath, kv::SoundButtonViewModel* button);
    void cueMoved(const kv::SoundButtonViewModel* cue, double duration, double position);
    void restarted();
    void silenced();

private:
    enum class FadeIndicator { FadeOut, Autofade, Crossfade, FadeIn };
    void SetFadeIndicator(FadeIndicator indicator, bool on);
    IAudioEngineFacade& Engine() const { return engine_(); }
    QString Text(const char* key) const { return QString::fromStdString(loc_.Item(key)); }
    // The device and monitor partner a new start of a cue gets under the present routing.
    int StartDevice(IAudioEngineFacade& engine) const;
    bool StartsWithMonitor(IAudioEngineFacade& engine) const;
    // Starts the streams opened for the button (UI thread); the button shows stopped if they fail.
    void StartCueStreams(SoundButtonViewModel* button, CueStreams streams);
    // Lights the indicator until 100 ms after durationMs; a newer fade of the kind extends it.
    void RestartFadeIndicator(FadeIndicator indicator, double durationMs);
    // Fades both streams out; the handles are forgotten when the fade is over, unless the button
    // was fired again meanwhile.
    void FadeOutWithRelease(SoundButtonViewModel* button, double seconds);
    // Runs fn on the UI thread after durationMs; dropped at shutdown.
    void StartOneShot(double durationMs, std::function<void()> fn);

    CueSwitches sw_;
    ShowButtons buttons_;
    LocalizationService& loc_;
    ISettingsStore& settings_;
    ViewModelRuntime runtime_;
    EngineSource engine_;

    std::unique_ptr<ITimer> fadeIndicatorTimers_[4];
    struct OneShot {
        std::unique_ptr<ITimer> timer;
        bool done = false;
    };
    std::vector<std::unique_ptr<OneShot>> oneShots_;
    // Numbers the starts whose streams a worker opens.
    quint64 startRequest_ = 0;
    bool shutDown_ = false;
};

} // namespace kv

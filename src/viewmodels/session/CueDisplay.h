#pragma once
// What the cue player shows of the cues it starts and stops: the cued cue, the status text, the
// waveform, the fade indicators and the clock of the cue on show.
#include "core/models/SoundButton.h"

#include <QString>

namespace kv {

class SoundButtonViewModel;

enum class FadeIndicator { FadeOut, Autofade, Crossfade, FadeIn };

class ICueDisplay {
public:
    virtual ~ICueDisplay() = default;

    virtual SoundButtonViewModel* CuedButton() const = 0;
    virtual void SetCuedButton(SoundButtonViewModel* button) = 0;
    // Cues the button for the next start, or takes the cue back when it is the cued one.
    virtual void Cue(SoundButtonViewModel* button) = 0;
    virtual void ShowNowPlaying(const QString& text) = 0;
    // The waveform of the file (an empty path: a flat line); the button's trim applies.
    virtual void ShowWaveform(const QString& filePath, SoundButtonViewModel* button) = 0;
    virtual void ShowFadeIndicator(FadeIndicator indicator, bool on) = 0;
    // Times and progress of the cue at a file position.
    virtual void ShowCueClock(const SoundButton& cue, double duration, double position) = 0;
    // The running cue went back to its start.
    virtual void ShowRestarted() = 0;
    // Nothing sounds any more: meters and progress down.
    virtual void ShowSilence() = 0;
};

} // namespace kv

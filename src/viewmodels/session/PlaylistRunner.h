#pragma once
// The order in which the cues of the page on show follow each other: the playlist (the page's marked
// cues with a file, else all with a file), in order or shuffled, stopping at its end or starting over;
// the next cue is cued as soon as one starts. Next, previous and a random cue of the page. Firing a cue,
// stopping them all, the cued button and the status line belong to others and come in as hooks.
#include "core/localisation/LocalizationService.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/mvvm/ObservableObject.h"
#include "viewmodels/mvvm/PropertyMacros.h"
#include "viewmodels/seams/Runtime.h"
#include "viewmodels/session/ShowNavigator.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace kv {

class PlaylistRunner : public ObservableObject {
    Q_OBJECT
    KV_SIMPLE_PROPERTY(bool, IsPlaylistMode, isPlaylistModeChanged, false);
    KV_PROPERTY(bool, IsPlaylistStopAtEnd, isPlaylistStopAtEndChanged, false);
    KV_PROPERTY(bool, IsPlaylistShuffle, isPlaylistShuffleChanged, false);

public:
    struct Hooks {
        // Fires the cue as the operator's click would.
        std::function<void(SoundButtonViewModel*)> Fire;
        std::function<void()> StopAll;
        std::function<SoundButtonViewModel*()> CuedButton;
        std::function<void(SoundButtonViewModel*)> SetCuedButton;
        // A short text on the status line for that many seconds.
        std::function<void(const QString& text, double seconds)> StatusText;
        // A playlist switch the settings keep has changed.
        std::function<void()> SettingsChanged;
    };

    PlaylistRunner(LocalizationService& localization, const ShowNavigator& navigator, IRandom& random, Hooks hooks,
                   QObject* parent = nullptr);

    // A cue of the page on show started: in playlist mode it counts as played and the next one is cued.
    void OnCueStarted(SoundButtonViewModel* button);
    // Cues the cue that follows `current` in the playlist (shuffled: one not yet played in this pass).
    void PrecueNextPlaylistButton(SoundButtonViewModel* current);
    // The operator switched playlist mode (the switch has its new value).
    void TogglePlaylistMode();
    void PlayNext();
    void PlayPrev();
    // A random cue of the page with a file, one not playing where there is one.
    void PlayShuffle();
    // The button left the show: it no longer counts as played.
    void ForgetButton(SoundButtonViewModel* button);

    // The playlist of the shown page: its marked buttons with a file, else all with a file.
    QList<SoundButtonViewModel*> PagePlaylist() const;
    // Buttons of the shown page that have a file, in page order.
    QList<SoundButtonViewModel*> PageButtonsWithFile() const;

private:
    void OnIsPlaylistShuffleChanged();
    void NotePlayed(SoundButtonViewModel* button);
    SoundButtonViewModel* FirstPlayingShown() const;

    LocalizationService& loc_;
    const ShowNavigator& navigator_;
    IRandom& random_;
    Hooks hooks_;
    QList<QPointer<SoundButtonViewModel>> playedButtons_;
};

} // namespace kv

/*
 * Picks the button of the shown page that sounds next and passes it to hooks_, which cue or fire
 * it. In playlist mode a started cue enters through OnCueStarted, is noted in playedButtons_ and
 * leads to the next one being cued, so PlayNext only has to fire what is cued already. Outside
 * that mode PlayNext and PlayPrev step around the page by position. The button lists are rebuilt
 * from the navigator on each call; beside the switches, playedButtons_ is the state carried from
 * cue to cue.
 */
#include "viewmodels/session/PlaylistRunner.h"

namespace kv {

PlaylistRunner::PlaylistRunner(LocalizationService& localization, const ShowNavigator& navigator, IRandom& random,
                               Hooks hooks, QObject* parent)
    : ObservableObject(parent), loc_(localization), navigator_(navigator), random_(random), hooks_(std::move(hooks))
{
}

void PlaylistRunner::SetIsPlaylistStopAtEnd(const bool& value)
{
    SetProperty(m_IsPlaylistStopAtEnd, value, {"IsPlaylistStopAtEnd"}, [this](const bool&) { hooks_.SettingsChanged(); });
}

void PlaylistRunner::SetIsPlaylistShuffle(const bool& value)
{
    SetProperty(m_IsPlaylistShuffle, value, {"IsPlaylistShuffle"}, [this](const bool&) { OnIsPlaylistShuffleChanged(); });
}

QList<SoundButtonViewModel*> PlaylistRunner::PageButtonsWithFile() const
{
    QList<SoundButtonViewModel*> out;
    for (SoundButtonViewModel* button : navigator_.SoundButtons().toList())
        if (button->HasFile()) out.append(button);
    return out;
}

// One marked button is enough to leave out the unmarked ones. A mark on a button without a file
// does not count, so it cannot empty the playlist.
QList<SoundButtonViewModel*> PlaylistRunner::PagePlaylist() const
{
    const QList<SoundButtonViewModel*> withFile = PageButtonsWithFile();
    QList<SoundButtonViewModel*> marked;
    for (SoundButtonViewModel* button : withFile)
        if (button->IsSelectedForPlaylist()) marked.append(button);
    return marked.isEmpty() ? withFile : marked;
}

SoundButtonViewModel* PlaylistRunner::FirstPlayingShown() const
{
    for (SoundButtonViewModel* button : navigator_.SoundButtons().toList())
        if (button->IsPlaying()) return button;
    return nullptr;
}

void PlaylistRunner::NotePlayed(SoundButtonViewModel* button)
{
    // The list holds QPointers: the entry of a deleted button turns null and matches no live one.
    if (!playedButtons_.contains(QPointer<SoundButtonViewModel>(button))) playedButtons_.append(button);
}

void PlaylistRunner::ForgetButton(SoundButtonViewModel* button)
{
    playedButtons_.removeAll(QPointer<SoundButtonViewModel>(button));
}

void PlaylistRunner::OnCueStarted(SoundButtonViewModel* button)
{
    if (!m_IsPlaylistMode) return;
    NotePlayed(button);
    PrecueNextPlaylistButton(button);
}

void PlaylistRunner::OnIsPlaylistShuffleChanged()
{
    hooks_.SettingsChanged();
    // The playing button is noted again below, so the new pass does not draw it a second time.
    playedButtons_.clear();
    SoundButtonViewModel* playing = FirstPlayingShown();
    if (playing && m_IsPlaylistMode) {
        NotePlayed(playing);
        PrecueNextPlaylistButton(playing);
    }
}

void PlaylistRunner::PrecueNextPlaylistButton(SoundButtonViewModel* current)
{
    const QList<SoundButtonViewModel*> playlist = PagePlaylist();
    if (playlist.isEmpty()) return;

    if (m_IsPlaylistShuffle) {
        auto played = [this](SoundButtonViewModel* b) { return playedButtons_.contains(QPointer<SoundButtonViewModel>(b)); };
        QList<SoundButtonViewModel*> remaining;
        for (SoundButtonViewModel* button : playlist)
            if (!played(button)) remaining.append(button);
        if (remaining.isEmpty()) {
            // playedButtons_ stays full here, so nothing more is cued until the mode or the
            // shuffle switch empties it.
            if (m_IsPlaylistStopAtEnd) {
                hooks_.SetCuedButton(nullptr);
                return;
            }
            // A new pass, which does not begin with the cue that just played.
            playedButtons_.clear();
            // With A, B and C played and C the current one, the draw is between A and B; C may
            // follow later in the pass.
            for (SoundButtonViewModel* button : playlist)
                if (button != current) remaining.append(button);
            // A playlist of just the current button repeats it.
            if (remaining.isEmpty()) remaining = playlist;
        }
        hooks_.SetCuedButton(remaining.at(random_.Next(static_cast<int>(remaining.size()))));
        return;
    }

    const int at = static_cast<int>(playlist.indexOf(current));
    // A button outside the playlist has no successor, so the cued button stays as it is.
    if (at < 0) return;
    if (at == playlist.size() - 1)
        hooks_.SetCuedButton(m_IsPlaylistStopAtEnd ? nullptr : playlist.first());
    else
        hooks_.SetCuedButton(playlist.at(at + 1));
}

void PlaylistRunner::PlayShuffle()
{
    const QList<SoundButtonViewModel*> withFile = PageButtonsWithFile();
    QList<SoundButtonViewModel*> candidates;
    for (SoundButtonViewModel* button : withFile)
        if (!button->IsPlaying()) candidates.append(button);
    // When all of them play, one of the playing buttons is fired again.
    if (candidates.isEmpty()) candidates = withFile;
    if (candidates.isEmpty()) return;
    hooks_.Fire(candidates.at(random_.Next(static_cast<int>(candidates.size()))));
}

void PlaylistRunner::TogglePlaylistMode()
{
    hooks_.StatusText(QString::fromStdString(loc_.Item(m_IsPlaylistMode ? "status_playlist_on" : "status_playlist_off")), 2);
    playedButtons_.clear();
    if (m_IsPlaylistMode) {
        if (SoundButtonViewModel* playing = FirstPlayingShown()) {
            playedButtons_.append(playing);
            PrecueNextPlaylistButton(playing);
        } else if (!hooks_.CuedButton()) {
            const QList<SoundButtonViewModel*> playlist = PagePlaylist();
            if (!playlist.isEmpty()) hooks_.SetCuedButton(playlist.first());
        }
    }
    hooks_.SettingsChanged();
}

namespace {
// Position of the first button that plays or is cued, -1 when none.
int CurrentPosition(const QList<SoundButtonViewModel*>& buttons, const SoundButtonViewModel* cued)
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.at(i)->IsPlaying() || buttons.at(i) == cued) return i;
    return -1;
}
} // namespace

void PlaylistRunner::PlayNext()
{
    SoundButtonViewModel* cued = hooks_.CuedButton();
    if (m_IsPlaylistMode) {
        // Nothing is cued after the last cue when the playlist stops at its end, so next then
        // stops the show.
        if (cued && cued->HasFile())
            hooks_.Fire(cued);
        else
            hooks_.StopAll();
        return;
    }
    const QList<SoundButtonViewModel*> buttons = PageButtonsWithFile();
    if (buttons.isEmpty()) return;
    const int i = CurrentPosition(buttons, cued);
    // With four buttons, position 3 wraps to 0, and -1 (none playing or cued) also gives 0.
    hooks_.Fire(buttons.at((i + 1) % buttons.size()));
}

void PlaylistRunner::PlayPrev()
{
    const QList<SoundButtonViewModel*> buttons = PageButtonsWithFile();
    if (buttons.isEmpty()) return;
    const int i = CurrentPosition(buttons, hooks_.CuedButton());
    // Both position 0 and -1 lead to the last button.
    hooks_.Fire(buttons.at(i - 1 < 0 ? buttons.size() - 1 : i - 1));
}

} // namespace kv

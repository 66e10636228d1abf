// The parts of the show session, and the playback commands forwarded to them.
#include "viewmodels/MainWindowViewModel.h"

#include "core/util/Console.h"
#include "viewmodels/seams/AudioEngineFacade.h"

#include <exception>

namespace kv {

namespace {

constexpr int kTicksPerAutosave = 30;

} // namespace

// --- the cue player ---

void MainWindowViewModel::CreateSessionParts()
{
    // Builds the player, the status part and the look, then wires their signals. The order
    // matters: the status part takes the finished player, and the connections need all parts. The
    // navigator, document and playlist are not made here and must exist before this runs.
    const CueSwitches switches{
        .Routing = m_SelectedPlaybackMode,
        .BroadcastVolume = m_BroadcastVolume,
        .MonitorVolume = m_MonitorVolume,
        .MainButtonsVolume = m_MainButtonsVolume,
        .SuperKeysVolume = m_SuperKeysVolume,
        .GlobalDuckingDepth = m_GlobalDuckingDepth,
        .GlobalFadeInTime = m_GlobalFadeInTime,
        .GlobalFadeOutTime = m_GlobalFadeOutTime,
        .GlobalAutofadeTime = m_GlobalAutofadeTime,
        .GlobalCrossfadeTime = m_GlobalCrossfadeTime,
        .IsCueMode = m_IsCueMode,
        .IsSortMode = m_IsSortMode,
        .IsRapidFire = m_IsRapidFire,
        .IsMultiPlay = m_IsMultiPlay,
        .IsFadeIn = m_IsFadeIn,
        .IsFadeOut = m_IsFadeOut,
        .IsAutofade = m_IsAutofade,
        .IsCrossfade = m_IsCrossfade,
        .IsTalkMode = m_IsTalkMode,
        .ShowPath = [this] { return document_->CurrentFilePath(); },
    };
    const ShowButtons buttons{*soundButtons_, *superButtons_, *groups_};
    // Passed as a function, so the parts ask this view model for the engine when they need it
    // instead of being handed one engine now.
    const CuePlayer::EngineSource engine = [this]() -> IAudioEngineFacade& { return Engine(); };
    player_ = std::make_unique<CuePlayer>(switches, buttons, loc_, settings_, runtime_, engine);
    const StatusSwitches statusSwitches{
        .Routing = m_SelectedPlaybackMode,
        .BroadcastVolume = m_BroadcastVolume,
        .MainButtonsVolume = m_MainButtonsVolume,
        .SuperKeysVolume = m_SuperKeysVolume,
        .IsPlaylistMode = [this] { return playlist_->IsPlaylistMode(); },
        .IsPaused = m_IsPaused,
        .PreferSuperKeyWaveform = m_PreferSuperKeyWaveform,
    };
    status_ = std::make_unique<PlaybackStatus>(statusSwitches, buttons, *player_, loc_, *services_.Culture, runtime_, engine);
    look_ = std::make_unique<OutputLook>();

    // The parts' properties are this view model's: their announcements are relayed as its own.
    for (ObservableObject* part : std::initializer_list<ObservableObject*>{navigator_, document_, playlist_, player_.get(), status_.get(), look_.get()}) {
        // The name is relayed unchanged, so a property of a part must be called the same here for
        // bindings on this view model to notice it.
        connect(part, &ObservableObject::propertyChanging, this, [this](const QString& name) { OnPropertyChanging(name); });
        connect(part, &ObservableObject::propertyChanged, this, [this](const QString& name) { OnPropertyChanged(name); });
    }

    // The standby hears of every fire and stop of everything on the host.
    connect(player_.get(), &CuePlayer::firing, this, [this](SoundButtonViewModel* button) {
        // Only the host sends, and only while the link is enabled; on any other machine a fire
        // stays local.
        if (link_.IsEnabled() && link_.IsHost()) link_.SendMessageAsync(FireMessage(button).toStdString());
    });
    connect(player_.get(), &CuePlayer::stoppingAll, this, [this] {
        if (link_.IsEnabled() && link_.IsHost()) link_.SendMessageAsync("STOP_ALL");
    });
    connect(player_.get(), &CuePlayer::started, this, [this](SoundButtonViewModel* button) {
        // Super buttons lie outside the pages the playlist runs through, so firing one does not
        // touch the playlist's position.
        if (!IsSuperButton(button)) playlist_->OnCueStarted(button);
    });
    connect(status_.get(), &PlaybackStatus::playlistCueEnded, this,
            [this] { PostToUi([](MainWindowViewModel& vm) { vm.PlayNext(); }); });
    // Every 30th status tick saves the open project.
    connect(status_.get(), &PlaybackStatus::ticked, this, [this] {
        // The count is raised before the test, so ticks 1 to 29 pass and the 30th saves. It
        // returns to 0 before the save, and the next round starts afresh.
        if (++autoSaveCounter_ >= kTicksPerAutosave) {
            autoSaveCounter_ = 0;
            AutoSaveActiveSet();
        }
    });
}

// Hands work to the application thread. The view model may be destroyed or shut down before the
// work runs, so the guarded pointer and the shutdown flag are tested at that later moment, and the
// work is dropped if either fails.
void MainWindowViewModel::PostToUi(std::function<void(MainWindowViewModel&)> fn)
{
    PostToApplicationThread([self = QPointer<MainWindowViewModel>(this), fn = std::move(fn)] {
        if (self && !self->IsShutDown()) fn(*self);
    });
}

// Like the other forwarding commands here, this uses player_ without a test: CreateSessionParts
// must have run first.
void MainWindowViewModel::PlayButton(SoundButtonViewModel* button) { player_->Fire(button); }

void MainWindowViewModel::UpdateAllPlayingVolumes() { player_->UpdateAllPlayingVolumes(); }

void MainWindowViewModel::UpdatePlayingStreamDevice(SoundButtonViewModel* button, PlaybackMode mode)
{
    player_->UpdatePlayingStreamDevice(button, mode);
}

void MainWindowViewModel::PlayCuedOrStop() { player_->PlayCuedOrStop(); }

void MainWindowViewModel::StopAll() { player_->StopAll(); }

} // namespace kv

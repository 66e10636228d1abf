// The show to and from its project file, as the document keeps it, and what the document asks of the
// rest of the show.
#include "viewmodels/main/MainWindowViewModel.h"

namespace kv {

ShowDocument::Hooks MainWindowViewModel::DocumentHooks()
{
    // The callbacks capture this view model, so the document may call them only while it lives.
    ShowDocument::Hooks hooks;
    hooks.StopShow = [this] {
        // Sound is stopped before the display is reset, because ResetPlayerState puts back texts,
        // meters and flags and leaves the stopping of streams to its caller.
        StopAll();
        ResetPlayerState();
    };
    hooks.ForgetCue = [this] { SetCuedButton(nullptr); };
    hooks.RetireButton = [this](SoundButtonViewModel* button) { RetireButton(button); };
    hooks.StatusText = [this](const QString& text, double seconds) { SetTransientStatusText(text, seconds); };
    return hooks;
}

bool MainWindowViewModel::SaveSet(const QString& path) { return document_->SaveSet(path); }

bool MainWindowViewModel::LoadSet(const QString& path) { return document_->LoadSet(path); }

void MainWindowViewModel::NewSet() { document_->NewSet(); }

void MainWindowViewModel::ResetPlayerState()
{
    // Returns the player area to its idle look: no cue, the "none" text in the current language,
    // zero progress and all three playing and paused flags off.
    SetCuedButton(nullptr);
    SetNowPlayingText(Text("label_now_playing_none"));
    ResetTimeTexts();
    // A null path and no button stand for no file at all.
    LoadWaveformForFile(QString(), nullptr);
    ResetLevelMeters();
    SetGlobalPlayProgress(0);
    SetIsAnyAudioPlaying(false);
    SetIsAudioPlaying(false);
    SetIsPaused(false);
}

void MainWindowViewModel::AutoSaveActiveSet() { document_->AutoSaveActiveSet(); }

void MainWindowViewModel::FinishSaving() { document_->FinishSaving(); }

void MainWindowViewModel::BackupAudioFileAsync(SoundButtonViewModel* button) { document_->BackupAudioFileAsync(button); }

} // namespace kv

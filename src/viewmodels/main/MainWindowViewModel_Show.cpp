// The show model as the navigator keeps it, and what a page on show asks of the rest of the show.
#include "viewmodels/main/MainWindowViewModel.h"

#include "viewmodels/seams/AudioEngineFacade.h"

namespace kv {

ShowNavigator::Hooks MainWindowViewModel::NavigatorHooks()
{
    ShowNavigator::Hooks hooks;
    hooks.Grid = [this] { return ShowNavigator::GridShape{m_GridRows, m_GridColumns}; };
    hooks.CreateButton = [this](int index) { return CreateButton(index); };
    hooks.HideButton = [this](SoundButtonViewModel* button) {
        // A hidden cue could no longer be seen or stopped from its cell.
        if (button->AudioHandle() != 0 || button->MonitorAudioHandle() != 0) StopAndFreeStreams(button);
        if (button->IsPlaying()) {
            button->SetIsPlaying(false);
            button->SetPlayProgress(0);
        }
        if (CuedButton() == button) SetCuedButton(nullptr);
        if (m_ActiveDraggedButton == button) SetActiveDraggedButton(nullptr);
    };
    hooks.StopButton = [this](SoundButtonViewModel* button) { StopButtonStreams(button); };
    hooks.RetireButton = [this](SoundButtonViewModel* button) { RetireButton(button); };
    hooks.PageShown = [this](GroupItem& group, const QString& page, const ButtonList& buttons) {
        if (link_.IsEnabled() && link_.IsHost())
            link_.SendMessageAsync((QStringLiteral("CHANGE_PAGE|") + group.LetterText() + QLatin1Char('|') + page).toStdString());
        PrepareShownFiles(buttons);
    };
    hooks.PagesEdited = [this] { SaveApplicationSettings(); };
    return hooks;
}

void MainWindowViewModel::InitializeGroups() { navigator_->InitializeGroups(); }

void MainWindowViewModel::AddPage() { navigator_->AddPage(); }

void MainWindowViewModel::SelectGroup(const QString& letter) { navigator_->SelectGroup(letter); }

void MainWindowViewModel::PrepareShownFiles(const ButtonList& buttons)
{
    // Measured in the background now, so that a cue of this page starts without the UI thread
    // waiting for a pass over its file.
    std::vector<std::string> paths;
    const QString setPath = BackupSetPath();
    for (SoundButtonViewModel* button : buttons)
        if (!button->FilePath().isEmpty()) paths.push_back(button->ResolveAudioPathBeside(setPath).toStdString());
    Engine().PrepareFiles(paths);
}

QString MainWindowViewModel::BackupSetPath() const { return document_->BackupSetPath(); }

} // namespace kv

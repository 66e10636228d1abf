// Reshaping the show: the button clipboard and the quick playlist; swapping buttons and editing the pages
// of the selected group are the navigator's.
#include "viewmodels/main/MainWindowViewModel.h"

#include "viewmodels/converters/TimeText.h"
#include "viewmodels/seams/AudioEngineFacade.h"

namespace kv {

// --- clipboard ---

void MainWindowViewModel::CutSound(SoundButtonViewModel* button)
{
    // Cutting only remembers the button; its content stays in place until PasteSound moves it, so
    // a cut that is never pasted changes nothing. A locked button is refused here because that
    // later paste would empty it.
    if (!button || button->IsLocked()) return;
    clipboardButton_ = button;
    detachedClipboardButton_.reset();
    isClipboardCut_ = true;
    SetHasClipboard(true);
}

void MainWindowViewModel::CopySound(SoundButtonViewModel* button)
{
    // A locked button may be copied, since a copy leaves its source as it is. What is kept is the
    // button, not a snapshot: edits made to it before the paste are pasted too.
    if (!button) return;
    clipboardButton_ = button;
    detachedClipboardButton_.reset();
    isClipboardCut_ = false;
    SetHasClipboard(true);
}

void MainWindowViewModel::PasteSound(SoundButtonViewModel* target)
{
    SoundButtonViewModel* source = clipboardButton_;
    if (!target || !source || target->IsLocked()) return;
    // Cutting a sound and pasting it back where it was would otherwise empty the button.
    if (isClipboardCut_ && source == target) return;

    // A reference into the source's live model, so everything has to be read from it before the
    // cut branch below starts clearing the source.
    const SoundButton& from = source->Model();
    target->SetFilePath(source->FilePath());
    target->SetTitle(source->Title());
    target->Model().Duration = from.Duration;
    target->Model().Volume = from.Volume;
    // The stored colour, not the displayed one: a theme default stays a default.
    target->SetColorHex(QString::fromStdString(from.ColorHex));
    target->SetIsLoop(from.IsLoop);
    // The lock travels with the sound: after pasting a copy of a locked button, the target refuses
    // the next paste until it is unlocked.
    target->SetIsLocked(from.IsLocked);
    target->SetIsHighlighted(from.IsHighlighted);
    target->Model().CueStart = from.CueStart;
    target->Model().CueEnd = from.CueEnd;
    target->SetHotkey(source->Hotkey());
    target->SetIsPlaceMarker(from.IsPlaceMarker);
    // Duration, Volume and the cue points were written straight to the model, so the display is
    // refreshed once all of them are in place.
    target->RefreshDisplay();

    // A copy ends here with the clipboard intact and can be pasted again. A cut goes on to empty
    // its source.
    if (!isClipboardCut_) return;
    source->SetFilePath(QString());
    source->SetTitle(QString());
    source->Model().Duration = 0;
    source->SetIsLoop(false);
    source->SetIsLocked(false);
    source->SetIsHighlighted(false);
    source->SetHasPlayed(false);
    source->Model().CueStart = 0;
    source->Model().CueEnd = 0;
    source->SetHotkey(QString());
    source->SetIsPlaceMarker(false);
    source->RefreshDisplay();
    // A cut pastes once: with the source cleared, another PasteSound returns at its first check.
    clipboardButton_.clear();
    detachedClipboardButton_.reset();
    isClipboardCut_ = false;
    SetHasClipboard(false);
}

// --- quick playlist ---

void MainWindowViewModel::LoadQuickPlaylist(SoundButtonViewModel* start, const QStringList& files)
{
    if (!start || files.isEmpty()) return;
    const QList<SoundButtonViewModel*> shown = soundButtons_->toList();
    const int first = static_cast<int>(shown.indexOf(start));
    // The start button must be on the page now shown; otherwise indexOf gives -1 and nothing is
    // loaded.
    if (first < 0) return;

    auto& engine = Engine();
    int placed = 0;
    // k walks the cells and placed walks the files, and only a free cell advances both. Three
    // files started at cell 4 with cell 5 occupied land in cells 4, 6 and 7. Files left over at
    // the end of the page are not placed.
    for (int k = first; k < shown.size() && placed < files.size(); ++k) {
        SoundButtonViewModel* button = shown.at(k);
        if (button->HasFile() || button->IsLocked()) continue;
        const QString& file = files.at(placed++);
        button->SetFilePath(file);
        // A temporary stream only to learn the length; a file that cannot be opened keeps its place.
        if (int handle = engine.CreateStream(file.toStdString(), nullptr, -1); handle != 0) {
            button->Model().Duration = TicksFromSeconds(engine.GetDuration(handle));
            engine.FreeStream(handle, 0);
        }
        button->RefreshDisplay();
    }
    // The count is of files placed, which can be less than files given, or 0 on a full page.
    // Buttons are numbered from 1 for the operator, so Index() 4 reads as button 5.
    SetNowPlayingText(QStringLiteral("Loaded ") + PaddedNumber(placed, 1)
                      + QStringLiteral(" files into playlist starting at button ") + PaddedNumber(start->Index() + 1, 1)
                      + QLatin1Char('.'));
}

// --- buttons and pages ---

void MainWindowViewModel::SwapSoundButtons(SoundButtonViewModel* dragged, SoundButtonViewModel* target)
{
    navigator_->SwapSoundButtons(dragged, target);
}

void MainWindowViewModel::ReorderPage(const QString& page, const QString& target) { navigator_->ReorderPage(page, target); }

void MainWindowViewModel::RenamePage(const QString& oldName, const QString& newName)
{
    navigator_->RenamePage(oldName, newName);
}

void MainWindowViewModel::DeletePage(const QString& name) { navigator_->DeletePage(name); }

void MainWindowViewModel::ClearPageSounds(const QString& page) { navigator_->ClearPageSounds(page); }

void MainWindowViewModel::SortSoundsAlphabetically(const QString& page) { navigator_->SortSoundsAlphabetically(page); }

} // namespace kv

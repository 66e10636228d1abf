// Reshaping the show: the button clipboard, the quick playlist, swapping buttons, and moving,
// renaming, deleting, clearing and sorting the pages of the selected group.
#include "viewmodels/MainWindowViewModel.h"

#include "viewmodels/TimeText.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/Culture.h"

#include <algorithm>
#include <cmath>

namespace kv {

// Silences a button before its file is changed or its page goes. A null or idle button is left
// alone; one marked as playing but with handle 0 has no stream to stop, yet its playing mark and
// progress are still reset.
void MainWindowViewModel::StopButtonStreams(SoundButtonViewModel* button)
{
    if (!button || !button->IsPlaying()) return;
    if (button->AudioHandle() != 0) Engine().Stop(button->AudioHandle(), button->MonitorAudioHandle());
    button->SetIsPlaying(false);
    button->SetPlayProgress(0);
}

// Resets the same five properties that SortSoundsAlphabetically moves between cells. It does not
// stop playback, so callers run StopButtonStreams first.
void MainWindowViewModel::ClearButtonSound(SoundButtonViewModel* button)
{
    button->SetFilePath(QString());
    button->SetTitle(QString());
    button->SetColorHex(QString());
    button->SetIsLoop(false);
    button->SetIsSelectedForPlaylist(false);
}

// --- clipboard ---

void MainWindowViewModel::CutSound(SoundButtonViewModel* button)
{
    // Cutting only marks the button; its content stays until PasteSound has copied it elsewhere. A
    // locked button may be copied but not cut, since the paste would empty it.
    if (!button || button->IsLocked()) return;
    clipboardButton_ = button;
    detachedClipboardButton_.reset();
    isClipboardCut_ = true;
    SetHasClipboard(true);
}

void MainWindowViewModel::CopySound(SoundButtonViewModel* button)
{
    if (!button) return;
    // The clipboard points at the button and takes no snapshot: what is pasted is the source's
    // content at the time of the paste.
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

    const SoundButton& from = source->Model();
    target->SetFilePath(source->FilePath());
    target->SetTitle(source->Title());
    target->Model().Duration = from.Duration;
    target->Model().Volume = from.Volume;
    // The stored colour, not the displayed one: a theme default stays a default.
    target->SetColorHex(QString::fromStdString(from.ColorHex));
    target->SetIsLoop(from.IsLoop);
    // The lock travels with the content, so a target that received a locked source refuses the
    // next paste.
    target->SetIsLocked(from.IsLocked);
    target->SetIsHighlighted(from.IsHighlighted);
    target->Model().CueStart = from.CueStart;
    target->Model().CueEnd = from.CueEnd;
    target->SetHotkey(source->Hotkey());
    target->SetIsPlaceMarker(from.IsPlaceMarker);
    target->RefreshDisplay();

    // A copy ends here and keeps the clipboard for further pastes. A cut goes on to empty its
    // source, which makes it a move.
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
    // A cut can be pasted once: the source is empty now, and a second paste would overwrite
    // another button with nothing.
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
    // The start button must be among the buttons on display; the filling order is their order on
    // the page.
    if (first < 0) return;

    auto& engine = Engine();
    int placed = 0;
    // k walks the cells and placed walks the files; only a free, unlocked cell uses up a file.
    // Three files from cell 4, with 5 filled and 6 locked, go to cells 4, 7 and 8. Files left over
    // when the cells run out are not loaded.
    for (int k = first; k < shown.size() && placed < files.size(); ++k) {
        SoundButtonViewModel* button = shown.at(k);
        if (button->HasFile() || button->IsLocked()) continue;
        // Counted before the file is opened, so the status text below includes files whose length
        // could not be read.
        const QString& file = files.at(placed++);
        button->SetFilePath(file);
        // A temporary stream only to learn the length; a file that cannot be opened keeps its place.
        if (int handle = engine.CreateStream(file.toStdString(), nullptr, -1); handle != 0) {
            button->Model().Duration = TicksFromSeconds(engine.GetDuration(handle));
            engine.FreeStream(handle, 0);
        }
        button->RefreshDisplay();
    }
    SetNowPlayingText(QStringLiteral("Loaded ") + PaddedNumber(placed, 1)
                      + QStringLiteral(" files into playlist starting at button ") + PaddedNumber(start->Index() + 1, 1)
                      + QLatin1Char('.'));
}

// --- buttons and pages ---

void MainWindowViewModel::SwapSoundButtons(SoundButtonViewModel* dragged, SoundButtonViewModel* target)
{
    if (!m_SelectedGroup || m_SelectedPage.isEmpty()) return;
    // A reference to the page's own list, so the exchange below changes the stored order and not a
    // copy.
    ButtonList& list = GetOrCreatePageButtons(*m_SelectedGroup, m_SelectedPage);
    const int i = static_cast<int>(list.indexOf(dragged));
    const int j = static_cast<int>(list.indexOf(target));
    // A button that is not on the selected page, or one dropped on itself, changes nothing.
    if (i < 0 || j < 0 || i == j) return;
    list[i] = target;
    list[j] = dragged;
    ShowPageButtons(list);
    UpdateCueGroups();
}

void MainWindowViewModel::ReorderPage(const QString& page, const QString& target)
{
    if (!m_SelectedGroup) return;
    StringListModel* pages = m_SelectedGroup->Pages();
    const int a = pages->indexOf(page);
    const int b = pages->indexOf(target);
    if (a < 0 || b < 0 || a == b) return;
    pages->move(a, b);
    // The moved page becomes the selected one, whichever page was selected before.
    SetSelectedPage(page);
}

void MainWindowViewModel::RenamePage(const QString& oldName, const QString& newName)
{
    // Trimming serves only the test for a blank name; the new name is stored as given, with its
    // outer spaces.
    if (!m_SelectedGroup || newName.trimmed().isEmpty() || oldName == newName) return;
    StringListModel* pages = m_SelectedGroup->Pages();
    // The name is the key to a page's buttons and metadata, so a second page of the same name in
    // the group is refused.
    if (pages->contains(newName)) return;
    const int at = pages->indexOf(oldName);
    if (at < 0) return;
    pages->replace(at, newName);
    // Both tables must follow the new name, or the page would no longer find its buttons and
    // metadata. They are renamed before the selection changes, because selecting looks the page up
    // by name.
    m_SelectedGroup->PageButtons.Rename(oldName, newName);
    m_SelectedGroup->PageGroupMetadata.Rename(oldName, newName);
    if (m_SelectedPage == oldName) SetSelectedPage(newName);
    SaveApplicationSettings();
}

void MainWindowViewModel::DeletePage(const QString& name)
{
    if (!m_SelectedGroup) return;
    StringListModel* pages = m_SelectedGroup->Pages();
    // The last page of a group stays.
    if (pages->size() <= 1) return;
    const int at = pages->indexOf(name);
    if (at < 0) return;

    // Noted before the list changes, as the selection has to be judged against the state before
    // the removal.
    const bool wasShown = m_SelectedPage == name;
    if (const ButtonList* buttons = m_SelectedGroup->PageButtons.Find(name)) {
        // A copy, so that the loops do not depend on the stored list while buttons are being
        // stopped and retired.
        const ButtonList leaving = *buttons;
        // All streams stop before the first button is retired, while their handles can still be
        // reached through the buttons.
        for (SoundButtonViewModel* button : leaving) StopButtonStreams(button);
        // The page's buttons leave the show: nothing may fire or hold them afterwards.
        for (SoundButtonViewModel* button : leaving) RetireButton(button);
    }
    pages->removeAt(at);
    m_SelectedGroup->PageButtons.Remove(name);
    m_SelectedGroup->PageGroupMetadata.Remove(name);
    // Index 0 exists: the group had at least two pages on entry and lost one.
    if (wasShown) SetSelectedPage(pages->at(0));
    SaveApplicationSettings();
}

int MainWindowViewModel::PageSoundCount(const QString& page) const
{
    // No selected group or an unknown page counts as 0 sounds.
    const ButtonList* buttons = m_SelectedGroup ? m_SelectedGroup->PageButtons.Find(page) : nullptr;
    if (!buttons) return 0;
    return static_cast<int>(std::count_if(buttons->begin(), buttons->end(),
                                          [](const SoundButtonViewModel* b) { return b->HasFile(); }));
}

void MainWindowViewModel::ClearPageSounds(const QString& page)
{
    if (!m_SelectedGroup) return;
    const ButtonList* buttons = m_SelectedGroup->PageButtons.Find(page);
    if (!buttons) return;
    for (SoundButtonViewModel* button : ButtonList(*buttons)) {
        StopButtonStreams(button);
        ClearButtonSound(button);
    }
    // The selected name stays the same, so the change hook is called directly to bring the display
    // up to date.
    if (m_SelectedPage == page) OnSelectedPageChanged(page);
    SaveApplicationSettings();
}

// Collects the page's sounds, sorts them, then writes them back from the first cell on, so gaps
// move to the end: "Beta", empty, "Alpha" becomes "Alpha", "Beta", empty. The buttons stay in
// their cells; only the fields held in Sound travel.
void MainWindowViewModel::SortSoundsAlphabetically(const QString& page)
{
    if (!m_SelectedGroup) return;
    const ButtonList* found = m_SelectedGroup->PageButtons.Find(page);
    if (!found) return;
    const ButtonList buttons = *found;
    // Stopped first, or a cell could go on sounding one file while it shows another.
    for (SoundButtonViewModel* button : buttons) StopButtonStreams(button);

    // The stored colour moves, not the displayed one, so that a theme default stays a default.
    struct Sound {
        QString title;
        QString filePath;
        QString storedTitle;
        QString colorHex;
        bool isLoop;
        bool isSelectedForPlaylist;
    };
    QList<Sound> sounds;
    for (SoundButtonViewModel* button : buttons) {
        if (!button->HasFile()) continue;
        // Sorting goes by the displayed title, but the stored one is written back, so a title made
        // up for display never becomes a stored title.
        sounds.append({button->DisplayTitle(), button->FilePath(), button->Title(),
                       QString::fromStdString(button->Model().ColorHex), button->IsLoop(),
                       button->IsSelectedForPlaylist()});
    }
    const QCollator collator = QCollator(services_.Culture->Locale());
    // The stable sort keeps sounds with equal titles in their present page order.
    std::stable_sort(sounds.begin(), sounds.end(),
                     [&collator](const Sound& a, const Sound& b) { return collator.compare(a.title, b.title) < 0; });

    for (int k = 0; k < buttons.size(); ++k) {
        SoundButtonViewModel* button = buttons.at(k);
        // Every sound has been placed by now; what these cells held has moved forward, so leaving
        // it would show sounds twice.
        if (k >= sounds.size()) {
            ClearButtonSound(button);
            continue;
        }
        const Sound& s = sounds.at(k);
        button->SetFilePath(s.filePath);
        button->SetTitle(s.storedTitle);
        button->SetColorHex(s.colorHex);
        button->SetIsLoop(s.isLoop);
        button->SetIsSelectedForPlaylist(s.isSelectedForPlaylist);
    }
    if (m_SelectedPage == page) OnSelectedPageChanged(page);
    SaveApplicationSettings();
}

} // namespace kv

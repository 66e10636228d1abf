// Moving through a page: the playlist runner's order, shuffle, next and previous as the view model
// offers them, the jump to the playing cue, timed starts and per-button hotkeys. Everything ends in
// PlayButton or in a new cued button.
#include "viewmodels/MainWindowViewModel.h"

#include "core/util/Console.h"
#include "viewmodels/KeyNames.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/tools/hotkeys/HotkeysViewModel.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace kv {

// Gives the playlist runner its way back into the view model, so that it can fire, stop, cue and
// report without knowing this class. The hooks capture this object and must not be called once it
// is gone.
PlaylistRunner::Hooks MainWindowViewModel::PlaylistHooks()
{
    PlaylistRunner::Hooks hooks;
    hooks.Fire = [this](SoundButtonViewModel* button) { PlayButton(button); };
    hooks.StopAll = [this] { StopAll(); };
    hooks.CuedButton = [this] { return CuedButton(); };
    hooks.SetCuedButton = [this](SoundButtonViewModel* button) { SetCuedButton(button); };
    hooks.StatusText = [this](const QString& text, double seconds) { SetTransientStatusText(text, seconds); };
    hooks.SettingsChanged = [this] { SaveApplicationSettings(); };
    return hooks;
}

// Looks for the button itself, by address, among the super buttons and on the pages of every
// group, not just the page on display. Null is never in the show.
bool MainWindowViewModel::IsInShow(const SoundButtonViewModel* button) const
{
    if (!button) return false;
    if (superButtons_->contains(button)) return true;
    for (GroupItem* group : groups_->toList())
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            if (buttons->contains(button)) return true;
    return false;
}

void MainWindowViewModel::PrecueNextPlaylistButton(SoundButtonViewModel* current)
{
    playlist_->PrecueNextPlaylistButton(current);
}

void MainWindowViewModel::PlayShuffle() { playlist_->PlayShuffle(); }

void MainWindowViewModel::TogglePlaylistMode() { playlist_->TogglePlaylistMode(); }

void MainWindowViewModel::PlayNext() { playlist_->PlayNext(); }

void MainWindowViewModel::PlayPrev() { playlist_->PlayPrev(); }

// Finds the first playing button in group, page and cell order and selects its group and page so
// that it comes into view. Super buttons are tried last and change no selection. Returns null when
// nothing is playing.
SoundButtonViewModel* MainWindowViewModel::JumpToPlayingTrack()
{
    for (GroupItem* group : groups_->toList()) {
        for (const auto& [page, buttons] : group->PageButtons.Entries()) {
            for (SoundButtonViewModel* button : *buttons) {
                if (!button->IsPlaying() || button->Model().FilePath.empty()) continue;
                // The group comes before the page, because a page name only has meaning within the
                // selected group.
                if (group != SelectedGroup()) SetSelectedGroup(group);
                if (page != SelectedPage()) SetSelectedPage(page);
                return button;
            }
        }
    }
    for (SoundButtonViewModel* button : superButtons_->toList())
        if (button->IsPlaying() && !button->Model().FilePath.empty()) return button;
    return nullptr;
}

void MainWindowViewModel::ScheduleTimedStart(SoundButtonViewModel* button, double seconds)
{
    // Written as a negated comparison so that a delay that is not a number is refused along with
    // zero and negative ones.
    if (IsShutDown() || !button || !button->HasFile() || !(seconds > 0)) return;
    // A timer cannot wait longer than its millisecond count holds (about 24 days).
    const double milliseconds = std::ceil(seconds * 1000);
    // Tested before the value is cast for the timer, so an infinite delay is refused here as well.
    // Rounding up keeps tiny delays above zero: 0.0004 s is 0.4 ms and becomes 1 ms.
    if (milliseconds > std::numeric_limits<int>::max()) {
        WriteConsoleLine("Timed start refused: delay too long");
        return;
    }

    SetNowPlayingText(QStringLiteral("Scheduled: ") + button->DisplayTitle() + QStringLiteral(" in ")
                      + CultureFixedDecimal(seconds, 1, services_.Culture->Locale()) + QLatin1Char('s'));

    // Timers that have run are dropped here, at the next scheduling. The callback does not remove
    // its own timer, as that would destroy it while it is running.
    std::erase_if(timedStartTimers_, [](const std::unique_ptr<ITimer>& t) { return !t->IsActive(); });
    // The button may be deleted during the wait; the guarded pointer then reads as null when the
    // timer fires.
    QPointer<SoundButtonViewModel> target(button);
    auto timer = runtime_.Timers->CreateTimer(this, [this, target] {
        // A button that left the show meanwhile (new show, page deleted, grid shrunk) is not
        // played: nothing could stop it afterwards.
        if (!IsShutDown() && target && IsInShow(target)) PlayButton(target);
    });
    timer->SetSingleShot(true);
    timer->SetInterval(std::chrono::milliseconds(static_cast<long long>(milliseconds)));
    timer->Start();
    // The list takes ownership. Left in the local variable, the timer would be destroyed on
    // return, before its time came.
    timedStartTimers_.push_back(std::move(timer));
}

void MainWindowViewModel::TriggerHotkey(const QString& keyName)
{
    if (keyName.isEmpty()) return;
    // Only the buttons on display are searched, so one key can serve different cells on different
    // pages. The first match with a file fires; later cells with the same key do not.
    for (SoundButtonViewModel* button : soundButtons_->toList()) {
        if (button->HasFile() && KeyNames::SameKey(button->Hotkey(), keyName)) {
            PlayButton(button);
            return;
        }
    }
}

QString MainWindowViewModel::HotkeyConflictText(const QString& keyName)
{
    if (keyName.isEmpty()) return {};
    // The mappings are read once, on first use, and kept until RefreshGlobalHotkeys replaces them.
    // An empty result from this method means that there is no conflict.
    if (!globalHotkeys_) globalHotkeys_ = HotkeysViewModel::GetCurrentMappings(settings_);
    const std::string action = HotkeysViewModel::ActionOfCombination(*globalHotkeys_, keyName);
    if (action.empty()) return {};
    const std::string_view nameKey = HotkeysViewModel::DisplayNameKey(action);
    // An action without a display name is shown by its own identifier.
    const std::string name = nameKey.empty() ? action : loc_.Item(nameKey);
    return QString::fromStdString(FormatText(loc_.Item("hotkey_cell_conflict"), name));
}

void MainWindowViewModel::RefreshGlobalHotkeys()
{
    globalHotkeys_ = HotkeysViewModel::GetCurrentMappings(settings_);
    // Raised after the mappings are replaced, so whoever reacts to the new revision already reads
    // the new ones.
    SetGlobalHotkeysRevision(m_GlobalHotkeysRevision + 1);
}

// Lists title and key for pages of all groups, then for super buttons. Cells without a file are
// included, and a key used twice appears twice.
QList<QPair<QString, QString>> MainWindowViewModel::CellHotkeys() const
{
    QList<QPair<QString, QString>> cells;
    auto add = [&](SoundButtonViewModel* b) {
        if (!b->Hotkey().isEmpty()) cells.append({b->DisplayTitle(), b->Hotkey()});
    };
    for (GroupItem* group : groups_->toList())
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            for (SoundButtonViewModel* b : *buttons) add(b);
    for (SoundButtonViewModel* b : superButtons_->toList()) add(b);
    return cells;
}

} // namespace kv

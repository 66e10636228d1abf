// Moving through a page: the playlist order and shuffle, next and previous, the jump to the
// playing cue, timed starts and per-button hotkeys. Everything ends in PlayButton or in a new
// cued button.
#include "viewmodels/MainWindowViewModel.h"

#include "core/util/Console.h"
#include "viewmodels/KeyNames.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/tools/HotkeysViewModel.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace kv {

QList<SoundButtonViewModel*> MainWindowViewModel::PageButtonsWithFile() const
{
    QList<SoundButtonViewModel*> out;
    for (SoundButtonViewModel* button : soundButtons_->toList())
        if (button->HasFile()) out.append(button);
    return out;
}

QList<SoundButtonViewModel*> MainWindowViewModel::PagePlaylist() const
{
    const QList<SoundButtonViewModel*> withFile = PageButtonsWithFile();
    QList<SoundButtonViewModel*> marked;
    for (SoundButtonViewModel* button : withFile)
        if (button->IsSelectedForPlaylist()) marked.append(button);
    return marked.isEmpty() ? withFile : marked;
}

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
    const QList<SoundButtonViewModel*> playlist = PagePlaylist();
    if (playlist.isEmpty()) return;

    if (m_IsPlaylistShuffle) {
        auto played = [this](SoundButtonViewModel* b) {
            return playlistPlayedButtons_.contains(QPointer<SoundButtonViewModel>(b));
        };
        QList<SoundButtonViewModel*> remaining;
        for (SoundButtonViewModel* button : playlist)
            if (!played(button)) remaining.append(button);
        if (remaining.isEmpty()) {
            if (m_IsPlaylistStopAtEnd) {
                SetCuedButton(nullptr);
                return;
            }
            // A new pass, which does not begin with the cue that just played.
            playlistPlayedButtons_.clear();
            for (SoundButtonViewModel* button : playlist)
                if (button != current) remaining.append(button);
            if (remaining.isEmpty()) remaining = playlist;
        }
        SetCuedButton(remaining.at(runtime_.Random->Next(static_cast<int>(remaining.size()))));
        return;
    }

    const int at = static_cast<int>(playlist.indexOf(current));
    if (at < 0) return;
    if (at == playlist.size() - 1)
        SetCuedButton(m_IsPlaylistStopAtEnd ? nullptr : playlist.first());
    else
        SetCuedButton(playlist.at(at + 1));
}

void MainWindowViewModel::PlayShuffle()
{
    const QList<SoundButtonViewModel*> withFile = PageButtonsWithFile();
    QList<SoundButtonViewModel*> candidates;
    for (SoundButtonViewModel* button : withFile)
        if (!button->IsPlaying()) candidates.append(button);
    if (candidates.isEmpty()) candidates = withFile;
    if (candidates.isEmpty()) return;
    PlayButton(candidates.at(runtime_.Random->Next(static_cast<int>(candidates.size()))));
}

void MainWindowViewModel::TogglePlaylistMode()
{
    SetTransientStatusText(Text(m_IsPlaylistMode ? "status_playlist_on" : "status_playlist_off"), 2);
    playlistPlayedButtons_.clear();
    if (m_IsPlaylistMode) {
        SoundButtonViewModel* playing = nullptr;
        for (SoundButtonViewModel* button : soundButtons_->toList()) {
            if (button->IsPlaying()) {
                playing = button;
                break;
            }
        }
        if (playing) {
            playlistPlayedButtons_.append(playing);
            PrecueNextPlaylistButton(playing);
        } else if (!m_CuedButton) {
            const QList<SoundButtonViewModel*> playlist = PagePlaylist();
            if (!playlist.isEmpty()) SetCuedButton(playlist.first());
        }
    }
    SaveApplicationSettings();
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

void MainWindowViewModel::PlayNext()
{
    if (m_IsPlaylistMode) {
        if (m_CuedButton && m_CuedButton->HasFile())
            PlayButton(m_CuedButton);
        else
            StopAll();
        return;
    }
    const QList<SoundButtonViewModel*> buttons = PageButtonsWithFile();
    if (buttons.isEmpty()) return;
    const int i = CurrentPosition(buttons, m_CuedButton);
    PlayButton(buttons.at((i + 1) % buttons.size()));
}

void MainWindowViewModel::PlayPrev()
{
    const QList<SoundButtonViewModel*> buttons = PageButtonsWithFile();
    if (buttons.isEmpty()) return;
    const int i = CurrentPosition(buttons, m_CuedButton);
    PlayButton(buttons.at(i - 1 < 0 ? buttons.size() - 1 : i - 1));
}

SoundButtonViewModel* MainWindowViewModel::JumpToPlayingTrack()
{
    for (GroupItem* group : groups_->toList()) {
        for (const auto& [page, buttons] : group->PageButtons.Entries()) {
            for (SoundButtonViewModel* button : *buttons) {
                if (!button->IsPlaying() || button->Model().FilePath.empty()) continue;
                if (group != m_SelectedGroup) SetSelectedGroup(group);
                if (page != m_SelectedPage) SetSelectedPage(page);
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
    if (IsShutDown() || !button || !button->HasFile() || !(seconds > 0)) return;
    // A timer cannot wait longer than its millisecond count holds (about 24 days).
    const double milliseconds = std::ceil(seconds * 1000);
    if (milliseconds > std::numeric_limits<int>::max()) {
        WriteConsoleLine("Timed start refused: delay too long");
        return;
    }

    SetNowPlayingText(QStringLiteral("Scheduled: ") + button->DisplayTitle() + QStringLiteral(" in ")
                      + CultureFixedDecimal(seconds, 1, services_.Culture->Locale()) + QLatin1Char('s'));

    std::erase_if(timedStartTimers_, [](const std::unique_ptr<ITimer>& t) { return !t->IsActive(); });
    QPointer<SoundButtonViewModel> target(button);
    auto timer = runtime_.Timers->CreateTimer(this, [this, target] {
        // A button that left the show meanwhile (new show, page deleted, grid shrunk) is not
        // played: nothing could stop it afterwards.
        if (!IsShutDown() && target && IsInShow(target)) PlayButton(target);
    });
    timer->SetSingleShot(true);
    timer->SetInterval(std::chrono::milliseconds(static_cast<long long>(milliseconds)));
    timer->Start();
    timedStartTimers_.push_back(std::move(timer));
}

void MainWindowViewModel::TriggerHotkey(const QString& keyName)
{
    if (keyName.isEmpty()) return;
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
    if (!globalHotkeys_) globalHotkeys_ = HotkeysViewModel::GetCurrentMappings(settings_);
    const std::string action = HotkeysViewModel::ActionOfCombination(*globalHotkeys_, keyName);
    if (action.empty()) return {};
    const std::string_view nameKey = HotkeysViewModel::DisplayNameKey(action);
    const std::string name = nameKey.empty() ? action : loc_.Item(nameKey);
    return QString::fromStdString(FormatText(loc_.Item("hotkey_cell_conflict"), name));
}

void MainWindowViewModel::RefreshGlobalHotkeys()
{
    globalHotkeys_ = HotkeysViewModel::GetCurrentMappings(settings_);
    SetGlobalHotkeysRevision(m_GlobalHotkeysRevision + 1);
}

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

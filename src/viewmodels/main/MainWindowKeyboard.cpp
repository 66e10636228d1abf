#include "viewmodels/main/MainWindowKeyboard.h"

#include "viewmodels/main/KeyNames.h"
#include "viewmodels/main/MainWindowViewModel.h"
#include "viewmodels/tools/hotkeys/HotkeysViewModel.h"

#include <algorithm>
#include <utility>

namespace kv {

namespace {

// The map's combination for the action, or the fallback when the map lacks it.
QString CombinationOf(const HotkeyMap& map, const char* actionId, const char* fallback)
{
    const std::optional<std::string>* value = map.Find(actionId);
    if (!value) return QString::fromLatin1(fallback);
    return value->has_value() ? QString::fromStdString(**value) : QString();
}

enum class VolumeKey { None, Up, Down };

VolumeKey MatchVolumeKey(const QString& text, const HotkeyMap& map)
{
    if (KeyNames::SameCombination(text, CombinationOf(map, "VolumeUp", "Up"))) return VolumeKey::Up;
    if (KeyNames::SameCombination(text, CombinationOf(map, "VolumeDown", "Down"))) return VolumeKey::Down;
    return VolumeKey::None;
}

QString TextOf(const KeyPress& key)
{
    return KeyNames::CombinationText(key.Key, key.Modifiers, key.NativeVirtualKey);
}

// The released key is the last key of the combination, whatever modifiers are still held.
bool IsMainKeyOf(const KeyPress& key, const QString& combination)
{
    const QString name = KeyNames::FromQtKey(key.Key, key.Modifiers, key.NativeVirtualKey);
    return !name.isEmpty() && KeyNames::SameKey(name, QStringView(combination).mid(combination.lastIndexOf(QLatin1Char('+')) + 1));
}

} // namespace

MainWindowKeyboard::MainWindowKeyboard(MainWindowViewModel& viewModel, ISettingsStore& settings, ITimerFactory& timers,
                                       QObject* timerContext)
    : viewModel_(&viewModel), settings_(settings), timers_(timers), timerContext_(timerContext)
{
}

MainWindowKeyboard::~MainWindowKeyboard() = default;

bool MainWindowKeyboard::OnWindowKeyDownPreview(const KeyPress& key)
{
    pressMap_.reset();
    if (!viewModel_) return false;
    if (key.Key == Qt::Key_Space) {
        // A held Space would start and stop the show many times a second.
        if (!viewModel_->IsDoubleClickToPlay() && !key.IsAutoRepeat) viewModel_->PlayCuedOrStop();
        return true;
    }
    const QString text = TextOf(key);
    if (text.isEmpty()) return false;
    pressMap_ = HotkeysViewModel::GetCurrentMappings(settings_);
    const VolumeKey volume = MatchVolumeKey(text, *pressMap_);
    if (volume == VolumeKey::None) return false;
    pressMap_.reset();
    (volume == VolumeKey::Up ? isVolumeUpPressed_ : isVolumeDownPressed_) = true;
    if (!volumeStepTimer_) {
        volumeStepTimer_ = timers_.CreateTimer(timerContext_, [this] { StepVolume(); });
        volumeStepTimer_->SetInterval(VolumeStepInterval);
    }
    // A running timer already steps: the keyboard's own repeat adds nothing.
    if (!volumeStepTimer_->IsActive()) {
        StepVolume();
        volumeStepTimer_->Start();
    }
    return true;
}

bool MainWindowKeyboard::OnWindowKeyUpPreview(const KeyPress& key)
{
    if (key.Key == Qt::Key_Space) return true;
    bool handled = false;
    const QString text = TextOf(key);
    if (!text.isEmpty()) {
        const HotkeyMap map = HotkeysViewModel::GetCurrentMappings(settings_);
        const VolumeKey volume = MatchVolumeKey(text, map);
        handled = volume != VolumeKey::None;
        // X11 reports a held key as release/press pairs: only the real release lets go.
        if (!key.IsAutoRepeat) {
            if (volume == VolumeKey::Up) isVolumeUpPressed_ = false;
            else if (volume == VolumeKey::Down) isVolumeDownPressed_ = false;
            // A combination whose modifier was let go first must still stop when its key goes,
            // or the volume would run on to its end.
            if (isVolumeUpPressed_ && IsMainKeyOf(key, CombinationOf(map, "VolumeUp", "Up"))) isVolumeUpPressed_ = false;
            if (isVolumeDownPressed_ && IsMainKeyOf(key, CombinationOf(map, "VolumeDown", "Down")))
                isVolumeDownPressed_ = false;
        }
    }
    if (!isVolumeUpPressed_ && !isVolumeDownPressed_) StopVolumeTimer();
    return handled;
}

bool MainWindowKeyboard::OnKeyDown(const KeyPress& key)
{
    if (!viewModel_) return false;
    const QString text = TextOf(key);
    if (!text.isEmpty()) {
        const HotkeyMap map = MapForBubble();
        const auto match = std::find_if(map.begin(), map.end(), [&](const HotkeyMap::Entry& e) {
            return e.second && KeyNames::SameCombination(text, QString::fromStdString(*e.second));
        });
        if (match != map.end() && !match->first.empty()) {
            // A held key acts once.
            if (!key.IsAutoRepeat) ExecuteGlobalHotkeyAction(QString::fromStdString(match->first));
            return true;
        }
    }
    if (!key.IsAutoRepeat) viewModel_->TriggerHotkey(KeyNames::FromQtKey(key.Key, key.Modifiers, key.NativeVirtualKey));
    return false;
}

HotkeyMap MainWindowKeyboard::MapForBubble()
{
    std::optional<HotkeyMap> map = std::exchange(pressMap_, std::nullopt);
    return map ? std::move(*map) : HotkeysViewModel::GetCurrentMappings(settings_);
}

void MainWindowKeyboard::OnDeactivated()
{
    isVolumeUpPressed_ = false;
    isVolumeDownPressed_ = false;
    StopVolumeTimer();
}

void MainWindowKeyboard::ExecuteGlobalHotkeyAction(const QString& actionId)
{
    if (!viewModel_) return;
    MainWindowViewModel& vm = *viewModel_;
    // Each runs what its command or dashboard button runs, without asking whether it can. The
    // pause and mode commands apply their flag as it stands, so the key first switches the flag,
    // as a click on the dashboard toggle does.
    if (actionId == QLatin1String("PlayPause")) {
        vm.SetIsPaused(!vm.IsPaused());
        vm.TogglePause();
    } else if (actionId == QLatin1String("StopAll")) vm.StopAll();
    else if (actionId == QLatin1String("PrevCue")) vm.PlayPrev();
    else if (actionId == QLatin1String("NextCue")) vm.PlayNext();
    else if (actionId == QLatin1String("Restart")) vm.PlayRestart();
    else if (actionId == QLatin1String("ToggleMultiPlay")) vm.SetIsMultiPlay(!vm.IsMultiPlay());
    else if (actionId == QLatin1String("TogglePlaylist")) {
        vm.SetIsPlaylistMode(!vm.IsPlaylistMode());
        vm.TogglePlaylistMode();
    } else if (actionId == QLatin1String("ToggleShuffle")) vm.PlayShuffle();
    else if (actionId == QLatin1String("ToggleRapidFire")) {
        vm.SetIsRapidFire(!vm.IsRapidFire());
        vm.ToggleRapidFire();
    } else if (actionId == QLatin1String("ToggleTalk")) {
        vm.SetIsTalkMode(!vm.IsTalkMode());
        vm.ToggleTalkMode();
    } else if (actionId == QLatin1String("OpenSearch")) vm.TriggerSearch();
    else if (actionId == QLatin1String("OpenLibrary")) {
        if (OpenLibrary) OpenLibrary();
    }
    // Any other id ("VolumeUp" and "VolumeDown" included) only consumes its key.
}

void MainWindowKeyboard::StepVolume()
{
    if (!viewModel_) return;
    if (isVolumeUpPressed_ == isVolumeDownPressed_) {
        StopVolumeTimer();
        return;
    }
    const double volume = viewModel_->BroadcastVolume();
    viewModel_->SetBroadcastVolume(isVolumeUpPressed_ ? std::min(100.0, volume + 1) : std::max(0.0, volume - 1));
}

void MainWindowKeyboard::StopVolumeTimer()
{
    if (volumeStepTimer_) volumeStepTimer_->Stop();
}

} // namespace kv

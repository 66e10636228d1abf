// Start-up of an opened show: devices, status tick, saved settings, theme and language; and its end.
#include "viewmodels/main/MainWindowViewModel.h"

#include "core/util/Console.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/themes/ThemeService.h"

#include <exception>
#include <utility>

namespace kv {

namespace {

// First entry of both device lists, standing for no choice. GetDeviceIndexByName recognises it by
// comparing text, so the lists and that test must share this constant.
const QString kChooseDevice = QStringLiteral("Choose Device...");
constexpr int kSampleRate = 44100;

} // namespace

void MainWindowViewModel::Initialize(const QString& projectPath)
{
    // The settings come first because InitializeAudioDevices reads the stored device names from
    // them.
    settings_.Initialize();
    InitializeAudioDevices();
    InitializeGroups();
    StartTimer();
    LoadApplicationSettings(projectPath);
}

void MainWindowViewModel::InitializeAudioDevices()
{
    // Marks the selections below as made by the program. It is lowered after the catch block, so a
    // std::exception while listing or opening devices does not leave it raised.
    isInitializingDevices_ = true;
    try {
        auto& engine = Engine();
        const std::vector<AudioDeviceInfo> devices = engine.GetDevices();

        broadcastDevices_->clear();
        monitorDevices_->clear();
        broadcastDevices_->append(kChooseDevice);
        monitorDevices_->append(kChooseDevice);
        for (const AudioDeviceInfo& device : devices) {
            // Disabled devices are left out of the lists, so a list position is not an engine
            // index. If devices 0 and 1 are disabled, device 2 stands at position 1, behind the
            // placeholder; that is why indices are always looked up by name in the engine's own
            // list.
            if (!device.IsEnabled) continue;
            const QString name = QString::fromStdString(device.Name);
            broadcastDevices_->append(name);
            monitorDevices_->append(name);
        }

        const std::string storedBroadcast = settings_.GetSetting("SelectedBroadcastDeviceName", "");
        const std::string storedMonitor = settings_.GetSetting("SelectedMonitorDeviceName", "");
        // Gives the index in the full device list, as the engine expects it. The name must match
        // exactly, and of two enabled devices with the same name the first wins.
        auto indexOfName = [&](const std::string& name) {
            for (int i = 0; i < static_cast<int>(devices.size()); ++i)
                if (devices[i].IsEnabled && devices[i].Name == name) return i;
            return -1;
        };

        // The stored name goes first; only when it is empty or no longer among the enabled devices
        // does the search for a default begin.
        int broadcast = storedBroadcast.empty() ? -1 : indexOfName(storedBroadcast);
        if (broadcast < 0) {
            // Opening falls back on a device whose name says "Default", in any letter case.
            for (int i = 0; i < static_cast<int>(devices.size()); ++i) {
                if (devices[i].IsEnabled
                    && QString::fromStdString(devices[i].Name).contains(QLatin1String("Default"), Qt::CaseInsensitive)) {
                    broadcast = i;
                    break;
                }
            }
        }
        // The monitor has no such fallback: without a stored device that is present it stays at
        // -1.
        const int monitor = storedMonitor.empty() ? -1 : indexOfName(storedMonitor);

        // If the chosen pair cannot be opened, a second attempt is made with -1 for both.
        if (!engine.Initialize(broadcast, monitor, kSampleRate, 0)) engine.Initialize(-1, -1, kSampleRate, 0);

        // The list selection is case-sensitive, unlike the device opening above.
        const QString broadcastName = QString::fromStdString(storedBroadcast);
        // Stays null until an entry is picked, which is how the last fallback knows that none was.
        QString selectedBroadcast;
        if (broadcastDevices_->contains(broadcastName)) {
            selectedBroadcast = broadcastName;
        } else {
            for (const QString& entry : broadcastDevices_->toStringList()) {
                if (entry.contains(QLatin1String("Default"), Qt::CaseSensitive)) {
                    selectedBroadcast = entry;
                    break;
                }
            }
            // Position 0 exists even with no devices at all, since the placeholder was appended
            // first.
            if (selectedBroadcast.isNull()) selectedBroadcast = broadcastDevices_->at(0);
        }
        SetSelectedBroadcastDevice(selectedBroadcast);
        const QString monitorName = QString::fromStdString(storedMonitor);
        SetSelectedMonitorDevice(monitorDevices_->contains(monitorName) ? monitorName : monitorDevices_->at(0));
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error initializing devices: ") + e.what());
    }
    isInitializingDevices_ = false;
}

QString MainWindowViewModel::ChooseDeviceText() { return kChooseDevice; }

int MainWindowViewModel::GetDeviceIndexByName(const QString& name) const
{
    if (name.isEmpty() || name == kChooseDevice) return -1;
    const std::string wanted = name.toStdString();
    // Asked anew on each call, so that the index belongs to the engine's present list and not to
    // the one the dropdowns were filled from.
    const std::vector<AudioDeviceInfo> devices = Engine().GetDevices();
    for (int i = 0; i < static_cast<int>(devices.size()); ++i)
        if (devices[i].IsEnabled && devices[i].Name == wanted) return i;
    return -1;
}

void MainWindowViewModel::UpdateAudioDevicesFromDropdowns()
{
    auto& engine = Engine();
    const int broadcast = GetDeviceIndexByName(m_SelectedBroadcastDevice);
    const int monitor = GetDeviceIndexByName(m_SelectedMonitorDevice);
    // With both indices as the engine already has them, nothing is saved and the devices are not
    // reopened, which spares running sound an interruption.
    if (broadcast == engine.BroadcastDeviceIndex() && monitor == engine.MonitorDeviceIndex()) return;

    auto nameOrEmpty = [](const QString& name) { return name.isNull() ? std::string() : name.toStdString(); };
    // The choice is stored before the devices are reopened, so it is kept whatever the outcome.
    // Start-up finds the devices again by the stored names, not by these indices, which can shift
    // when devices come and go.
    settings_.SaveSetting("SelectedBroadcastDeviceIndex", std::to_string(broadcast));
    settings_.SaveSetting("SelectedBroadcastDeviceName", nameOrEmpty(m_SelectedBroadcastDevice));
    settings_.SaveSetting("SelectedMonitorDeviceIndex", std::to_string(monitor));
    settings_.SaveSetting("SelectedMonitorDeviceName", nameOrEmpty(m_SelectedMonitorDevice));
    engine.Initialize(broadcast, monitor, kSampleRate, 0);
}

void MainWindowViewModel::ShowOpenedDevices(const QString& broadcastName, const QString& monitorName)
{
    // The previous flag is put back rather than simply cleared, so a call made during device
    // initialization leaves it raised. A null monitorName leaves the monitor selection as it is.
    const bool wasInitializing = std::exchange(isInitializingDevices_, true);
    SetSelectedBroadcastDevice(broadcastName);
    if (!monitorName.isNull()) SetSelectedMonitorDevice(monitorName);
    isInitializingDevices_ = wasInitializing;
}

void MainWindowViewModel::SetThemeResources(const QString& themeName)
{
    IThemeApplication* application = services_.Themes;
    if (!application) return;
    // The theme is applied first, because the cells told to recompute below must find the new
    // colours.
    ThemeService::Apply(themeName, application, look_.get());
    // Every cell recomputes its theme-dependent colours.
    for (SoundButtonViewModel* button : superButtons_->toList()) button->RaiseColorPropertiesChanged();
    for (GroupItem* group : groups_->toList())
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            for (SoundButtonViewModel* button : *buttons) button->RaiseColorPropertiesChanged();
}

void MainWindowViewModel::SwitchLanguage(const QString& languageCode)
{
    if (languageCode.isEmpty()) return;
    const std::string code = languageCode.toStdString();
    // The language must change before the first Text call below, or the captions would be fetched
    // in the old one.
    loc_.SetCurrentLanguage(code);
    settings_.SaveSetting("Language", code);

    // While something plays, this text belongs to the running sound and is left alone.
    if (!IsAnyAudioPlaying()) SetNowPlayingText(Text("label_now_playing_none"));

    // The mode items are rebuilt with captions in the new language, and only once the list holds
    // its three entries. The order of modes and keys must match, because one index serves both
    // arrays.
    if (playbackModes_->size() == 3) {
        const bool hadSelection = m_SelectedPlaybackMode != nullptr;
        // The mode is noted by value before the items are replaced, so that the selection can be
        // found again among the new ones.
        const PlaybackMode selectedMode = hadSelection ? m_SelectedPlaybackMode->Mode() : PlaybackMode::SpeakersOnly;
        const PlaybackMode modes[3] = {PlaybackMode::SpeakersOnly, PlaybackMode::HeadphonesOnly, PlaybackMode::Both};
        const char* keys[3] = {"mode_speakers_only", "mode_headphones_only", "mode_both"};
        PlaybackModeItem* replacement = nullptr;
        for (int i = 0; i < 3; ++i) {
            PlaybackModeItem* old = playbackModes_->at(i);
            auto* item = new PlaybackModeItem(modes[i], Text(keys[i]), this);
            playbackModes_->replace(i, item);
            // Deletion waits for the event loop, so the selected old item is still valid until the
            // selection moves to its replacement below.
            old->deleteLater();
            if (hadSelection && modes[i] == selectedMode) replacement = item;
        }
        if (replacement) SetSelectedPlaybackMode(replacement);
    }

    UpdateStopwatchCaptions();
    // Sent last, so that listeners find the new texts in place.
    emit languageChanged();
}

void MainWindowViewModel::OnWindowStateChanged(int windowState)
{
    look_->OnWindowStateChanged(windowState);
}

void MainWindowViewModel::Shutdown()
{
    // A second call does nothing. The flag is raised before the work, so a call arriving during
    // the shutdown returns as well.
    if (shutDown_) return;
    shutDown_ = true;
    // A save under way completes before the show goes; late results of its work are dropped.
    document_->Close();

    // No further link message may reach a show that is closing; the id is zeroed because it no
    // longer names a subscription.
    link_.UnsubscribeMessageReceived(linkSubscription_);
    linkSubscription_ = 0;

    if (dispatcherTimer_) dispatcherTimer_->Stop();
    status_->Shutdown();
    player_->Shutdown();
    for (const auto& timedStart : timedStartTimers_) timedStart->Stop();

    // Nothing of a closed show may go on sounding.
    auto stop = [this](SoundButtonViewModel* button) {
        // A button may hold a main stream, a monitor stream or both, and either one is reason
        // enough to free. The playing state is tested separately, as it can be set without a
        // handle.
        if (button->AudioHandle() != 0 || button->MonitorAudioHandle() != 0) StopAndFreeStreams(button);
        if (button->IsPlaying()) {
            button->SetIsPlaying(false);
            button->SetPlayProgress(0);
        }
    };
    for (GroupItem* group : groups_->toList())
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            for (SoundButtonViewModel* button : *buttons) stop(button);
    // The super buttons belong to no group page, so they need a pass of their own.
    for (SoundButtonViewModel* button : superButtons_->toList()) stop(button);
}

} // namespace kv

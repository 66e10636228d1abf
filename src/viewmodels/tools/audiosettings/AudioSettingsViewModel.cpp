/*
 * Loads the engine's enabled output devices and loudness values into bindable properties, and on
 * saving writes them to the settings and reopens the engine. LoadDevices runs from the constructor
 * and picks the initial selections; SaveSettings then works from whatever the properties hold. A
 * device is identified throughout by its position in the engine's own list, which is the number
 * the settings store and Initialize receives. Exceptions of the standard kind end in a console
 * line in both methods, so they do not reach the window.
 */
#include "viewmodels/tools/audiosettings/AudioSettingsViewModel.h"

#include "core/util/Console.h"
#include "core/util/NumberText.h"
#include "viewmodels/main/MainWindowViewModel.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/seams/SettingNumbers.h"
#include "viewmodels/seams/SettingsStore.h"


#include <exception>
#include <optional>

namespace kv {

namespace {

// Used for the new devices and for going back to the previous ones, so both open at the same rate.
constexpr int kSampleRate = 44100;

} // namespace

AudioSettingsViewModel::AudioSettingsViewModel(const UiServices& services, DevicesOpened devicesOpened, QObject* parent)
    : ViewModelBase(parent),
      services_(services),
      settings_(*services.Settings),
      devicesOpened_(std::move(devicesOpened)),
      devices_(new ObjectList<AudioDeviceItem>(this))
{
    // Needs devices_, which the initialiser list has created by now.
    LoadDevices();
}

LocalizationService& AudioSettingsViewModel::Loc() const { return *services_.Localization; }

QString AudioSettingsViewModel::NoDeviceText() { return MainWindowViewModel::ChooseDeviceText(); }

QString AudioSettingsViewModel::TargetLoudnessText() const
{
    return CultureNumberText(TargetLoudnessLUFS(), u"{0:0.0} LUFS", services_.Culture->Locale());
}

void AudioSettingsViewModel::LoadDevices()
{
    // If the engine or the settings throw midway, the values set up to that point stay and
    // construction still completes.
    try {
        auto& engine = *services_.Engine;
        SetLoudnessNormalizationEnabled(engine.LoudnessNormalizationEnabled());
        SetTargetLoudnessLUFS(engine.TargetLoudnessLUFS());

        const std::vector<AudioDeviceInfo> devices = engine.GetDevices();
        for (int i = 0; i < static_cast<int>(devices.size()); ++i) {
            if (!devices[i].IsEnabled) continue;
            auto* item = new AudioDeviceItem(this);
            // The position in the full list is kept, not the row shown: with device 1 of 0 to 2
            // disabled, the two items carry 0 and 2.
            item->SetIndex(i);
            item->SetName(QString::fromStdString(devices[i].Name));
            item->SetIsEnabled(true);
            devices_->append(item);
        }

        // Finds the item for a saved index. A missing or unreadable setting, or a device that is
        // no longer listed as enabled, gives null, and the caller falls back.
        auto byIndex = [&](const char* key) -> AudioDeviceItem* {
            const std::optional<int> index = ParseSettingInt(settings_.GetSetting(key, ""));
            if (!index) return nullptr;
            for (AudioDeviceItem* item : devices_->toList())
                if (item->Index() == *index) return item;
            return nullptr;
        };

        AudioDeviceItem* broadcast = byIndex("SelectedBroadcastDeviceIndex");
        // Without a usable saved choice, the first device with "default" in its name is taken, in
        // upper or lower case, and failing that the first in the list.
        if (!broadcast) {
            for (AudioDeviceItem* item : devices_->toList()) {
                if (item->Name().contains(QLatin1String("default"), Qt::CaseInsensitive)) {
                    broadcast = item;
                    break;
                }
            }
        }
        if (!broadcast) broadcast = devices_->first();
        SetSelectedBroadcastDevice(broadcast);

        // Until a monitor device is saved, the list shows the one the engine has open, or none
        // (as the main window's footer does): a device the engine does not use would be shown as
        // the one cues go to.
        AudioDeviceItem* monitor = byIndex("SelectedMonitorDeviceIndex");
        if (!monitor) {
            for (AudioDeviceItem* item : devices_->toList())
                if (item->Index() == engine.MonitorDeviceIndex()) monitor = item;
        }
        SetSelectedMonitorDevice(monitor);
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error loading audio devices: ") + e.what());
    }
}

bool AudioSettingsViewModel::SaveSettings()
{
    try {
        AudioDeviceItem* broadcast = m_SelectedBroadcastDevice;
        AudioDeviceItem* monitor = m_SelectedMonitorDevice;
        // The broadcast device is required, and this check comes before any write, so a refusal
        // leaves settings and engine untouched. A missing monitor is accepted.
        if (!broadcast) return false;

        auto& engine = *services_.Engine;
        // Loudness is stored and applied before the devices are tried, so it stays in force even
        // when the open below fails and the method returns false.
        settings_.SaveSetting("LoudnessNormalizationEnabled", m_LoudnessNormalizationEnabled ? "true" : "false");
        settings_.SaveSetting("TargetLoudnessLUFS", FormatFixed(m_TargetLoudnessLUFS, 1));
        engine.SetLoudnessNormalizationEnabled(m_LoudnessNormalizationEnabled);
        engine.SetTargetLoudnessLUFS(m_TargetLoudnessLUFS);
        // The gain keeps its value; it is handed back to the engine once both loudness values are
        // set.
        engine.UpdateOutputGain(engine.OutputGain());

        // Reopening frees every stream; when the new choice does not open, the devices that
        // worked before are opened again and the stored choice is left as it was.
        const int previousBroadcast = engine.BroadcastDeviceIndex();
        const int previousMonitor = engine.MonitorDeviceIndex();
        // -1 stands for no monitor device.
        if (!engine.Initialize(broadcast->Index(), monitor ? monitor->Index() : -1, kSampleRate, 0)) {
            WriteConsoleLine("Error saving audio settings: the output device " + broadcast->Name().toStdString()
                             + " could not be opened");
            engine.Initialize(previousBroadcast, previousMonitor, kSampleRate, 0);
            return false;
        }

        // The device choice is written only after a successful open, so the settings do not come
        // to name a device that failed here.
        settings_.SaveSetting("SelectedBroadcastDeviceIndex", std::to_string(broadcast->Index()));
        settings_.SaveSetting("SelectedBroadcastDeviceName", broadcast->Name().toStdString());
        // With no monitor chosen, the monitor entries saved earlier are left as they are.
        if (monitor) {
            settings_.SaveSetting("SelectedMonitorDeviceIndex", std::to_string(monitor->Index()));
            settings_.SaveSetting("SelectedMonitorDeviceName", monitor->Name().toStdString());
        }
        // The main window's lists show the new devices; they are open already.
        if (devicesOpened_) devicesOpened_(broadcast->Name(), monitor ? monitor->Name() : QString());
        return true;
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error saving audio settings: ") + e.what());
        return false;
    }
}

} // namespace kv

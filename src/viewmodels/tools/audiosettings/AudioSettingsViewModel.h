#pragma once
// View model of the audio settings window: the output devices for the broadcast and monitor roles,
// and loudness normalisation. Nothing is applied until SaveSettings.
#include "core/localisation/LocalizationService.h"
#include "viewmodels/mvvm/ObjectListModel.h"
#include "viewmodels/mvvm/PropertyMacros.h"
#include "viewmodels/mvvm/ViewModelBase.h"
#include "viewmodels/seams/UiServices.h"

#include <QString>

#include <functional>

namespace kv {

class ISettingsStore;

// One enabled output device.
class AudioDeviceItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Index READ Index WRITE SetIndex NOTIFY changed)
    Q_PROPERTY(QString Name READ Name WRITE SetName NOTIFY changed)
    Q_PROPERTY(bool IsEnabled READ IsEnabled WRITE SetIsEnabled NOTIFY changed)
public:
    explicit AudioDeviceItem(QObject* parent = nullptr) : QObject(parent) {}

    int Index() const { return index_; }
    void SetIndex(int value) { Set(index_, value); }
    QString Name() const { return name_; }
    void SetName(const QString& value) { Set(name_, value); }
    bool IsEnabled() const { return isEnabled_; }
    void SetIsEnabled(bool value) { Set(isEnabled_, value); }

    Q_INVOKABLE QString ToString() const { return name_; }

signals:
    // Only for bindings; the item announces no change of its own otherwise.
    void changed();

private:
    template <class T>
    void Set(T& field, const T& value)
    {
        if (field == value) return;
        field = value;
        emit changed();
    }

    int index_ = 0;
    QString name_;
    bool isEnabled_ = false;
};

class AudioSettingsViewModel : public ViewModelBase {
    Q_OBJECT
    Q_PROPERTY(kv::ObjectListModel* Devices READ DevicesModel CONSTANT)
    KV_SIMPLE_PROPERTY(kv::AudioDeviceItem*, SelectedBroadcastDevice, selectedBroadcastDeviceChanged, nullptr);
    KV_SIMPLE_PROPERTY(kv::AudioDeviceItem*, SelectedMonitorDevice, selectedMonitorDeviceChanged, nullptr);
    KV_SIMPLE_PROPERTY(bool, LoudnessNormalizationEnabled, loudnessNormalizationEnabledChanged, false);
    KV_SIMPLE_PROPERTY(float, TargetLoudnessLUFS, targetLoudnessLUFSChanged, -16.0f);
    // The target as the window shows it, "-16.0 LUFS", in the UI culture.
    Q_PROPERTY(QString TargetLoudnessText READ TargetLoudnessText NOTIFY targetLoudnessLUFSChanged)

public:
    // Told the names of the devices a save opened, so that the main window's lists show them.
    using DevicesOpened = std::function<void(const QString& broadcast, const QString& monitor)>;

    // Reads the device list and the saved choices once.
    AudioSettingsViewModel(const UiServices& services, DevicesOpened devicesOpened, QObject* parent = nullptr);

    LocalizationService& Loc() const;
    // Shown by a device list with nothing chosen, as in the main window's footer.
    Q_PROPERTY(QString NoDeviceText READ NoDeviceText CONSTANT)
    static QString NoDeviceText();
    ObjectList<AudioDeviceItem>& Devices() const { return *devices_; }
    ObjectListModel* DevicesModel() const { return devices_; }

    QString TargetLoudnessText() const;

    void LoadDevices();
    // Stores and applies the choices; true when the chosen broadcast device opened. When it does
    // not open, the devices that were open before are opened again and the stored choice stays.
    Q_INVOKABLE bool SaveSettings();

private:
    UiServices services_;
    ISettingsStore& settings_;
    DevicesOpened devicesOpened_;
    ObjectList<AudioDeviceItem>* devices_;
};

} // namespace kv

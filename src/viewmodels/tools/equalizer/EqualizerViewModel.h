#pragma once
// View model of the master equaliser window. Every curve, filter and flag is read from and written
// to the audio engine, so the engine stays the one source of truth and each change is heard at
// once; only the two compare slots, the selected mode and preset keys and the curve being edited
// live here. UI thread only.
#include "core/localisation/LocalizationService.h"
#include "viewmodels/ViewModelBase.h"
#include "viewmodels/seams/UiServices.h"

#include <QString>
#include <QStringList>

#include <array>

namespace kv {

class ISettingsStore;

// One gain, centre or Q property of the edited curve, read and written through the engine.
#define KV_EQ_CURVE_PROPERTY(Name, Notify, Kind, Index)                                           \
    Q_PROPERTY(float Name READ Name WRITE Set##Name NOTIFY Notify)                                \
public:                                                                                           \
    float Name() const { return CurveValue(Kind, Index); }                                        \
    void Set##Name(float value) { SetCurveValue(Kind, Index, value); }                            \
    Q_SIGNAL void Notify();                                                                       \
                                                                                                  \
private:

class EqualizerViewModel : public ViewModelBase {
    Q_OBJECT

public:
    enum class Curve { Band10, Band15, PeqGain, PeqFreq, PeqQ };

private:
    KV_EQ_CURVE_PROPERTY(Band0, band0Changed, Curve::Band10, 0)
    KV_EQ_CURVE_PROPERTY(Band1, band1Changed, Curve::Band10, 1)
    KV_EQ_CURVE_PROPERTY(Band2, band2Changed, Curve::Band10, 2)
    KV_EQ_CURVE_PROPERTY(Band3, band3Changed, Curve::Band10, 3)
    KV_EQ_CURVE_PROPERTY(Band4, band4Changed, Curve::Band10, 4)
    KV_EQ_CURVE_PROPERTY(Band5, band5Changed, Curve::Band10, 5)
    KV_EQ_CURVE_PROPERTY(Band6, band6Changed, Curve::Band10, 6)
    KV_EQ_CURVE_PROPERTY(Band7, band7Changed, Curve::Band10, 7)
    KV_EQ_CURVE_PROPERTY(Band8, band8Changed, Curve::Band10, 8)
    KV_EQ_CURVE_PROPERTY(Band9, band9Changed, Curve::Band10, 9)
    KV_EQ_CURVE_PROPERTY(Band15_0, band15_0Changed, Curve::Band15, 0)
    KV_EQ_CURVE_PROPERTY(Band15_1, band15_1Changed, Curve::Band15, 1)
    KV_EQ_CURVE_PROPERTY(Band15_2, band15_2Changed, Curve::Band15, 2)
    KV_EQ_CURVE_PROPERTY(Band15_3, band15_3Changed, Curve::Band15, 3)
    KV_EQ_CURVE_PROPERTY(Band15_4, band15_4Changed, Curve::Band15, 4)
    KV_EQ_CURVE_PROPERTY(Band15_5, band15_5Changed, Curve::Band15, 5)
    KV_EQ_CURVE_PROPERTY(Band15_6, band15_6Changed, Curve::Band15, 6)
    KV_EQ_CURVE_PROPERTY(Band15_7, band15_7Changed, Curve::Band15, 7)
    KV_EQ_CURVE_PROPERTY(Band15_8, band15_8Changed, Curve::Band15, 8)
    KV_EQ_CURVE_PROPERTY(Band15_9, band15_9Changed, Curve::Band15, 9)
    KV_EQ_CURVE_PROPERTY(Band15_10, band15_10Changed, Curve::Band15, 10)
    KV_EQ_CURVE_PROPERTY(Band15_11, band15_11Changed, Curve::Band15, 11)
    KV_EQ_CURVE_PROPERTY(Band15_12, band15_12Changed, Curve::Band15, 12)
    KV_EQ_CURVE_PROPERTY(Band15_13, band15_13Changed, Curve::Band15, 13)
    KV_EQ_CURVE_PROPERTY(Band15_14, band15_14Changed, Curve::Band15, 14)
    KV_EQ_CURVE_PROPERTY(PeqGain0, peqGain0Changed, Curve::PeqGain, 0)
    KV_EQ_CURVE_PROPERTY(PeqGain1, peqGain1Changed, Curve::PeqGain, 1)
    KV_EQ_CURVE_PROPERTY(PeqGain2, peqGain2Changed, Curve::PeqGain, 2)
    KV_EQ_CURVE_PROPERTY(PeqGain3, peqGain3Changed, Curve::PeqGain, 3)
    KV_EQ_CURVE_PROPERTY(PeqGain4, peqGain4Changed, Curve::PeqGain, 4)
    KV_EQ_CURVE_PROPERTY(PeqFreq0, peqFreq0Changed, Curve::PeqFreq, 0)
    KV_EQ_CURVE_PROPERTY(PeqFreq1, peqFreq1Changed, Curve::PeqFreq, 1)
    KV_EQ_CURVE_PROPERTY(PeqFreq2, peqFreq2Changed, Curve::PeqFreq, 2)
    KV_EQ_CURVE_PROPERTY(PeqFreq3, peqFreq3Changed, Curve::PeqFreq, 3)
    KV_EQ_CURVE_PROPERTY(PeqFreq4, peqFreq4Changed, Curve::PeqFreq, 4)
    KV_EQ_CURVE_PROPERTY(PeqQ0, peqQ0Changed, Curve::PeqQ, 0)
    KV_EQ_CURVE_PROPERTY(PeqQ1, peqQ1Changed, Curve::PeqQ, 1)
    KV_EQ_CURVE_PROPERTY(PeqQ2, peqQ2Changed, Curve::PeqQ, 2)
    KV_EQ_CURVE_PROPERTY(PeqQ3, peqQ3Changed, Curve::PeqQ, 3)
    KV_EQ_CURVE_PROPERTY(PeqQ4, peqQ4Changed, Curve::PeqQ, 4)

    Q_PROPERTY(bool IsHpfActive READ IsHpfActive WRITE SetIsHpfActive NOTIFY isHpfActiveChanged)
    Q_PROPERTY(float HpfFreqValue READ HpfFreqValue WRITE SetHpfFreqValue NOTIFY hpfFreqValueChanged)
    Q_PROPERTY(bool IsLpfActive READ IsLpfActive WRITE SetIsLpfActive NOTIFY isLpfActiveChanged)
    Q_PROPERTY(float LpfFreqValue READ LpfFreqValue WRITE SetLpfFreqValue NOTIFY lpfFreqValueChanged)
    Q_PROPERTY(QStringList EqModes READ EqModes CONSTANT)
    Q_PROPERTY(QString SelectedEqMode READ SelectedEqMode WRITE SetSelectedEqMode NOTIFY selectedEqModeChanged)
    Q_PROPERTY(QString WindowTitle READ WindowTitle NOTIFY windowTitleChanged)
    Q_PROPERTY(bool Is10BandMode READ Is10BandMode NOTIFY is10BandModeChanged)
    Q_PROPERTY(bool Is15BandMode READ Is15BandMode NOTIFY is15BandModeChanged)
    Q_PROPERTY(bool IsPeqMode READ IsPeqMode NOTIFY isPeqModeChanged)
    Q_PROPERTY(QStringList PresetNames READ PresetNames CONSTANT)
    Q_PROPERTY(QString SelectedPreset READ SelectedPreset WRITE SetSelectedPreset NOTIFY selectedPresetChanged)
    Q_PROPERTY(bool IsSlotAActive READ IsSlotAActive NOTIFY isSlotAActiveChanged)
    Q_PROPERTY(bool IsSlotBActive READ IsSlotBActive NOTIFY isSlotBActiveChanged)
    Q_PROPERTY(bool IsBypassed READ IsBypassed WRITE SetIsBypassed NOTIFY isBypassedChanged)
    Q_PROPERTY(bool IsMonitorEditMode READ IsMonitorEditMode WRITE SetIsMonitorEditMode NOTIFY isMonitorEditModeChanged)
    Q_PROPERTY(bool IsBroadcastEditMode READ IsBroadcastEditMode WRITE SetIsBroadcastEditMode NOTIFY isBroadcastEditModeChanged)
    Q_PROPERTY(bool IsChannelLocked READ IsChannelLocked WRITE SetIsChannelLocked NOTIFY isChannelLockedChanged)
    Q_PROPERTY(bool IsLinkActive READ IsLinkActive WRITE SetIsLinkActive NOTIFY isLinkActiveChanged)
    Q_PROPERTY(bool ShowTargetSelector READ ShowTargetSelector NOTIFY showTargetSelectorChanged)
    Q_PROPERTY(float OutputGain READ OutputGain WRITE SetOutputGain NOTIFY outputGainChanged)

public:
    explicit EqualizerViewModel(const UiServices& services, QObject* parent = nullptr);
    // Drops the language subscription and waits out this view model's queued settings writes.
    ~EqualizerViewModel() override;

    LocalizationService& Loc() const { return *services_.Localization; }

    static const std::array<double, 10>& BandCentres();
    static const std::array<double, 15>& Band15Centres();
    static const std::array<float, 5>& DefaultPeqCentres();
    // The preset's ten gains; ten zeros for a key that is no preset.
    static std::array<float, 10> PresetGains(const QString& key);
    // Gain at a frequency on the ten-band curve, linear in log frequency between the centres.
    static float InterpolateGain(const std::array<float, 10>& gains, double frequencyHz);

    bool IsHpfActive() const;
    void SetIsHpfActive(bool value);
    float HpfFreqValue() const;
    void SetHpfFreqValue(float value);
    bool IsLpfActive() const;
    void SetIsLpfActive(bool value);
    float LpfFreqValue() const;
    void SetLpfFreqValue(float value);

    QStringList EqModes() const { return eqModes_; }
    QString SelectedEqMode() const { return selectedEqMode_; }
    void SetSelectedEqMode(const QString& value);
    QString WindowTitle() const;
    bool Is10BandMode() const;
    bool Is15BandMode() const;
    bool IsPeqMode() const;

    QStringList PresetNames() const { return presetNames_; }
    QString SelectedPreset() const { return selectedPreset_; }
    void SetSelectedPreset(const QString& value);
    bool IsSlotAActive() const { return activeSlot_ == QLatin1String("A"); }
    bool IsSlotBActive() const { return activeSlot_ == QLatin1String("B"); }

    bool IsBypassed() const;
    void SetIsBypassed(bool value);
    bool IsMonitorEditMode() const { return isMonitorEditMode_; }
    void SetIsMonitorEditMode(bool value);
    bool IsBroadcastEditMode() const { return !isMonitorEditMode_; }
    void SetIsBroadcastEditMode(bool value) { SetIsMonitorEditMode(!value); }
    bool IsChannelLocked() const;
    void SetIsChannelLocked(bool value);
    bool IsLinkActive() const;
    void SetIsLinkActive(bool value);
    bool ShowTargetSelector() const { return !IsLinkActive(); }
    float OutputGain() const;
    void SetOutputGain(float value);

    float CurveValue(Curve kind, int index) const;
    void SetCurveValue(Curve kind, int index, float value);

    Q_INVOKABLE void SwitchToSlot(const QString& slot);
    Q_INVOKABLE void ApplyPreset(const QString& key);
    Q_INVOKABLE void Reset();
    // Queues "EqGain_<band>" with the gain's invariant round-trip text.
    void SaveGain(int band, float gain);
    void RefreshAllEqProperties();

    // A node box's typed text in the UI culture: the number when it lies within the inclusive
    // bounds, else NaN (the box then shows the bound value again).
    Q_INVOKABLE double ParseNumberBox(const QString& text, double minimum, double maximum) const;

signals:
    void isHpfActiveChanged();
    void hpfFreqValueChanged();
    void isLpfActiveChanged();
    void lpfFreqValueChanged();
    void selectedEqModeChanged();
    void windowTitleChanged();
    void is10BandModeChanged();
    void is15BandModeChanged();
    void isPeqModeChanged();
    void selectedPresetChanged();
    void isSlotAActiveChanged();
    void isSlotBActiveChanged();
    void isBypassedChanged();
    void isMonitorEditModeChanged();
    void isBroadcastEditModeChanged();
    void isChannelLockedChanged();
    void isLinkActiveChanged();
    void showTargetSelectorChanged();
    void outputGainChanged();

private:
    std::array<float, 10> EditedTenBand() const;
    // The preset box names the preset the edited curve holds, or none: a name that no longer
    // matches the curve (another slot, a curve loaded on opening) would be a false promise.
    void ShowPresetOfCurve();
    // The ten broadcast gains go to the settings (link just copied the monitor curve onto them).
    void SaveBroadcastCurve();
    void Raise(const char* name) { RaisePropertyChanged({name}); }

    IAudioEngineFacade& Engine() const { return *services_.Engine; }

    UiServices services_;
    ISettingsStore& settings_;
    std::array<float, 10> slotA_{};
    std::array<float, 10> slotB_{};
    QString activeSlot_;
    QStringList eqModes_;
    QString selectedEqMode_;
    QStringList presetNames_;
    QString selectedPreset_;
    bool isMonitorEditMode_ = false;
    int languageSubscription_ = 0;
    bool queuedWrites_ = false;
};

#undef KV_EQ_CURVE_PROPERTY

} // namespace kv

#pragma once
// The cue editor of one sound button: a copy of the cue's editable settings (title, marks, fades,
// its own equaliser and effects), the waveform geometry on a 560 x 120 area, the digit read-outs,
// and a preview of the edited cue on the monitor output with a level meter. Nothing reaches the
// button before Save; every other way out leaves it as it was.
//
// UI thread only. The file's length is measured before the editor is made (AudioEditorLoader);
// the waveform text arrives later (SetWaveformPathData). The preview's end-of-window sync fires on
// a library thread and only posts to the UI thread; a post meant for an earlier preview stream,
// or arriving after the editor is gone, does nothing.
#include "viewmodels/PropertyMacros.h"
#include "viewmodels/RelayCommand.h"
#include "viewmodels/ViewModelBase.h"
#include "viewmodels/seams/Runtime.h"
#include "viewmodels/seams/UiServices.h"

#include <QPointer>
#include <QString>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

class IAudioEngineFacade;
class SoundButtonViewModel;

// Element of the equaliser gains: float property with a setter that never compares.
#define KV_EDITOR_EQ_GAIN(Name, Notify, Band)                                                     \
    Q_PROPERTY(float Name READ Name WRITE Set##Name NOTIFY Notify)                                \
public:                                                                                           \
    float Name() const { return eqGains_[Band]; }                                                 \
    void Set##Name(float value) { SetEqGain(Band, value); }                                       \
    Q_SIGNAL void Notify();                                                                       \
                                                                                                  \
private:

class AudioEditorViewModel : public ViewModelBase {
    Q_OBJECT
    KV_PROPERTY(QString, Title, titleChanged, );
    KV_SIMPLE_PROPERTY(QString, FilePath, filePathChanged, );
    KV_SIMPLE_PROPERTY(double, Duration, durationChanged, 0.0);
    KV_PROPERTY(double, CueStart, cueStartChanged, 0.0);
    KV_PROPERTY(double, CueEnd, cueEndChanged, 0.0);
    KV_PROPERTY(bool, CustomTrim, customTrimChanged, false);
    KV_PROPERTY(double, FadeIn, fadeInChanged, 0.0);
    KV_PROPERTY(double, FadeOut, fadeOutChanged, 0.0);
    KV_SIMPLE_PROPERTY(QString, WaveformPathData, waveformPathDataChanged, );
    KV_PROPERTY(bool, EqEnabled, eqEnabledChanged, false);
    KV_PROPERTY(bool, ReverbEnabled, reverbEnabledChanged, false);
    KV_PROPERTY(float, ReverbValue, reverbValueChanged, 0.0f);
    KV_PROPERTY(bool, TempoEnabled, tempoEnabledChanged, false);
    KV_PROPERTY(float, TempoValue, tempoValueChanged, 0.0f);
    KV_PROPERTY(bool, PitchEnabled, pitchEnabledChanged, false);
    KV_PROPERTY(float, PitchValue, pitchValueChanged, 0.0f);
    KV_PROPERTY(bool, VolumeEnabled, volumeEnabledChanged, true);
    KV_PROPERTY(float, VolumeValue, volumeValueChanged, 1.0f);
    KV_SIMPLE_PROPERTY(bool, DuckEnabled, duckEnabledChanged, false);
    KV_SIMPLE_PROPERTY(float, DuckValue, duckValueChanged, 0.0f);

    // Preview and meter.
    KV_SIMPLE_PROPERTY(bool, IsPreviewPlaying, isPreviewPlayingChanged, false);
    KV_SIMPLE_PROPERTY(double, PreviewProgress, previewProgressChanged, 0.0);
    KV_PROPERTY(double, CurrentPosition, currentPositionChanged, 0.0);
    KV_SIMPLE_PROPERTY(double, LeftLevel, leftLevelChanged, 0.0);
    KV_SIMPLE_PROPERTY(double, RightLevel, rightLevelChanged, 0.0);
    KV_SIMPLE_PROPERTY(QString, LeftDbText, leftDbTextChanged, QStringLiteral("-\u221E"));
    KV_SIMPLE_PROPERTY(QString, RightDbText, rightDbTextChanged, QStringLiteral("-\u221E"));
    KV_SIMPLE_PROPERTY(QString, LeftDbColor, leftDbColorChanged, QStringLiteral("#10B981"));
    KV_SIMPLE_PROPERTY(QString, RightDbColor, rightDbColorChanged, QStringLiteral("#10B981"));

    KV_EDITOR_EQ_GAIN(EqGain31Hz, eqGain31HzChanged, 0)
    KV_EDITOR_EQ_GAIN(EqGain62Hz, eqGain62HzChanged, 1)
    KV_EDITOR_EQ_GAIN(EqGain125Hz, eqGain125HzChanged, 2)
    KV_EDITOR_EQ_GAIN(EqGain250Hz, eqGain250HzChanged, 3)
    KV_EDITOR_EQ_GAIN(EqGain500Hz, eqGain500HzChanged, 4)
    KV_EDITOR_EQ_GAIN(EqGain1kHz, eqGain1kHzChanged, 5)
    KV_EDITOR_EQ_GAIN(EqGain2kHz, eqGain2kHzChanged, 6)
    KV_EDITOR_EQ_GAIN(EqGain4kHz, eqGain4kHzChanged, 7)
    KV_EDITOR_EQ_GAIN(EqGain8kHz, eqGain8kHzChanged, 8)
    KV_EDITOR_EQ_GAIN(EqGain16kHz, eqGain16kHzChanged, 9)

    // Pixel geometry on the 560-pixel scale; the handle positions are the left offsets of the
    // handles (the left of a margin whose other sides are 0).
    KV_DERIVED_PROPERTY(QString, FileDisplayName, fileDisplayNameChanged)
    KV_DERIVED_PROPERTY(double, MarkInLeftMargin, markInLeftMarginChanged)
    KV_DERIVED_PROPERTY(double, MarkOutLeftMargin, markOutLeftMarginChanged)
    KV_DERIVED_PROPERTY(double, PlayProgressLeftMargin, playProgressLeftMarginChanged)
    KV_DERIVED_PROPERTY(double, UnselectedLeftWidth, unselectedLeftWidthChanged)
    KV_DERIVED_PROPERTY(double, UnselectedRightWidth, unselectedRightWidthChanged)
    KV_DERIVED_PROPERTY(double, FadeInHandleLeftMargin, fadeInHandleLeftMarginChanged)
    KV_DERIVED_PROPERTY(double, FadeOutHandleLeftMargin, fadeOutHandleLeftMarginChanged)
    KV_DERIVED_PROPERTY(QString, FadeEnvelopePathData, fadeEnvelopePathDataChanged)
    KV_DERIVED_PROPERTY(QString, FadeEnvelopeFillData, fadeEnvelopeFillDataChanged)
    KV_DERIVED_PROPERTY(bool, ShowThousandsDigit, showThousandsDigitChanged)
    KV_DERIVED_PROPERTY(bool, ShowHundredsDigit, showHundredsDigitChanged)
    KV_DERIVED_PROPERTY(QString, MarkInDigitThousands, markInDigitThousandsChanged)
    KV_DERIVED_PROPERTY(QString, MarkInDigitHundreds, markInDigitHundredsChanged)
    KV_DERIVED_PROPERTY(QString, MarkInDigitTens, markInDigitTensChanged)
    KV_DERIVED_PROPERTY(QString, MarkInDigitUnits, markInDigitUnitsChanged)
    KV_DERIVED_PROPERTY(QString, MarkInDigitTenths, markInDigitTenthsChanged)
    KV_DERIVED_PROPERTY(QString, MarkInDigitHundredths, markInDigitHundredthsChanged)
    KV_DERIVED_PROPERTY(QString, MarkOutDigitThousands, markOutDigitThousandsChanged)
    KV_DERIVED_PROPERTY(QString, MarkOutDigitHundreds, markOutDigitHundredsChanged)
    KV_DERIVED_PROPERTY(QString, MarkOutDigitTens, markOutDigitTensChanged)
    KV_DERIVED_PROPERTY(QString, MarkOutDigitUnits, markOutDigitUnitsChanged)
    KV_DERIVED_PROPERTY(QString, MarkOutDigitTenths, markOutDigitTenthsChanged)
    KV_DERIVED_PROPERTY(QString, MarkOutDigitHundredths, markOutDigitHundredthsChanged)
    KV_DERIVED_PROPERTY(QString, ElapsedTimeText, elapsedTimeTextChanged)
    KV_DERIVED_PROPERTY(QString, RemainingTimeText, remainingTimeTextChanged)

    KV_COMMAND(PlayPreviewCommand);
    KV_COMMAND(PlayLoopSelectionCommand);
    KV_COMMAND(PlayLoopStartCommand);
    KV_COMMAND(PlayLoopEndCommand);
    KV_COMMAND(StopPreviewCommand);
    KV_COMMAND(SetMarkInToCurrentCommand);
    KV_COMMAND(SetMarkOutToCurrentCommand);
    KV_COMMAND(AdjustMarkInCommand);
    KV_COMMAND(AdjustMarkOutCommand);
    KV_COMMAND(ResetCueCommand);
    KV_COMMAND(ApplyPresetRockCommand);
    KV_COMMAND(ApplyPresetCountryCommand);
    KV_COMMAND(ApplyPresetJazzCommand);
    KV_COMMAND(ApplyPresetClassicalCommand);
    KV_COMMAND(ApplyPresetBassBoostCommand);
    KV_COMMAND(ApplyPresetMidBoostCommand);
    KV_COMMAND(ApplyPresetTrebleBoostCommand);
    KV_COMMAND(ApplyPresetFlatCommand);

public:
    enum class PreviewMode { Normal = 0, LoopSelection = 1, LoopStart3s = 2, LoopEnd3s = 3 };
    Q_ENUM(PreviewMode)

    using EqGainArray = std::array<float, 10>;

    static constexpr double kWaveformWidth = 560.0;
    static constexpr double kWaveformHeight = 120.0;
    static constexpr int kWaveformPeakCount = 400;
    static constexpr std::chrono::milliseconds kStatusInterval{50};

    // The editor of the button's cue, for a file measured at `duration` seconds (0 when it could
    // not be opened). The waveform starts as the flat line.
    AudioEditorViewModel(SoundButtonViewModel& button, double duration, const UiServices& services,
                         QObject* parent = nullptr);
    ~AudioEditorViewModel() override;

    // The length of the file in seconds as the editor measures it: a stream on the broadcast
    // device, no cue; 0 when no stream can be made, also when the device cannot be selected.
    // Any thread.
    static double MeasureDuration(IAudioEngineFacade& engine, const QString& filePath);
    // The waveform text for WaveformPathData: 400 peaks of the whole file on the 560 x 120 area,
    // the flat centre line when the file gives none. Any thread (it decodes the whole file).
    static QString BuildWaveformPathData(IAudioEngineFacade& engine, const QString& filePath);

    // The edited button; null once it was deleted (a show replaced under the open editor).
    SoundButtonViewModel* Button() const;

    const EqGainArray& EqGains() const { return eqGains_; }
    void SetEqGain(int band, float value);

    Q_INVOKABLE void Save();
    Q_INVOKABLE void NotifyEnvelopeChanges();
    Q_INVOKABLE void UpdateFineTuneDigits();

    Q_INVOKABLE void SetMarkInToCurrent();
    Q_INVOKABLE void SetMarkOutToCurrent();
    Q_INVOKABLE void AdjustMarkIn(const QString& step);
    Q_INVOKABLE void AdjustMarkOut(const QString& step);
    Q_INVOKABLE void ResetCue();

    void ApplyEqPreset(const EqGainArray& gains);
    Q_INVOKABLE void ApplyPresetRock();
    Q_INVOKABLE void ApplyPresetCountry();
    Q_INVOKABLE void ApplyPresetJazz();
    Q_INVOKABLE void ApplyPresetClassical();
    Q_INVOKABLE void ApplyPresetBassBoost();
    Q_INVOKABLE void ApplyPresetMidBoost();
    Q_INVOKABLE void ApplyPresetTrebleBoost();
    Q_INVOKABLE void ApplyPresetFlat();

    // --- preview ---
    Q_INVOKABLE void PlayPreview();
    Q_INVOKABLE void PlayLoopSelection();
    Q_INVOKABLE void PlayLoopStart();
    Q_INVOKABLE void PlayLoopEnd();
    void StartPreview(PreviewMode mode);
    Q_INVOKABLE void StopPreview();
    Q_INVOKABLE void UpdatePreviewPosition(double seconds);
    void UpdatePreviewEq();
    void UpdatePreviewReverb();
    void UpdatePreviewTempoPitch();
    void UpdatePreviewVolume();
    void UpdatePreviewStatus();
    void ResetLevelMeters();

    PreviewMode CurrentPreviewMode() const { return previewMode_; }
    int PreviewHandle() const { return previewHandle_; }
    double LoopStart() const { return loopStart_; }
    double LoopEnd() const { return loopEnd_; }

    // --- pure rules ---
    // Two decimals, an exact half to the even neighbour (the product with 100 is rounded, so
    // 2.51 stays 2.51).
    static double RoundToHundredths(double value);
    // Lower bound wins when the bounds cross.
    static double ClampToRange(double value, double low, double high);
    // The marks never meet: mark in stays this far below mark out whichever way either moves,
    // so a trimmed cue always has something to play.
    static constexpr double kMinimumCueWindow = 0.01;
    // The latest mark in before a mark out, and the earliest mark out after a mark in, on the
    // hundredths the marks are kept in.
    static double LatestMarkIn(double cueEnd);
    static double EarliestMarkOut(double cueStart);
    // A step text read in the invariant culture with every number style (sign, exponent,
    // thousands separators, blanks around); a comma is never a decimal point. Nothing when
    // unreadable.
    static std::optional<double> ParseStepText(const QString& text);
    // Digit of the whole seconds at the place (1, 10, 100, 1000) and of the fraction at the
    // place (10, 100), from the value rounded to whole hundredths.
    static int GetIntDigit(double value, int place);
    static int GetFracDigit(double value, int place);
    static double AmplitudeToDbScale(float amplitude);
    static QString FormatDbText(float amplitude, const QLocale& culture);
    static QString GetDbColor(float amplitude);
    // The loop window of a mode, in file seconds.
    struct Window {
        double Start = 0;
        double End = 0;
    };
    static Window PreviewWindow(PreviewMode mode, double cueStart, double cueEnd, double duration);

    static const EqGainArray kPresetRock;
    static const EqGainArray kPresetCountry;
    static const EqGainArray kPresetJazz;
    static const EqGainArray kPresetClassical;
    static const EqGainArray kPresetBassBoost;
    static const EqGainArray kPresetMidBoost;
    static const EqGainArray kPresetTrebleBoost;
    static const EqGainArray kPresetFlat;

private:
    double Column(double seconds) const;
    double FadeInPoint() const;
    double FadeOutPoint() const;
    QString EnvelopePoints() const;
    void OnPreviewEndSync(int handle);
    void FreePreviewStream();

    UiServices services_;
    IAudioEngineFacade& engine_;
    ViewModelRuntime runtime_;
    QPointer<SoundButtonViewModel> button_;
    EqGainArray eqGains_{};
    std::unique_ptr<ITimer> statusTimer_;

    int previewHandle_ = 0;
    int eqFx_ = 0;
    int reverbFx_ = 0;
    PreviewMode previewMode_ = PreviewMode::Normal;
    double loopStart_ = 0;
    double loopEnd_ = 0;
    // Made on the UI thread; a sync's post holds a weak copy and acts only while it lives and
    // the handle it carries is still the preview's.
    std::shared_ptr<int> syncGuard_;
};

#undef KV_EDITOR_EQ_GAIN

} // namespace kv

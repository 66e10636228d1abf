/*
 * Holds an editable copy of one cue, previews it and writes it back on Save. The constructor fills
 * the members from the model; the setters then announce the properties derived from them and pass
 * effect values to a running preview. StartPreview builds the stream, a timer polls it for
 * position and levels, and a sync at the window's end stops or loops it. A previewHandle_ of 0
 * means that there is no stream: the update methods return on it, so setters may run at any time.
 * Times are in seconds, margins in columns of the waveform's width.
 */
#include "viewmodels/tools/audioeditor/AudioEditorViewModel.h"

#include "core/util/Console.h"
#include "core/util/NumberText.h"
#include "viewmodels/MainWindowViewModel.h"
#include "viewmodels/SoundButtonViewModel.h"
#include "viewmodels/TimeText.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/Culture.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace kv {

namespace {

// Y grows downwards in path data, so the foot of the envelope has the larger number.
constexpr double kEnvelopeBottom = 120.0;
constexpr double kEnvelopeTop = 10.0;
// Seconds that the loop-start and loop-end previews cover at most.
constexpr double kLoopSpan = 3.0;
const QString kMeterGreen = QStringLiteral("#10B981");
const QString kMinusInfinity = QStringLiteral("-\u221E");

// Ranges of the editor's controls. A show file may hold values beyond them; the preview keeps to
// them so that such a value cannot reach the DSP (a wet gain of 40, a +60 dB band).
constexpr float kEqGainMin = -15.0f, kEqGainMax = 15.0f;
constexpr float kTempoMin = -50.0f, kTempoMax = 100.0f;
constexpr float kPitchMin = -12.0f, kPitchMax = 12.0f;

// Applied only on the way to the engine. The member keeps the value as loaded, so Save writes an
// out-of-range value back unchanged.
float ClampControl(float value, float low, float high)
{
    return static_cast<float>(AudioEditorViewModel::ClampToRange(value, low, high));
}

// The value as a whole number of hundredths, halves to even; 0 for what cannot be one.
long long Hundredths(double value)
{
    const double scaled = std::nearbyint(value * 100.0);
    // Converting NaN, an infinity or a number beyond long long would be undefined, so these are
    // caught before the cast; 9.0e18 lies just below the type's limit of about 9.22e18.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.0e18) return 0;
    // The sign is dropped because the digit columns show only 0 to 9.
    return std::llabs(static_cast<long long>(scaled));
}

QString DigitText(int digit) { return QString(QChar(QLatin1Char(static_cast<char>('0' + digit)))); }

QString Fixed1(double value) { return QString::fromStdString(FormatFixed(value, 1)); }

} // namespace

// Presets list one gain for each band from the lowest frequency up, in the order of kNames in
// SetEqGain. Their values lie within kEqGainMin and kEqGainMax, so the preview plays them
// unclamped.
const AudioEditorViewModel::EqGainArray AudioEditorViewModel::kPresetRock{4, 3, -1, -2.5f, -1.5f, 1, 3, 4.5f, 5, 5};
const AudioEditorViewModel::EqGainArray AudioEditorViewModel::kPresetCountry{-1, 0, 1, 2, 2.5f, 2, 1.5f, 1, 0, 0};
const AudioEditorViewModel::EqGainArray AudioEditorViewModel::kPresetJazz{3, 2, 1, 1.5f, -1, -1, 1, 2, 3, 3.5f};
const AudioEditorViewModel::EqGainArray AudioEditorViewModel::kPresetClassical{4, 3, 2, 2, -1, -1.5f, 0, 1.5f, 2.5f, 3};
const AudioEditorViewModel::EqGainArray AudioEditorViewModel::kPresetBassBoost{6, 5.5f, 4, 2, 0, 0, 0, 0, 0, 0};
const AudioEditorViewModel::EqGainArray AudioEditorViewModel::kPresetMidBoost{0, 0, 2, 4, 5, 5, 4, 2, 0, 0};
const AudioEditorViewModel::EqGainArray AudioEditorViewModel::kPresetTrebleBoost{0, 0, 0, 0, 0, 1, 3, 5, 6, 6};
const AudioEditorViewModel::EqGainArray AudioEditorViewModel::kPresetFlat{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Dereferences the engine and the settings, so both must be set in the services. The button is
// only pointed to, not owned, and may go away while the editor is open.
AudioEditorViewModel::AudioEditorViewModel(SoundButtonViewModel& button, double duration, const UiServices& services,
                                           QObject* parent)
    : ViewModelBase(parent), services_(services), engine_(*services.Engine), runtime_(services.Runtime), button_(&button), syncGuard_(std::make_shared<int>(0))
{
    m_PlayPreviewCommand = RelayCommand::Create(this, [this] { PlayPreview(); });
    m_PlayLoopSelectionCommand = RelayCommand::Create(this, [this] { PlayLoopSelection(); });
    m_PlayLoopStartCommand = RelayCommand::Create(this, [this] { PlayLoopStart(); });
    m_PlayLoopEndCommand = RelayCommand::Create(this, [this] { PlayLoopEnd(); });
    m_StopPreviewCommand = RelayCommand::Create(this, [this] { StopPreview(); });
    m_SetMarkInToCurrentCommand = RelayCommand::Create(this, [this] { SetMarkInToCurrent(); });
    m_SetMarkOutToCurrentCommand = RelayCommand::Create(this, [this] { SetMarkOutToCurrent(); });
    m_AdjustMarkInCommand = RelayCommand::CreateWithText(this, [this](const QString& step) { AdjustMarkIn(step); });
    m_AdjustMarkOutCommand = RelayCommand::CreateWithText(this, [this](const QString& step) { AdjustMarkOut(step); });
    m_ResetCueCommand = RelayCommand::Create(this, [this] { ResetCue(); });
    m_ApplyPresetRockCommand = RelayCommand::Create(this, [this] { ApplyPresetRock(); });
    m_ApplyPresetCountryCommand = RelayCommand::Create(this, [this] { ApplyPresetCountry(); });
    m_ApplyPresetJazzCommand = RelayCommand::Create(this, [this] { ApplyPresetJazz(); });
    m_ApplyPresetClassicalCommand = RelayCommand::Create(this, [this] { ApplyPresetClassical(); });
    m_ApplyPresetBassBoostCommand = RelayCommand::Create(this, [this] { ApplyPresetBassBoost(); });
    m_ApplyPresetMidBoostCommand = RelayCommand::Create(this, [this] { ApplyPresetMidBoost(); });
    m_ApplyPresetTrebleBoostCommand = RelayCommand::Create(this, [this] { ApplyPresetTrebleBoost(); });
    m_ApplyPresetFlatCommand = RelayCommand::Create(this, [this] { ApplyPresetFlat(); });

    SetTitle(button.DisplayTitle());
    SetFilePath(button.ResolveAudioPath(QString(), *services.Settings));
    // An unusable length becomes 0, which the rest of the class treats as unknown: Column then
    // divides by 1 and the envelope paths are empty.
    SetDuration(std::isfinite(duration) && duration > 0 ? duration : 0.0);

    const SoundButton& m = button.Model();
    SetCueStart(m.CueStart);
    // A stored end of 0 or less counts as not set and falls to the end of the file, so the
    // duration must be set before this line.
    SetCueEnd(m.CueEnd > 0 ? m.CueEnd : m_Duration);
    SetCustomTrim(m.CustomTrim);
    SetFadeIn(m.FadeIn);
    SetFadeOut(m.FadeOut);
    SetEqEnabled(m.EqEnabled);
    // The shorter of the two lists decides: bands without a stored gain keep their initial value,
    // and surplus stored gains are ignored.
    for (std::size_t i = 0; i < eqGains_.size() && i < m.EqGains.size(); ++i) eqGains_[i] = m.EqGains[i];
    SetReverbEnabled(m.ReverbEnabled);
    SetReverbValue(m.ReverbValue);
    SetTempoEnabled(m.TempoEnabled);
    SetTempoValue(m.TempoValue);
    SetPitchEnabled(m.PitchEnabled);
    SetPitchValue(m.PitchValue);
    SetVolumeEnabled(m.VolumeEnabled);
    SetVolumeValue(m.Volume);
    SetDuckEnabled(m.DuckEnabled);
    SetDuckValue(m.DuckValue);

    // Drawn from an empty list of peaks until AudioEditorLoader delivers the path of the real
    // file.
    SetWaveformPathData(
        QString::fromStdString(engine_.GenerateWaveformPathData({}, kWaveformWidth, kWaveformHeight)));

    // StartPreview starts this timer; StopPreview and the destructor stop it.
    statusTimer_ = runtime_.Timers->CreateTimer(this, [this] { UpdatePreviewStatus(); });
    statusTimer_->SetInterval(kStatusInterval);

    UpdateFineTuneDigits();
    NotifyEnvelopeChanges();
}

SoundButtonViewModel* AudioEditorViewModel::Button() const { return button_.data(); }

// The timer goes first so that no poll meets a freed stream. StopPreview would free the stream as
// well, but it would also raise property changes from an object that is being destroyed. A sync
// post still queued finds its guard expired and does nothing.
AudioEditorViewModel::~AudioEditorViewModel()
{
    // The preview is the only audio the editor holds; no way out leaves it playing.
    if (statusTimer_) statusTimer_->Stop();
    FreePreviewStream();
}

// Needs no editor, so AudioEditorLoader can call it on the executor before one exists. Failure is
// reported as 0: a handle of 0 silently, an exception with a console line.
double AudioEditorViewModel::MeasureDuration(IAudioEngineFacade& engine, const QString& filePath)
{
    try {
        const int handle = engine.CreateStream(filePath.toStdString(), nullptr, -1);
        if (handle == 0) return 0.0;
        const double duration = engine.GetDuration(handle);
        engine.FreeStream(handle, 0);
        return std::isfinite(duration) && duration > 0 ? duration : 0.0;
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Audio editor: the file's length cannot be measured: ") + e.what());
    } catch (...) {
        WriteConsoleLine("Audio editor: the file's length cannot be measured");
    }
    return 0.0;
}

// Also called on the executor, hence the engine as a parameter and no use of members. Width and
// height are the same as for the constructor's placeholder, so the finished path takes its place
// at the same scale.
QString AudioEditorViewModel::BuildWaveformPathData(IAudioEngineFacade& engine, const QString& filePath)
{
    const std::vector<float> peaks = engine.GetWaveformPeaks(filePath.toStdString(), kWaveformPeakCount, 0.0, 0.0);
    return QString::fromStdString(engine.GenerateWaveformPathData(peaks, kWaveformWidth, kWaveformHeight));
}

// ---------------------------------------------------------------- properties with hooks

void AudioEditorViewModel::SetTitle(const QString& value)
{
    // FileDisplayName shows the title or, when that is empty, the file name, so it changes along
    // with the title.
    SetProperty(m_Title, value, {"Title"}, [this](const QString&) { RaisePropertyChanged({"FileDisplayName"}); });
}

// Does not check the range. The mark commands clamp before they call; a value set directly may
// come too close to mark out or pass it, which Save mends when trimming is on and the length is
// known.
void AudioEditorViewModel::SetCueStart(const double& value)
{
    SetProperty(m_CueStart, value, {"CueStart"}, [this](const double&) {
        RaisePropertyChanged({"MarkInLeftMargin", "PlayProgressLeftMargin", "UnselectedLeftWidth"});
        UpdateFineTuneDigits();
        NotifyEnvelopeChanges();
    });
}

void AudioEditorViewModel::SetCueEnd(const double& value)
{
    // Mark out also limits the fade-in point, so the whole envelope is announced, not just its
    // right side.
    SetProperty(m_CueEnd, value, {"CueEnd"}, [this](const double&) {
        RaisePropertyChanged({"MarkOutLeftMargin", "PlayProgressLeftMargin", "UnselectedRightWidth"});
        UpdateFineTuneDigits();
        NotifyEnvelopeChanges();
    });
}

void AudioEditorViewModel::SetCustomTrim(const bool& value)
{
    // Switching trimming off spreads the marks over the whole file; switching it on leaves them
    // where they are. The mark setters called here never touch CustomTrim, so the hook cannot call
    // itself.
    SetProperty(m_CustomTrim, value, {"CustomTrim"}, [this](const bool& on) {
        if (on) return;
        SetCueStart(0.0);
        SetCueEnd(m_Duration);
    });
}

void AudioEditorViewModel::SetFadeIn(const double& value)
{
    SetProperty(m_FadeIn, value, {"FadeIn"}, [this](const double&) { NotifyEnvelopeChanges(); });
}

void AudioEditorViewModel::SetFadeOut(const double& value)
{
    SetProperty(m_FadeOut, value, {"FadeOut"}, [this](const double&) { NotifyEnvelopeChanges(); });
}

void AudioEditorViewModel::SetEqEnabled(const bool& value)
{
    SetProperty(m_EqEnabled, value, {"EqEnabled"}, [this](const bool&) { UpdatePreviewEq(); });
}

void AudioEditorViewModel::SetReverbEnabled(const bool& value)
{
    SetProperty(m_ReverbEnabled, value, {"ReverbEnabled"}, [this](const bool&) { UpdatePreviewReverb(); });
}

void AudioEditorViewModel::SetReverbValue(const float& value)
{
    SetProperty(m_ReverbValue, value, {"ReverbValue"}, [this](const float&) { UpdatePreviewReverb(); });
}

void AudioEditorViewModel::SetTempoEnabled(const bool& value)
{
    // Tempo and pitch share one update method, which sends both values whichever of the two
    // changed.
    SetProperty(m_TempoEnabled, value, {"TempoEnabled"}, [this](const bool&) { UpdatePreviewTempoPitch(); });
}

void AudioEditorViewModel::SetTempoValue(const float& value)
{
    SetProperty(m_TempoValue, value, {"TempoValue"}, [this](const float&) { UpdatePreviewTempoPitch(); });
}

void AudioEditorViewModel::SetPitchEnabled(const bool& value)
{
    SetProperty(m_PitchEnabled, value, {"PitchEnabled"}, [this](const bool&) { UpdatePreviewTempoPitch(); });
}

void AudioEditorViewModel::SetPitchValue(const float& value)
{
    SetProperty(m_PitchValue, value, {"PitchValue"}, [this](const float&) { UpdatePreviewTempoPitch(); });
}

void AudioEditorViewModel::SetVolumeEnabled(const bool& value)
{
    SetProperty(m_VolumeEnabled, value, {"VolumeEnabled"}, [this](const bool&) { UpdatePreviewVolume(); });
}

void AudioEditorViewModel::SetVolumeValue(const float& value)
{
    SetProperty(m_VolumeValue, value, {"VolumeValue"}, [this](const float&) { UpdatePreviewVolume(); });
}

void AudioEditorViewModel::SetCurrentPosition(const double& value)
{
    SetProperty(m_CurrentPosition, value, {"CurrentPosition"}, [this](const double&) {
        RaisePropertyChanged({"PlayProgressLeftMargin", "ElapsedTimeText", "RemainingTimeText"});
    });
}

void AudioEditorViewModel::SetEqGain(int band, float value)
{
    // The band number indexes this list and eqGains_ alike, so both must keep the same order and
    // length.
    static constexpr const char* kNames[] = {"EqGain31Hz", "EqGain62Hz", "EqGain125Hz", "EqGain250Hz",
                                             "EqGain500Hz", "EqGain1kHz", "EqGain2kHz", "EqGain4kHz",
                                             "EqGain8kHz", "EqGain16kHz"};
    // An unknown band is ignored without any announcement.
    if (band < 0 || band >= static_cast<int>(eqGains_.size())) return;
    // Every set announces itself, also with the value it already had.
    eqGains_[static_cast<std::size_t>(band)] = value;
    OnPropertyChanged(QString::fromLatin1(kNames[band]));
    UpdatePreviewEq();
}

// ---------------------------------------------------------------- derived properties

double AudioEditorViewModel::Column(double seconds) const
{
    // An unknown length counts as one second to avoid dividing by zero. Otherwise a time of 30 s
    // in a file of 120 s lands at a quarter of kWaveformWidth.
    const double d = m_Duration > 0 ? m_Duration : 1.0;
    return seconds / d * kWaveformWidth;
}

// A fade longer than the window stops at the opposite mark: with marks at 2 and 5, a fade-in of 4
// ends at 5 instead of 6.
double AudioEditorViewModel::FadeInPoint() const { return std::min(m_CueStart + m_FadeIn, m_CueEnd); }
// The mirror case: with marks at 2 and 5, a fade-out of 4 begins at 2 instead of 1.
double AudioEditorViewModel::FadeOutPoint() const { return std::max(m_CueEnd - m_FadeOut, m_CueStart); }

QString AudioEditorViewModel::FileDisplayName() const
{
    if (!m_Title.isEmpty()) return m_Title;
    QString path = m_FilePath;
    // Both kinds of separator are accepted, so a path written with backslashes is cut correctly on
    // every platform.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without a slash lastIndexOf gives -1, and the whole text is returned.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

double AudioEditorViewModel::MarkInLeftMargin() const { return Column(m_CueStart); }
double AudioEditorViewModel::MarkOutLeftMargin() const { return Column(m_CueEnd); }
double AudioEditorViewModel::PlayProgressLeftMargin() const { return Column(m_CurrentPosition); }
double AudioEditorViewModel::UnselectedLeftWidth() const { return Column(m_CueStart); }
double AudioEditorViewModel::UnselectedRightWidth() const { return Column(m_Duration - m_CueEnd); }
double AudioEditorViewModel::FadeInHandleLeftMargin() const { return Column(FadeInPoint()); }
double AudioEditorViewModel::FadeOutHandleLeftMargin() const { return Column(FadeOutPoint()); }

// Divides by m_Duration unchecked, so callers must rule out 0 first, as both path methods do. The
// line rises from mark in to the fade-in point, runs level to the fade-out point and falls to mark
// out. For a 10 s file with marks at 0 and 10, a fade-in of 1 and a fade-out of 2, the corners
// stand at 0, 10, 80 and 100 percent of the width.
QString AudioEditorViewModel::EnvelopePoints() const
{
    const double x0 = m_CueStart / m_Duration * kWaveformWidth;
    const double x1 = FadeInPoint() / m_Duration * kWaveformWidth;
    const double x2 = FadeOutPoint() / m_Duration * kWaveformWidth;
    const double x3 = m_CueEnd / m_Duration * kWaveformWidth;
    const QString bottom = Fixed1(kEnvelopeBottom), top = Fixed1(kEnvelopeTop);
    return QStringLiteral("M ") + Fixed1(x0) + QLatin1Char(',') + bottom + QStringLiteral(" L ") + Fixed1(x1)
        + QLatin1Char(',') + top + QStringLiteral(" L ") + Fixed1(x2) + QLatin1Char(',') + top + QStringLiteral(" L ")
        + Fixed1(x3) + QLatin1Char(',') + bottom;
}

QString AudioEditorViewModel::FadeEnvelopePathData() const
{
    // The negated comparison makes NaN count as no length too.
    if (!(m_Duration > 0)) return QStringLiteral("");
    return EnvelopePoints();
}

QString AudioEditorViewModel::FadeEnvelopeFillData() const
{
    if (!(m_Duration > 0)) return QStringLiteral("");
    const QString bottom = Fixed1(kEnvelopeBottom);
    const double x0 = m_CueStart / m_Duration * kWaveformWidth;
    const double x3 = m_CueEnd / m_Duration * kWaveformWidth;
    // Runs back along the bottom edge to mark in and closes the outline, so that the area under
    // the envelope can be filled.
    return EnvelopePoints() + QStringLiteral(" L ") + Fixed1(x3) + QLatin1Char(',') + bottom + QStringLiteral(" L ")
        + Fixed1(x0) + QLatin1Char(',') + bottom + QStringLiteral(" Z");
}

// Decided by the file's length and not by the marks, so the digit columns do not come and go while
// a mark is moved.
bool AudioEditorViewModel::ShowThousandsDigit() const { return m_Duration >= 1000.0; }
bool AudioEditorViewModel::ShowHundredsDigit() const { return m_Duration >= 100.0; }

// Takes the digit from the value already rounded to hundredths, so a carry reaches all columns:
// 59.996 becomes 6000 hundredths and shows 60.00. For 123.45 and place 10 the steps are 12345 /
// 100 = 123, 123 / 10 = 12 and 12 % 10 = 2.
int AudioEditorViewModel::GetIntDigit(double value, int place)
{
    // A place of 0 would divide by zero.
    if (place <= 0) return 0;
    return static_cast<int>((Hundredths(value) / 100 / place) % 10);
}

// Place 10 gives the tenths and any other place the hundredths: 123.45 is 12345 hundredths, so the
// digits are 4 and 5.
int AudioEditorViewModel::GetFracDigit(double value, int place)
{
    const long long n = Hundredths(value);
    return static_cast<int>((place == 10 ? n / 10 : n) % 10);
}

// There is no column above the thousands, so 12345 seconds would show as 2345.
QString AudioEditorViewModel::MarkInDigitThousands() const { return DigitText(GetIntDigit(m_CueStart, 1000)); }
QString AudioEditorViewModel::MarkInDigitHundreds() const { return DigitText(GetIntDigit(m_CueStart, 100)); }
QString AudioEditorViewModel::MarkInDigitTens() const { return DigitText(GetIntDigit(m_CueStart, 10)); }
QString AudioEditorViewModel::MarkInDigitUnits() const { return DigitText(GetIntDigit(m_CueStart, 1)); }
QString AudioEditorViewModel::MarkInDigitTenths() const { return DigitText(GetFracDigit(m_CueStart, 10)); }
QString AudioEditorViewModel::MarkInDigitHundredths() const { return DigitText(GetFracDigit(m_CueStart, 100)); }
QString AudioEditorViewModel::MarkOutDigitThousands() const { return DigitText(GetIntDigit(m_CueEnd, 1000)); }
QString AudioEditorViewModel::MarkOutDigitHundreds() const { return DigitText(GetIntDigit(m_CueEnd, 100)); }
QString AudioEditorViewModel::MarkOutDigitTens() const { return DigitText(GetIntDigit(m_CueEnd, 10)); }
QString AudioEditorViewModel::MarkOutDigitUnits() const { return DigitText(GetIntDigit(m_CueEnd, 1)); }
QString AudioEditorViewModel::MarkOutDigitTenths() const { return DigitText(GetFracDigit(m_CueEnd, 10)); }
QString AudioEditorViewModel::MarkOutDigitHundredths() const { return DigitText(GetFracDigit(m_CueEnd, 100)); }

QString AudioEditorViewModel::ElapsedTimeText() const { return FormatMinutesSecondsHundredths(m_CurrentPosition); }

QString AudioEditorViewModel::RemainingTimeText() const
{
    // Held at 0, so a position beyond the measured length does not show as a negative time.
    return FormatMinutesSecondsHundredths(std::max(0.0, m_Duration - m_CurrentPosition));
}

// ---------------------------------------------------------------- notifications

void AudioEditorViewModel::NotifyEnvelopeChanges()
{
    RaisePropertyChanged(
        {"FadeEnvelopePathData", "FadeEnvelopeFillData", "FadeInHandleLeftMargin", "FadeOutHandleLeftMargin"});
}

void AudioEditorViewModel::UpdateFineTuneDigits()
{
    // The digits are computed when they are read, so announcing them is all there is to do. Both
    // marks are covered because both setters share this method.
    RaisePropertyChanged({"MarkInDigitThousands", "MarkInDigitHundreds", "MarkInDigitTens", "MarkInDigitUnits",
                          "MarkInDigitTenths", "MarkInDigitHundredths", "MarkOutDigitThousands",
                          "MarkOutDigitHundreds", "MarkOutDigitTens", "MarkOutDigitUnits", "MarkOutDigitTenths",
                          "MarkOutDigitHundredths"});
}

// ---------------------------------------------------------------- marks

double AudioEditorViewModel::RoundToHundredths(double value)
{
    // NaN and infinities pass through; the ClampToRange call around this one in the mark commands
    // brings them back into range.
    if (!std::isfinite(value)) return value;
    const double scaled = value * 100.0;
    // Beyond 2^52 every double is whole: nothing to round.
    if (std::fabs(scaled) >= 4.5e15) return value;
    // In the default rounding mode halves go to the even neighbour: 1.125 gives 112.5, then 112,
    // and so 1.12.
    return std::nearbyint(scaled) / 100.0;
}

// std::clamp is undefined when low is above high, while this order of min and max still gives an
// answer. A NaN value comes out as low, because comparisons with it are false; swapping the
// arguments would change that.
double AudioEditorViewModel::ClampToRange(double value, double low, double high)
{
    // Bounds that cross give the lower one (a mark in stored beyond an unreadable file's length).
    return std::max(low, std::min(value, high));
}

// The last hundredth that still leaves the minimum window before mark out, hence the rounding
// down. The 1e-6 makes up for binary fractions: 0.29 * 100 is 28.999999999999996, which a plain
// floor would turn into 28.
double AudioEditorViewModel::LatestMarkIn(double cueEnd)
{
    return std::floor((cueEnd - kMinimumCueWindow) * 100.0 + 1e-6) / 100.0;
}

// Rounds up for the same reason, with the tolerance the other way: 0.07 * 100 is
// 7.000000000000001, which a plain ceil would turn into 8.
double AudioEditorViewModel::EarliestMarkOut(double cueStart)
{
    return std::ceil((cueStart + kMinimumCueWindow) * 100.0 - 1e-6) / 100.0;
}

// Takes one sign, in front or behind, or parentheses for minus: "+0.5" gives 0.5, while "0.5-" and
// "(0.5)" both give -0.5. The sign is cut off first and applied at the end, so the number parser
// sees only the magnitude. Malformed text gives nullopt.
std::optional<double> AudioEditorViewModel::ParseStepText(const QString& text)
{
    QString s = text.trimmed();
    bool negative = false;
    const bool parenthesised = s.size() >= 2 && s.front() == QLatin1Char('(') && s.back() == QLatin1Char(')');
    if (parenthesised) {
        negative = true;
        s = s.mid(1, s.size() - 2);
    } else if (!s.isEmpty() && (s.front() == QLatin1Char('+') || s.front() == QLatin1Char('-'))) {
        negative = s.front() == QLatin1Char('-');
        s.remove(0, 1);
    } else if (!s.isEmpty() && (s.back() == QLatin1Char('+') || s.back() == QLatin1Char('-'))) {
        negative = s.back() == QLatin1Char('-');
        s.chop(1);
    }
    // Thousands separators may stand anywhere in the whole part, never after the point or exponent.
    qsizetype wholeEnd = s.size();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char('e') || c == QLatin1Char('E')) {
            wholeEnd = i;
            break;
        }
    }
    // "1,000.5" is split into "1,000" and ".5" and becomes 1000.5.
    QString whole = s.left(wholeEnd);
    whole.remove(QLatin1Char(','));
    const QString rest = s.mid(wholeEnd);
    // Refuses text such as "1.000,5", where the comma comes after the point.
    if (rest.contains(QLatin1Char(','))) return std::nullopt;
    s = whole + rest;
    // One sign only: the rest must begin with a digit or the point.
    if (s.isEmpty() || !(s.front().isDigit() || s.front() == QLatin1Char('.'))) return std::nullopt;
    const QByteArray utf8 = s.toUtf8();
    const std::optional<double> value =
        ParseInvariantDouble(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!value) return std::nullopt;
    return negative ? -*value : *value;
}

void AudioEditorViewModel::SetMarkInToCurrent()
{
    // Save takes the window between the marks as the cue's length only when trimming is on, so
    // moving a mark switches it on. That leaves the marks as they are, so the new mark can be
    // worked out afterwards.
    SetCustomTrim(true);
    // When mark out is nearer to the start than the minimum window, the upper bound is negative
    // and ClampToRange gives 0.
    SetCueStart(ClampToRange(RoundToHundredths(m_CurrentPosition), 0.0, LatestMarkIn(m_CueEnd)));
}

void AudioEditorViewModel::SetMarkOutToCurrent()
{
    SetCustomTrim(true);
    // With an unknown length the upper bound is 0 and the bounds cross; the earliest allowed mark
    // out then wins.
    SetCueEnd(ClampToRange(RoundToHundredths(m_CurrentPosition), EarliestMarkOut(m_CueStart), m_Duration));
}

void AudioEditorViewModel::AdjustMarkIn(const QString& step)
{
    const std::optional<double> delta = ParseStepText(step);
    // An unreadable step changes nothing, not even the trimming switch.
    if (!delta) return;
    SetCustomTrim(true);
    // The sum is rounded, not the step, so a mark with finer decimals falls onto whole hundredths
    // at the first step: 1.234 plus 0.01 is 1.244 and becomes 1.24.
    SetCueStart(ClampToRange(RoundToHundredths(m_CueStart + *delta), 0.0, LatestMarkIn(m_CueEnd)));
}

void AudioEditorViewModel::AdjustMarkOut(const QString& step)
{
    const std::optional<double> delta = ParseStepText(step);
    if (!delta) return;
    SetCustomTrim(true);
    SetCueEnd(ClampToRange(RoundToHundredths(m_CueEnd + *delta), EarliestMarkOut(m_CueStart), m_Duration));
}

void AudioEditorViewModel::ResetCue()
{
    // Both marks are set explicitly, so the reset does not depend on the hook of SetCustomTrim
    // being run when trimming is off already.
    SetCueStart(0.0);
    SetCueEnd(m_Duration);
    SetCustomTrim(false);
}

// ---------------------------------------------------------------- equaliser presets

void AudioEditorViewModel::ApplyEqPreset(const EqGainArray& gains)
{
    // All gains are in place before anything is announced, and the engine gets one pass over the
    // bands; ten calls to SetEqGain would make ten passes. EqEnabled is left alone, so with the
    // equaliser off a preset is stored but not heard.
    eqGains_ = gains;
    RaisePropertyChanged({"EqGain31Hz", "EqGain62Hz", "EqGain125Hz", "EqGain250Hz", "EqGain500Hz", "EqGain1kHz",
                          "EqGain2kHz", "EqGain4kHz", "EqGain8kHz", "EqGain16kHz"});
    UpdatePreviewEq();
}

void AudioEditorViewModel::ApplyPresetRock() { ApplyEqPreset(kPresetRock); }
void AudioEditorViewModel::ApplyPresetCountry() { ApplyEqPreset(kPresetCountry); }
void AudioEditorViewModel::ApplyPresetJazz() { ApplyEqPreset(kPresetJazz); }
void AudioEditorViewModel::ApplyPresetClassical() { ApplyEqPreset(kPresetClassical); }
void AudioEditorViewModel::ApplyPresetBassBoost() { ApplyEqPreset(kPresetBassBoost); }
void AudioEditorViewModel::ApplyPresetMidBoost() { ApplyEqPreset(kPresetMidBoost); }
void AudioEditorViewModel::ApplyPresetTrebleBoost() { ApplyEqPreset(kPresetTrebleBoost); }
void AudioEditorViewModel::ApplyPresetFlat() { ApplyEqPreset(kPresetFlat); }

// ---------------------------------------------------------------- save

void AudioEditorViewModel::Save()
{
    // Ends the preview even when nothing can be saved afterwards.
    StopPreview();
    // The cue can be deleted while its editor is open, so the pointer is tested before every use
    // of the model below.
    if (!button_) {
        WriteConsoleLine("Audio editor: the cue was removed while it was edited; nothing was saved");
        return;
    }
    // An empty or too short window is never stored: mark out moves after mark in, or where the
    // file ends first, mark in before mark out.
    if (m_CustomTrim && m_Duration > 0 && m_CueEnd < EarliestMarkOut(m_CueStart)) {
        // If the minimum window were 0.1 s, a mark in at 9.95 in a 10 s file would need a mark out
        // at 10.05. That lies past the end, so mark out becomes 10 and mark in moves back to 9.9.
        if (EarliestMarkOut(m_CueStart) <= m_Duration) {
            SetCueEnd(EarliestMarkOut(m_CueStart));
        } else {
            SetCueEnd(m_Duration);
            SetCueStart(ClampToRange(m_CueStart, 0.0, LatestMarkIn(m_Duration)));
        }
    }
    SoundButton& m = button_->Model();
    m.CueStart = m_CueStart;
    m.CueEnd = m_CueEnd;
    // The title goes through the button's own setter, while the other values are written straight
    // into the model.
    button_->SetTitle(m_Title);
    m.CustomTrim = m_CustomTrim;
    m.FadeIn = m_FadeIn;
    m.FadeOut = m_FadeOut;
    m.EqEnabled = m_EqEnabled;
    // Replaces the whole list, so a model that held fewer gains has one for each band afterwards.
    m.EqGains.assign(eqGains_.begin(), eqGains_.end());
    m.ReverbEnabled = m_ReverbEnabled;
    m.ReverbValue = m_ReverbValue;
    m.TempoEnabled = m_TempoEnabled;
    m.TempoValue = m_TempoValue;
    m.PitchEnabled = m_PitchEnabled;
    m.PitchValue = m_PitchValue;
    m.Volume = m_VolumeValue;
    m.VolumeEnabled = m_VolumeEnabled;
    m.DuckEnabled = m_DuckEnabled;
    m.DuckValue = m_DuckValue;
    // Marks at 2.5 and 10 give 7.5 seconds. Without trimming, or with a window that is empty or
    // reversed, the length of the whole file is stored.
    const double seconds = m_CustomTrim && m_CueEnd > m_CueStart ? m_CueEnd - m_CueStart : m_Duration;
    m.Duration = TicksFromSeconds(seconds);
    // Called last, when the model holds all the new values.
    button_->RefreshDisplay();
}

// ---------------------------------------------------------------- preview

void AudioEditorViewModel::PlayPreview() { StartPreview(PreviewMode::Normal); }
void AudioEditorViewModel::PlayLoopSelection() { StartPreview(PreviewMode::LoopSelection); }
void AudioEditorViewModel::PlayLoopStart() { StartPreview(PreviewMode::LoopStart3s); }
void AudioEditorViewModel::PlayLoopEnd() { StartPreview(PreviewMode::LoopEnd3s); }

AudioEditorViewModel::Window AudioEditorViewModel::PreviewWindow(PreviewMode mode, double cueStart, double cueEnd,
                                                                 double duration)
{
    // With marks at 10 and 20 in a longer file, the start loop runs from 10 to 13, the end loop
    // from 17 to 20 and the other modes from 10 to 20. The start loop is limited by the file's end
    // and not by mark out, so it may run past a near mark out; the end loop never begins before
    // mark in.
    switch (mode) {
    case PreviewMode::LoopStart3s:
        return {cueStart, std::min(cueStart + kLoopSpan, duration)};
    case PreviewMode::LoopEnd3s:
        return {std::max(cueEnd - kLoopSpan, cueStart), cueEnd};
    case PreviewMode::Normal:
    case PreviewMode::LoopSelection:
        break;
    }
    return {cueStart, cueEnd};
}

// Builds the preview in steps that depend on each other: device, decode stream, tempo stream on
// top of it, effects, position, end sync, playback. A failure before previewHandle_ is set returns
// with no preview; a failed start of playback is cleaned up by StopPreview.
void AudioEditorViewModel::StartPreview(PreviewMode mode)
{
    if (m_IsPreviewPlaying) {
        StopPreview();
        // The button of the running preview stops it.
        if (mode == previewMode_) return;
    }
    // Assigned only after the comparison above, which needs the mode of the preview that was
    // running. Another mode's button therefore switches over instead of just stopping.
    previewMode_ = mode;

    const int device = engine_.MonitorDeviceIndex();
    // A negative index skips the selection.
    if (device >= 0 && !engine_.SelectDevice(device)) {
        WriteConsoleLine("Audio editor: the monitor device " + std::to_string(device)
                         + " cannot be selected; the preview does not start");
        return;
    }
    const int decode = engine_.CreateDecodeStream(m_FilePath.toStdString());
    if (decode == 0) return;
    const int handle = engine_.CreateTempoStream(decode);
    if (handle == 0) {
        // No member holds the decode stream yet, so it has to be freed here or it would be lost.
        engine_.FreeLibraryStream(decode);
        return;
    }
    // Must be set before the updates below, which return while it is 0. In the same way eqFx_ and
    // reverbFx_ are assigned before their own updates.
    previewHandle_ = handle;

    eqFx_ = engine_.AddPeakingEq(handle);
    UpdatePreviewEq();
    reverbFx_ = engine_.AddReverb(handle);
    UpdatePreviewReverb();
    UpdatePreviewTempoPitch();
    UpdatePreviewVolume();

    const Window window = PreviewWindow(mode, m_CueStart, m_CueEnd, m_Duration);
    loopStart_ = window.Start;
    loopEnd_ = window.End;
    // The stream is placed at the window's start before it plays, so nothing from before that
    // point is heard.
    engine_.SetPosition(handle, loopStart_, 0);
    SetCurrentPosition(loopStart_);

    // The sync fires on a library thread. Its post names the stream it was set on and holds only a
    // weak guard, so a late post for an earlier stream, or for an editor gone since, does nothing.
    std::weak_ptr<int> guard = syncGuard_;
    // self is a raw pointer, used only after the guard is found alive. That holds as long as the
    // editor is destroyed on the application thread, where it cannot vanish between the check and
    // the call.
    engine_.SetPositionSync(handle, loopEnd_, [guard, handle, self = this] {
        PostToApplicationThread([guard, handle, self] {
            if (guard.lock()) self->OnPreviewEndSync(handle);
        });
    });

    if (!engine_.Play(handle, 0)) {
        // Stream and effects exist by now; this frees them and resets the display.
        StopPreview();
        return;
    }
    // Set only once playback runs, because the end sync and the status poll ignore the stream
    // while this is false.
    SetIsPreviewPlaying(true);
    statusTimer_->Start();
}

// The post may arrive after its stream was stopped or replaced, so the handle is compared with the
// current one. In normal mode the status poll may see the end first; the one that comes second
// finds no running preview and returns.
void AudioEditorViewModel::OnPreviewEndSync(int handle)
{
    if (previewHandle_ == 0 || handle != previewHandle_ || !m_IsPreviewPlaying) return;
    if (previewMode_ == PreviewMode::Normal)
        StopPreview();
    else
        engine_.SetPosition(previewHandle_, loopStart_, 0);
}

void AudioEditorViewModel::FreePreviewStream()
{
    // Makes a repeated call do nothing, so the destructor may follow an earlier StopPreview.
    if (previewHandle_ == 0) return;
    engine_.Stop(previewHandle_, 0);
    engine_.FreeStream(previewHandle_, 0);
    previewHandle_ = 0;
    // The effect handles were made for the freed stream; 0 keeps the update methods from using
    // them.
    eqFx_ = 0;
    reverbFx_ = 0;
}

// May be called with nothing playing, as Save does; position, progress and meters are reset all
// the same. The timer stops before the stream is freed, and the position returns to mark in, not
// to the start of the file.
void AudioEditorViewModel::StopPreview()
{
    statusTimer_->Stop();
    FreePreviewStream();
    SetIsPreviewPlaying(false);
    SetPreviewProgress(0.0);
    SetCurrentPosition(m_CueStart);
    ResetLevelMeters();
}

// Seeks the stream but leaves CurrentPosition alone; the next status poll brings it up to date.
void AudioEditorViewModel::UpdatePreviewPosition(double seconds)
{
    if (previewHandle_ == 0) return;
    engine_.SetPosition(previewHandle_, seconds, 0);
    // The sync stays where the start put it; only the point a loop jumps back to follows the marks.
    if (previewMode_ == PreviewMode::Normal) return;
    // In the loop modes loopEnd_ serves only the progress percentage from here on, while
    // loopStart_ is where the next jump lands.
    const Window window = PreviewWindow(previewMode_, m_CueStart, m_CueEnd, m_Duration);
    loopStart_ = window.Start;
    loopEnd_ = window.End;
}

void AudioEditorViewModel::UpdatePreviewEq()
{
    if (previewHandle_ == 0 || eqFx_ == 0) return;
    const std::array<float, 10> centres = engine_.EqFrequencies();
    for (std::size_t i = 0; i < eqGains_.size(); ++i) {
        // Switched off, the bands are set to 0 and the effect stays attached, so the equaliser can
        // be switched during playback.
        const float gain = m_EqEnabled ? ClampControl(eqGains_[i], kEqGainMin, kEqGainMax) : 0.0f;
        engine_.SetPeakingEqBand(eqFx_, static_cast<int>(i), centres[i], gain);
    }
}

void AudioEditorViewModel::UpdatePreviewReverb()
{
    if (previewHandle_ == 0 || reverbFx_ == 0) return;
    const float wet = m_ReverbEnabled ? ClampControl(m_ReverbValue, 0.0f, 1.0f) : 0.0f;
    // Dry and wet shares add up to 1: a reverb value of 0.3 gives 0.7 dry and 0.3 wet, and
    // switched off it gives 1 and 0.
    engine_.SetReverbMix(reverbFx_, 1.0f - wet, wet);
}

void AudioEditorViewModel::UpdatePreviewTempoPitch()
{
    if (previewHandle_ == 0) return;
    // A switched-off control sends 0, which undoes a value sent earlier to the same stream.
    engine_.SetTempo(previewHandle_, m_TempoEnabled ? ClampControl(m_TempoValue, kTempoMin, kTempoMax) : 0.0f);
    engine_.SetTempoPitch(previewHandle_, m_PitchEnabled ? ClampControl(m_PitchValue, kPitchMin, kPitchMax) : 0.0f);
}

void AudioEditorViewModel::UpdatePreviewVolume()
{
    if (previewHandle_ == 0) return;
    const float volume = m_VolumeEnabled ? ClampControl(m_VolumeValue, 0.0f, 1.0f) : 1.0f;
    // The preview plays at half the cue's volume: 0.8 is sent as 0.4, and with the volume switched
    // off 1.0 is sent as 0.5.
    engine_.SetVolume(previewHandle_, volume * 0.5f, 0, -1.0f);
}

// Runs on each timer tick. Every StopPreview here is followed by a return, since it frees the
// stream and clears the meters that the rest of the method would read and fill again.
void AudioEditorViewModel::UpdatePreviewStatus()
{
    if (previewHandle_ == 0 || !m_IsPreviewPlaying) return;
    const double position = engine_.GetPosition(previewHandle_);
    SetCurrentPosition(position);
    // An empty window would divide by zero and leaves the progress as it was. In a window from 10
    // to 20, position 12.5 gives 25 percent.
    if (loopEnd_ - loopStart_ > 0)
        SetPreviewProgress(std::clamp((position - loopStart_) / (loopEnd_ - loopStart_) * 100.0, 0.0, 100.0));
    // A second way to end a normal preview, next to the end sync. The loop modes are left to the
    // sync, which jumps back.
    if (previewMode_ == PreviewMode::Normal && position >= loopEnd_) {
        StopPreview();
        return;
    }
    // Catches a stream that ended by itself before the window's end, in the loop modes too.
    if (engine_.GetState(previewHandle_) != StreamPlaying) {
        StopPreview();
        return;
    }
    const std::uint32_t word = engine_.GetLevel(previewHandle_);
    // Tested before unpacking, as the failure value would otherwise be read as two levels. The
    // meters keep their last reading.
    if (word == LevelReadFailed) return;
    // The low 16 bits are the left channel and the high 16 bits the right, with 32768 as full
    // scale: 0x40008000 gives 1.0 left and 0.5 right.
    const float left = static_cast<float>(word & 0xFFFFu) / 32768.0f;
    const float right = static_cast<float>(word >> 16) / 32768.0f;
    SetLeftLevel(AmplitudeToDbScale(left));
    SetRightLevel(AmplitudeToDbScale(right));
    // The locale is asked for on every poll, so a changed culture shows with the next reading.
    SetLeftDbText(FormatDbText(left, services_.Culture->Locale()));
    SetRightDbText(FormatDbText(right, services_.Culture->Locale()));
    SetLeftDbColor(GetDbColor(left));
    SetRightDbColor(GetDbColor(right));
}

void AudioEditorViewModel::ResetLevelMeters()
{
    SetLeftLevel(0.0);
    SetRightLevel(0.0);
    // The same text that FormatDbText gives for silence.
    SetLeftDbText(kMinusInfinity);
    SetRightDbText(kMinusInfinity);
    SetLeftDbColor(kMeterGreen);
    SetRightDbColor(kMeterGreen);
}

// ---------------------------------------------------------------- level mapping

namespace {
double LevelDb(float amplitude) { return 20.0 * std::log10(static_cast<double>(amplitude)); }
// 0.001 corresponds to -60 dB, the lower end of the meter. The negated comparison makes NaN silent
// as well.
bool IsSilent(float amplitude) { return !(amplitude > 0.001f); }
} // namespace

// Maps -60 to 0 dB evenly onto 0 to 1: an amplitude of 0.1 is -20 dB and gives 40 / 60, about
// 0.67. Louder than full scale stays at 1.
double AudioEditorViewModel::AmplitudeToDbScale(float amplitude)
{
    if (IsSilent(amplitude)) return 0.0;
    const double db = LevelDb(amplitude);
    if (db < -60.0) return 0.0;
    if (db > 0.0) return 1.0;
    return (db + 60.0) / 60.0;
}

// Unlike the bar, the text is not capped at full scale: an amplitude of 2 reads about 6.0 dB while
// AmplitudeToDbScale stays at 1.
QString AudioEditorViewModel::FormatDbText(float amplitude, const QLocale& culture)
{
    if (IsSilent(amplitude)) return kMinusInfinity;
    const double db = LevelDb(amplitude);
    if (db < -60.0) return kMinusInfinity;
    return CultureNumberText(db, u"0.0", culture) + QStringLiteral(" dB");
}

// The main window's meter colours and thresholds.
QString AudioEditorViewModel::GetDbColor(float amplitude)
{
    return PlaybackStatus::GetDbColor(amplitude);
}

} // namespace kv

/*
 * Presents the engine's equalizer to the window: ten-band, fifteen-band and parametric curves,
 * filters, presets and two comparison slots. The engine holds the live values, and most getters
 * read it directly, so a setter changes the engine first and then raises the property name for
 * bindings to read again. Band reads and writes go through CurveValue and SetCurveValue, where
 * isMonitorEditMode_ selects the broadcast or the monitor curve. Only the ten-band broadcast gains
 * are saved, through a write queue that the destructor drains.
 */
#include "viewmodels/tools/equalizer/EqualizerViewModel.h"

#include "core/util/NumberText.h"
#include "viewmodels/main/NumberInput.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/seams/SettingWriteQueue.h"
#include "viewmodels/seams/SettingsStore.h"

#include <cmath>
#include <limits>
#include <string>

namespace kv {

namespace {

// The key is what SelectedPreset holds and PresetGains looks up; gains[i] belongs to
// BandCentres()[i].
struct Preset {
    const char* key;
    std::array<float, 10> gains;
};

// Ten-band gains in dB, 31.25 Hz first; the order is the order offered.
const std::array<Preset, 8> kPresets{{
    {"eq_preset_flat", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"eq_preset_pop", {2, 1.5f, 0, -1, -1.5f, -1.5f, 0, 1, 1.5f, 2.5f}},
    {"eq_preset_rock", {4, 2.5f, -1.5f, -3, -1.5f, 0, 2.5f, 4, 4.5f, 4.5f}},
    {"eq_preset_classical", {3.5f, 2.5f, 1.5f, 1, -1, -1, 0, 1.5f, 2.5f, 3.5f}},
    {"eq_preset_jazz", {3, 2, 1, 1.5f, -1.5f, -1.5f, 0, 1, 2, 3}},
    {"eq_preset_vocal", {-3, -2, -0.5f, 1, 3, 3.5f, 3, 2, 1, -1}},
    {"eq_preset_theater", {3, 1.5f, 0, -1, -1.5f, -1, 0, 1.5f, 2, 1.5f}},
    {"eq_preset_lowcut", {-12, -8, -2, 0, 0, 0, 0, 0, 0, 0}},
}};

// Ties the key the window selects by to the mode string the engine understands and to the
// localisation key of the window title.
struct Mode {
    const char* key;
    const char* engine;
    const char* title;
};

// The first entry is also the fallback wherever a key or an engine mode matches none of these. The
// engine strings must agree with those compared in Is10BandMode, Is15BandMode and IsPeqMode.
const std::array<Mode, 3> kModes{{
    {"eq_mode_10band", "10Band", "eq_title_10band"},
    {"eq_mode_15band", "15Band", "eq_title_15band"},
    {"eq_mode_parametric", "PEQ", "eq_title_peq"},
}};

// Property names for change notices. SetCurveValue picks them by band index, so their order must
// follow the bands.
const char* const kBandNames[10] = {"Band0", "Band1", "Band2", "Band3", "Band4",
                                    "Band5", "Band6", "Band7", "Band8", "Band9"};
const char* const kBand15Names[15] = {"Band15_0", "Band15_1", "Band15_2",  "Band15_3",  "Band15_4",
                                      "Band15_5", "Band15_6", "Band15_7",  "Band15_8",  "Band15_9",
                                      "Band15_10", "Band15_11", "Band15_12", "Band15_13", "Band15_14"};
const char* const kPeqGainNames[5] = {"PeqGain0", "PeqGain1", "PeqGain2", "PeqGain3", "PeqGain4"};
const char* const kPeqFreqNames[5] = {"PeqFreq0", "PeqFreq1", "PeqFreq2", "PeqFreq3", "PeqFreq4"};
const char* const kPeqQNames[5] = {"PeqQ0", "PeqQ1", "PeqQ2", "PeqQ3", "PeqQ4"};

QString Text(const char* s) { return QString::fromLatin1(s); }

} // namespace

const std::array<double, 10>& EqualizerViewModel::BandCentres()
{
    static const std::array<double, 10> centres{31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    return centres;
}

const std::array<double, 15>& EqualizerViewModel::Band15Centres()
{
    static const std::array<double, 15> centres{25,   40,   63,   100,  160,  250,   400,  630,
                                                1000, 1600, 2500, 4000, 6300, 10000, 16000};
    return centres;
}

const std::array<float, 5>& EqualizerViewModel::DefaultPeqCentres()
{
    static const std::array<float, 5> centres{80.0f, 250.0f, 1000.0f, 4000.0f, 12000.0f};
    return centres;
}

// An unknown key gives ten zeros, the same curve as the flat preset.
std::array<float, 10> EqualizerViewModel::PresetGains(const QString& key)
{
    for (const Preset& p : kPresets)
        if (key == QLatin1String(p.key)) return p.gains;
    return {};
}

// Reads a ten-band curve at another frequency, linearly in dB over the logarithm of the frequency,
// so that the midpoint between two bands is their geometric mean. For the low cut preset at 40 Hz,
// between -12 at 31.25 Hz and -8 at 62.5 Hz, t is about 0.36 and the gain about -10.6.
float EqualizerViewModel::InterpolateGain(const std::array<float, 10>& gains, double frequencyHz)
{
    const auto& c = BandCentres();
    const double x = std::log10(frequencyHz);
    // Beyond the outer bands the end gain is held: 25 Hz, the lowest of the fifteen bands, takes
    // the gain of 31.25 Hz.
    if (x <= std::log10(c[0])) return gains[0];
    if (x >= std::log10(c[9])) return gains[9];
    for (std::size_t i = 0; i < 9; ++i) {
        const double lo = std::log10(c[i]);
        const double hi = std::log10(c[i + 1]);
        if (lo <= x && x <= hi) {
            const double t = (x - lo) / (hi - lo);
            return static_cast<float>(static_cast<double>(gains[i]) * (1.0 - t) + static_cast<double>(gains[i + 1]) * t);
        }
    }
    return 0.0f; // only a frequency that is not a number gets here
}

EqualizerViewModel::EqualizerViewModel(const UiServices& services, QObject* parent)
    : ViewModelBase(parent), services_(services), settings_(*services.Settings), activeSlot_(Text("A"))
{
    for (const Mode& m : kModes) eqModes_.append(Text(m.key));
    const std::string engineMode = Engine().EqMode();
    // Stays the choice if the engine reports a mode that is not in the table.
    selectedEqMode_ = Text(kModes[0].key);
    for (const Mode& m : kModes)
        if (engineMode == m.engine) selectedEqMode_ = Text(m.key);
    for (const Preset& p : kPresets) presetNames_.append(Text(p.key));
    // Both slots start from the broadcast curve, so the first switch to B changes nothing unless
    // that curve was edited or the monitor curve is the one being edited.
    for (int i = 0; i < 10; ++i) slotA_[static_cast<std::size_t>(i)] = Engine().GetEqGain(i, false);
    slotB_ = slotA_;
    ShowPresetOfCurve();
    // The title is looked up in the current language on each read, so a language change has to
    // announce it. The callback captures this, which is why the destructor unsubscribes.
    languageSubscription_ = Loc().Subscribe([this](const std::string& name) {
        if (name == "CurrentLanguage") Raise("WindowTitle");
    });
}

EqualizerViewModel::~EqualizerViewModel()
{
    Loc().Unsubscribe(languageSubscription_);
    // The store may go with the window; nothing queued for it may outlive this.
    if (queuedWrites_) SettingWrites().Drain();
}

// ------------------------------------------------------------------ curves

float EqualizerViewModel::CurveValue(Curve kind, int index) const
{
    auto& e = Engine();
    // The same property name therefore yields another value once the edit mode flips;
    // SetIsMonitorEditMode announces them all for that reason.
    const bool monitor = isMonitorEditMode_;
    switch (kind) {
    case Curve::Band10: return e.GetEqGain(index, monitor);
    case Curve::Band15: return e.GetEq15Gain(index, monitor);
    case Curve::PeqGain: return e.GetPeqGain(index, monitor);
    case Curve::PeqFreq: return e.GetPeqFreq(index, monitor);
    case Curve::PeqQ: return e.GetPeqQ(index, monitor);
    }
    return 0.0f;
}

// Writes one value to the curve being edited and announces its property after the engine has it,
// so that a binding reads the new value. The index must lie within the chosen curve, as it also
// indexes the name table. Of the five kinds only the ten-band gains go on to the settings.
void EqualizerViewModel::SetCurveValue(Curve kind, int index, float value)
{
    auto& e = Engine();
    const bool monitor = isMonitorEditMode_;
    const auto k = static_cast<std::size_t>(index);
    switch (kind) {
    case Curve::Band10:
        e.SetEqGain(index, value, monitor);
        Raise(kBandNames[k]);
        // The settings hold the broadcast curve only: a monitor edit apart from it is not saved.
        if (!monitor || e.IsLinkActive()) SaveGain(index, value);
        return;
    case Curve::Band15:
        e.SetEq15Gain(index, value, monitor);
        Raise(kBand15Names[k]);
        return;
    case Curve::PeqGain:
        e.SetPeqGain(index, value, monitor);
        Raise(kPeqGainNames[k]);
        return;
    case Curve::PeqFreq:
        e.SetPeqFreq(index, value, monitor);
        Raise(kPeqFreqNames[k]);
        return;
    case Curve::PeqQ:
        e.SetPeqQ(index, value, monitor);
        Raise(kPeqQNames[k]);
        return;
    }
}

std::array<float, 10> EqualizerViewModel::EditedTenBand() const
{
    std::array<float, 10> gains{};
    for (int i = 0; i < 10; ++i) gains[static_cast<std::size_t>(i)] = CurveValue(Curve::Band10, i);
    return gains;
}

// Names the preset that the edited ten-band curve equals, or an empty string when none fits. It
// only relabels and leaves the gains alone.
void EqualizerViewModel::ShowPresetOfCurve()
{
    const std::array<float, 10> gains = EditedTenBand();
    QString name;
    for (const Preset& p : kPresets) {
        bool same = true;
        // The tolerance absorbs small rounding differences: 1.52 still counts as 1.5, while 1.6
        // does not.
        for (std::size_t i = 0; i < gains.size(); ++i) same = same && std::fabs(gains[i] - p.gains[i]) < 0.05f;
        if (same) {
            name = Text(p.key);
            break;
        }
    }
    if (name == selectedPreset_) return;
    // Set directly, since SetSelectedPreset would apply the preset and write its gains over the
    // curve just compared.
    selectedPreset_ = name;
    Raise("SelectedPreset");
}

void EqualizerViewModel::SaveGain(int band, float gain)
{
    // Tells the destructor that there is something to drain.
    queuedWrites_ = true;
    SettingWrites().Enqueue(settings_, "EqGain_" + std::to_string(band), FormatRoundTrip(gain));
}

void EqualizerViewModel::SaveBroadcastCurve()
{
    // Asks for the broadcast gains explicitly instead of using CurveValue, which would follow the
    // edit mode.
    for (int i = 0; i < 10; ++i) SaveGain(i, Engine().GetEqGain(i, false));
}

// Changes no value; it makes bindings read every band again after the curve behind the names has
// changed.
void EqualizerViewModel::RefreshAllEqProperties()
{
    for (const char* name : kBandNames) Raise(name);
    for (const char* name : kBand15Names) Raise(name);
    for (std::size_t i = 0; i < 5; ++i) {
        Raise(kPeqGainNames[i]);
        Raise(kPeqFreqNames[i]);
        Raise(kPeqQNames[i]);
    }
}

// ------------------------------------------------------------------ filters and flags

bool EqualizerViewModel::IsHpfActive() const { return Engine().IsHpfEnabled(); }

void EqualizerViewModel::SetIsHpfActive(bool value)
{
    if (value == IsHpfActive()) return;
    // The engine takes switch and frequency together, so each setter passes the current value of
    // the other one along. The low-pass setters do the same.
    Engine().UpdateHpfState(value, Engine().HpfFrequency());
    Raise("IsHpfActive");
}

float EqualizerViewModel::HpfFreqValue() const { return Engine().HpfFrequency(); }

void EqualizerViewModel::SetHpfFreqValue(float value)
{
    if (value == HpfFreqValue()) return;
    Engine().UpdateHpfState(Engine().IsHpfEnabled(), value);
    Raise("HpfFreqValue");
}

bool EqualizerViewModel::IsLpfActive() const { return Engine().IsLpfEnabled(); }

void EqualizerViewModel::SetIsLpfActive(bool value)
{
    if (value == IsLpfActive()) return;
    Engine().UpdateLpfState(value, Engine().LpfFrequency());
    Raise("IsLpfActive");
}

float EqualizerViewModel::LpfFreqValue() const { return Engine().LpfFrequency(); }

void EqualizerViewModel::SetLpfFreqValue(float value)
{
    if (value == LpfFreqValue()) return;
    Engine().UpdateLpfState(Engine().IsLpfEnabled(), value);
    Raise("LpfFreqValue");
}

bool EqualizerViewModel::IsBypassed() const { return Engine().IsEqBypassed(); }

void EqualizerViewModel::SetIsBypassed(bool value)
{
    if (value == IsBypassed()) return;
    Engine().SetEqBypassed(value);
    // The flag must be set first, as this call brings the streams in line with the engine's
    // current state.
    Engine().ApplyCurrentEqToAllStreams();
    Raise("IsBypassed");
}

bool EqualizerViewModel::IsChannelLocked() const { return Engine().IsChannelLocked(); }

void EqualizerViewModel::SetIsChannelLocked(bool value)
{
    if (value == IsChannelLocked()) return;
    Engine().SetChannelLocked(value);
    Raise("IsChannelLocked");
    Engine().ApplyCurrentEqToAllStreams();
}

float EqualizerViewModel::OutputGain() const { return Engine().OutputGain(); }

void EqualizerViewModel::SetOutputGain(float value)
{
    if (value == OutputGain()) return;
    Engine().UpdateOutputGain(value);
    Raise("OutputGain");
}

void EqualizerViewModel::SetIsMonitorEditMode(bool value)
{
    if (value == isMonitorEditMode_) return;
    isMonitorEditMode_ = value;
    Raise("IsMonitorEditMode");
    Raise("IsBroadcastEditMode");
    // No gain has changed, but every band property now reads from the other curve.
    RefreshAllEqProperties();
}

bool EqualizerViewModel::IsLinkActive() const { return Engine().IsLinkActive(); }

// Switching the link on makes both curves equal, with the one being edited as the source, and
// returns editing to broadcast. If the monitor curve has 3 dB on band 0 and is being edited, the
// broadcast curve gets 3 dB as well and that is saved. Switching it off only sets the engine's
// flag and announces the properties.
void EqualizerViewModel::SetIsLinkActive(bool value)
{
    auto& e = Engine();
    if (value == e.IsLinkActive()) return;
    // Taken before any notice goes out, so a listener that changes the edit mode cannot alter
    // which curve is the source.
    const bool wasMonitor = isMonitorEditMode_;
    e.SetLinkActive(value);
    Raise("IsLinkActive");
    if (value) {
        e.SynchronizeCurves(wasMonitor);
        // The monitor curve just became the broadcast curve, which the settings keep.
        if (wasMonitor) SaveBroadcastCurve();
        if (isMonitorEditMode_) {
            RaisePropertyChanging({"IsMonitorEditMode"});
            isMonitorEditMode_ = false;
            Raise("IsMonitorEditMode");
            Raise("IsBroadcastEditMode");
            RefreshAllEqProperties();
        }
    }
    Raise("ShowTargetSelector");
    RefreshAllEqProperties();
}

// ------------------------------------------------------------------ modes

bool EqualizerViewModel::Is10BandMode() const { return Engine().EqMode() == "10Band"; }
bool EqualizerViewModel::Is15BandMode() const { return Engine().EqMode() == "15Band"; }
bool EqualizerViewModel::IsPeqMode() const { return Engine().EqMode() == "PEQ"; }

QString EqualizerViewModel::WindowTitle() const
{
    const std::string mode = Engine().EqMode();
    const char* key = kModes[0].title;
    for (const Mode& m : kModes)
        if (mode == m.engine) key = m.title;
    return QString::fromStdString(Loc().Item(key));
}

void EqualizerViewModel::SetSelectedEqMode(const QString& value)
{
    // Choosing the current mode again does not reach the engine.
    if (AreEqual(value, selectedEqMode_)) return;
    selectedEqMode_ = value;
    Raise("SelectedEqMode");
    const char* engineMode = kModes[0].engine;
    for (const Mode& m : kModes)
        if (value == QLatin1String(m.key)) engineMode = m.engine;
    // The engine's mode must change before the notices below, because the mode flags and the title
    // are read from it.
    Engine().SetEqMode(engineMode);
    Engine().ApplyCurrentEqToAllStreams();
    Raise("Is10BandMode");
    Raise("Is15BandMode");
    Raise("IsPeqMode");
    Raise("WindowTitle");
}

// ------------------------------------------------------------------ presets, slots, reset

void EqualizerViewModel::SetSelectedPreset(const QString& value)
{
    // Picking the preset already selected does not apply it again; Reset has to work around this.
    if (AreEqual(value, selectedPreset_)) return;
    selectedPreset_ = value;
    Raise("SelectedPreset");
    ApplyPreset(value);
}

// Applies a ten-band preset to all three kinds of curve for the target being edited, so that
// changing the mode keeps a similar sound. The fifteen bands and the parametric filters get gains
// interpolated at their own frequencies: with the pop preset, the 1000 Hz band of the fifteen gets
// -1.5, exactly the ten-band value there.
void EqualizerViewModel::ApplyPreset(const QString& key)
{
    // An empty key means that no preset is selected; the curve stays as it is.
    if (key.isEmpty()) return;
    const std::array<float, 10> gains = PresetGains(key);
    for (int i = 0; i < 10; ++i) SetCurveValue(Curve::Band10, i, gains[static_cast<std::size_t>(i)]);
    const auto& centres15 = Band15Centres();
    for (int i = 0; i < 15; ++i)
        SetCurveValue(Curve::Band15, i, InterpolateGain(gains, centres15[static_cast<std::size_t>(i)]));
    // Each filter's present frequency decides its gain; frequencies and Q are left alone.
    for (int i = 0; i < 5; ++i)
        SetCurveValue(Curve::PeqGain, i, InterpolateGain(gains, static_cast<double>(CurveValue(Curve::PeqFreq, i))));
    RefreshAllEqProperties();
}

// Stores the edited curve in the slot being left, then loads the other one. Slots hold ten-band
// gains only, so the fifteen-band and parametric curves do not change with them. A slot name other
// than "A" is treated as B.
void EqualizerViewModel::SwitchToSlot(const QString& slot)
{
    if (slot == activeSlot_) return;
    // Has to be read before the loop below overwrites the curve with the other slot's gains.
    const std::array<float, 10> current = EditedTenBand();
    if (activeSlot_ == QLatin1String("A"))
        slotA_ = current;
    else
        slotB_ = current;
    activeSlot_ = slot;
    const std::array<float, 10>& next = slot == QLatin1String("A") ? slotA_ : slotB_;
    for (int i = 0; i < 10; ++i) SetCurveValue(Curve::Band10, i, next[static_cast<std::size_t>(i)]);
    // The loaded curve may match another preset or none, so the label is worked out again.
    ShowPresetOfCurve();
    Raise("IsSlotAActive");
    Raise("IsSlotBActive");
}

// Returns curves, filters, link, lock and output gain to their defaults. The A and B slots keep
// their stored curves.
void EqualizerViewModel::Reset()
{
    auto& e = Engine();
    SetSelectedPreset(Text("eq_preset_flat"));
    // Needed besides the line above, whose setter returns early when flat is already the selected
    // name, even if the gains are not flat.
    ApplyPreset(Text("eq_preset_flat"));
    for (int i = 0; i < 15; ++i) {
        // Written to both targets directly, because SetCurveValue reaches only the one being
        // edited. The parametric loop below does so for the same reason.
        e.SetEq15Gain(i, 0.0f, false);
        e.SetEq15Gain(i, 0.0f, true);
    }
    for (const char* name : kBand15Names) Raise(name);
    const auto& centres = DefaultPeqCentres();
    for (int i = 0; i < 5; ++i) {
        for (bool monitor : {false, true}) {
            e.SetPeqGain(i, 0.0f, monitor);
            e.SetPeqFreq(i, centres[static_cast<std::size_t>(i)], monitor);
            e.SetPeqQ(i, 1.0f, monitor);
        }
    }
    for (std::size_t i = 0; i < 5; ++i) {
        Raise(kPeqGainNames[i]);
        Raise(kPeqFreqNames[i]);
        Raise(kPeqQNames[i]);
    }
    // These setters skip values that are already in place, so only real changes are announced.
    SetIsHpfActive(false);
    SetHpfFreqValue(80.0f);
    SetIsLpfActive(false);
    SetLpfFreqValue(16000.0f);
    SetIsChannelLocked(true);
    // If the link was off, this copies the curve being edited, flat by now, over the other one and
    // ends monitor editing. It therefore has to follow the flattening above.
    SetIsLinkActive(true);
    SetOutputGain(0.0f);
}

// ------------------------------------------------------------------ number boxes

double EqualizerViewModel::ParseNumberBox(const QString& text, double minimum, double maximum) const
{
    // The text is read in the UI culture. NaN reports that no value came back; it compares unequal
    // even to itself, so a caller has to test for it with isnan.
    return ParseNumberWithin(text, minimum, maximum, services_.Culture->Locale()).value_or(std::numeric_limits<double>::quiet_NaN());
}

} // namespace kv

// The master equaliser's view model on the real engine statics: presets and interpolation, modes,
// slots, link, reset, the order of its notifications, and what reaches the settings.
#include "FakeUiServices.h"
#include "ManualRuntime.h"
#include "EngineTestSupport.h"
#include "ViewModelFakes.h"

#include "core/localisation/LocalizationService.h"
#include "viewmodels/seams/AudioEngineAdapter.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/seams/SettingWriteQueue.h"
#include "viewmodels/tools/equalizer/EqualizerViewModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using kv::AudioEngine;
using kv::EqualizerViewModel;

// Runs the view model against the real AudioEngine, whose equaliser state is static and outlives a
// view model. A test can therefore set engine values before calling Make, or open a second view
// model on the curve the first one left. Settings go to an in-memory store through the write
// queue.
class EqualizerViewModelTest : public kvtest::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        loc.SetCurrentLanguage("en");
    }
    void TearDown() override
    {
        // The view model goes first so that it can queue nothing more. The queue is then drained
        // while the store is still alive, because writes left in it would run after this test.
        vm.reset();
        kv::SettingWrites().Drain();
        EngineFixture::TearDown();
    }

    // A second call replaces the view model, so references from an earlier call are no longer
    // valid. The new one is built before the old one is destroyed.
    EqualizerViewModel& Make()
    {
        vm = std::make_unique<EqualizerViewModel>(kvtest::UiServicesOf(adapter, store, loc, culture, runtime.Runtime()));
        return *vm;
    }
    // Names of the notifications raised while f runs.
    template <class F>
    std::vector<std::string> Raised(F&& f)
    {
        std::vector<std::string> names;
        // Needs a view model, so Make has to come first. The handler refers to the local list and
        // is therefore disconnected before the list is returned.
        auto c = QObject::connect(vm.get(), &kv::ObservableObject::propertyChanged,
                                  [&](const QString& n) { names.push_back(n.toStdString()); });
        f();
        QObject::disconnect(c);
        return names;
    }
    std::map<std::string, std::string> Stored()
    {
        // Gains are written through a queue, so the store is up to date only after draining. A
        // copy is returned; later edits need another call.
        kv::SettingWrites().Drain();
        return store.values;
    }
    // Every stored gain equals the broadcast ten-band curve (all ten stored unless `some`).
    void ExpectStoredIsBroadcast(bool some = false)
    {
        const auto values = Stored();
        for (int i = 0; i < 10; ++i) {
            const auto it = values.find("EqGain_" + std::to_string(i));
            // Editing a single band need not store the other nine, so such tests pass true and
            // have just the stored ones compared.
            if (some && it == values.end()) continue;
            // Ends this helper alone on a missing key; the calling test goes on.
            ASSERT_NE(it, values.end()) << i;
            EXPECT_FLOAT_EQ(std::stof(it->second), AudioEngine::GetEqGain(i, false)) << i;
        }
    }
    static std::array<float, 10> Curve(bool monitor)
    {
        std::array<float, 10> g{};
        for (int i = 0; i < 10; ++i) g[static_cast<std::size_t>(i)] = AudioEngine::GetEqGain(i, monitor);
        return g;
    }

    kv::AudioEngineAdapter adapter;
    kvtest::MemorySettingsStore store;
    kv::LocalizationService loc;
    kv::FixedCulture culture;
    kvtest::ManualRuntime runtime;
    std::unique_ptr<EqualizerViewModel> vm;
};

TEST_F(EqualizerViewModelTest, ConstructionAppliesAndSavesNothing)
{
    // Set before the view model exists, to show that opening takes over the engine's curve instead
    // of applying one of its own.
    AudioEngine::SetEqGain(3, 4.5f);
    auto& m = Make();
    EXPECT_EQ(m.SelectedEqMode(), "eq_mode_10band");
    EXPECT_EQ(m.SelectedPreset(), ""); // the curve is no preset's
    EXPECT_TRUE(m.IsSlotAActive());
    EXPECT_FALSE(m.IsSlotBActive());
    EXPECT_TRUE(m.IsBroadcastEditMode());
    EXPECT_FLOAT_EQ(m.Band3(), 4.5f);
    EXPECT_EQ(m.EqModes(), (QStringList{"eq_mode_10band", "eq_mode_15band", "eq_mode_parametric"}));
    EXPECT_EQ(m.PresetNames(), (QStringList{"eq_preset_flat", "eq_preset_pop", "eq_preset_rock", "eq_preset_classical",
                                            "eq_preset_jazz", "eq_preset_vocal", "eq_preset_theater", "eq_preset_lowcut"}));
    // Neither reading the curve nor filling the slots on opening may count as an edit that gets
    // saved.
    EXPECT_TRUE(Stored().empty());
    EXPECT_FLOAT_EQ(AudioEngine::GetEqGain(3, false), 4.5f);
}

TEST_F(EqualizerViewModelTest, EngineModeGivesTheInitialKeyAndTitle)
{
    const struct {
        const char* engine;
        const char* key;
        // Mode names are compared with their case: "peq" is unknown, so key and title fall back to
        // the ten-band mode.
        const char* title;
    } cases[] = {{"10Band", "eq_mode_10band", "eq_title_10band"},
                 {"15Band", "eq_mode_15band", "eq_title_15band"},
                 {"PEQ", "eq_mode_parametric", "eq_title_peq"},
                 {"peq", "eq_mode_10band", "eq_title_10band"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine);
        AudioEngine::EqMode = c.engine;
        auto& m = Make();
        EXPECT_EQ(m.SelectedEqMode().toStdString(), c.key);
        EXPECT_EQ(m.WindowTitle().toStdString(), loc.Item(c.title));
        EXPECT_EQ(m.Is15BandMode(), std::string(c.engine) == "15Band");
        EXPECT_EQ(m.IsPeqMode(), std::string(c.engine) == "PEQ");
        // The flags look at the engine's own text, without that fallback. For "peq" all three are
        // false, although the selected key is the ten-band one.
        EXPECT_EQ(m.Is10BandMode(), std::string(c.engine) == "10Band");
    }
}

TEST_F(EqualizerViewModelTest, ChoosingAModeSetsTheEngineAndTellsTheFlagsAndTitle)
{
    auto& m = Make();
    auto names = Raised([&] { m.SetSelectedEqMode("eq_mode_15band"); });
    EXPECT_EQ(AudioEngine::EqMode.get(), "15Band");
    // The order matters: the selected mode is announced first, then the flags and the title that
    // depend on it. Choosing the same mode again raises nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"SelectedEqMode", "Is10BandMode", "Is15BandMode", "IsPeqMode", "WindowTitle"}));
    EXPECT_TRUE(Raised([&] { m.SetSelectedEqMode("eq_mode_15band"); }).empty());
    m.SetSelectedEqMode("eq_mode_parametric");
    EXPECT_EQ(AudioEngine::EqMode.get(), "PEQ");
    // Unknown keys and a null key lead to the ten-band mode rather than being rejected. None of
    // these mode changes writes a setting.
    m.SetSelectedEqMode("nonsense");
    EXPECT_EQ(AudioEngine::EqMode.get(), "10Band");
    m.SetSelectedEqMode(QString());
    EXPECT_EQ(AudioEngine::EqMode.get(), "10Band");
    EXPECT_TRUE(Stored().empty());
}

TEST_F(EqualizerViewModelTest, InterpolationOnTheLogAxis)
{
    const std::array<float, 10> pop = EqualizerViewModel::PresetGains("eq_preset_pop");
    // Below the first band the gain of that band holds, and above the last one, at 20000 Hz, the
    // gain of the last. Nothing is extrapolated.
    EXPECT_FLOAT_EQ(EqualizerViewModel::InterpolateGain(pop, 25.0), 2.0f);
    EXPECT_FLOAT_EQ(EqualizerViewModel::InterpolateGain(pop, 16000.0), 2.5f);
    EXPECT_FLOAT_EQ(EqualizerViewModel::InterpolateGain(pop, 20000.0), 2.5f);
    EXPECT_FLOAT_EQ(EqualizerViewModel::InterpolateGain(pop, 1000.0), -1.5f);
    EXPECT_FLOAT_EQ(EqualizerViewModel::InterpolateGain(pop, 4000.0), 1.0f);
    // NaN fits no band and gives a gain of 0.
    EXPECT_EQ(EqualizerViewModel::InterpolateGain(pop, std::nan("")), 0.0f);
}

TEST_F(EqualizerViewModelTest, PresetsFillAllThreeCurvesOfTheEditedCurve)
{
    const struct {
        const char* key;
        std::vector<double> fifteen;
        // Left empty where the parametric gains are not compared; the loop below runs over this
        // list's length.
        std::vector<double> peq;
    } cases[] = {
        {"eq_preset_pop",
         {2, 1.8219, 1.4828, 0.4829, -0.3561, -1, -1.339, -1.5, -1.5, -0.4829, 0.3219, 1, 1.3277, 1.8219, 2.5},
         {0.9658, -1, -1.5, 1, 2.085}},
        {"eq_preset_lowcut", {-12, -10.5754, -7.931, -3.9316, -1.2877, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The parametric mode is active, yet choosing a preset must also fill the ten-band and
        // fifteen-band curves, so a later change of mode finds the same sound. The last two are
        // interpolated from the ten gains.
        AudioEngine::EqMode = "PEQ";
        auto& m = Make();
        m.SetSelectedPreset(c.key);
        const auto gains = EqualizerViewModel::PresetGains(c.key);
        for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(AudioEngine::GetEqGain(i, false), gains[static_cast<std::size_t>(i)]);
        for (int i = 0; i < 15; ++i)
            EXPECT_NEAR(AudioEngine::GetEq15Gain(i, false), c.fifteen[static_cast<std::size_t>(i)], 5e-5) << i;
        for (std::size_t i = 0; i < c.peq.size(); ++i)
            EXPECT_NEAR(AudioEngine::GetPeqGain(static_cast<int>(i), false), c.peq[i], 5e-5) << i;
        // Linked: both curves; the ten gains saved even in parametric mode.
        EXPECT_EQ(Curve(true), Curve(false));
        ExpectStoredIsBroadcast();
    }
}

TEST_F(EqualizerViewModelTest, UnknownPresetZeroesTheGainsAndKeepsNodes)
{
    auto& m = Make();
    m.SetSelectedPreset("eq_preset_rock");
    // Set on the engine without naming a curve while the link is on; the checks below expect the
    // values on broadcast and monitor alike.
    AudioEngine::SetPeqFreq(2, 1234.0f);
    AudioEngine::SetPeqQ(2, 3.0f);
    m.SetSelectedPreset("no_such_preset");
    // An unknown preset acts as a curve of zeros in all three modes. Frequency and Q of the
    // parametric nodes are not part of a preset and stay.
    for (bool monitor : {false, true}) {
        for (int i = 0; i < 10; ++i) EXPECT_EQ(AudioEngine::GetEqGain(i, monitor), 0.0f);
        for (int i = 0; i < 15; ++i) EXPECT_EQ(AudioEngine::GetEq15Gain(i, monitor), 0.0f);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(AudioEngine::GetPeqGain(i, monitor), 0.0f);
        EXPECT_EQ(AudioEngine::GetPeqFreq(2, monitor), 1234.0f);
        EXPECT_EQ(AudioEngine::GetPeqQ(2, monitor), 3.0f);
    }
}

TEST_F(EqualizerViewModelTest, EmptyOrNullPresetChangesNothingButIsStored)
{
    auto& m = Make();
    m.SetSelectedPreset("eq_preset_rock");
    const auto before = Curve(false);
    for (const QString& key : {QString(""), QString()}) {
        m.SetSelectedPreset(key);
        // Qt treats a null and an empty string as equal when comparing, so the null state is
        // checked separately: both must be kept as given.
        EXPECT_EQ(m.SelectedPreset().isNull(), key.isNull());
        EXPECT_EQ(Curve(false), before);
    }
    // Reselecting the selected preset does not apply it again.
    m.SetSelectedPreset("eq_preset_pop");
    // Moves the curve away from the preset. The selected name stays, so choosing it again is no
    // change and must not overwrite the edit.
    m.SetBand0(9.0f);
    EXPECT_TRUE(Raised([&] { m.SetSelectedPreset("eq_preset_pop"); }).empty());
    EXPECT_EQ(AudioEngine::GetEqGain(0, false), 9.0f);
    EXPECT_EQ(m.SelectedPreset(), "eq_preset_pop");
}

TEST_F(EqualizerViewModelTest, SlotsAToBToARestoresA)
{
    auto& m = Make();
    m.SetBand2(3.0f);
    const auto a = Curve(false);
    // Switching keeps the edited curve in slot A and loads B, so the 3 dB on band 2 leave the
    // engine.
    m.SwitchToSlot("B");
    EXPECT_TRUE(m.IsSlotBActive());
    EXPECT_EQ(AudioEngine::GetEqGain(2, false), 0.0f); // B holds the curve at opening
    m.SetBand5(-4.0f);
    auto names = Raised([&] { m.SwitchToSlot("A"); });
    EXPECT_EQ(Curve(false), a);
    // The slot flags come last, after the notifications for the values that the switch has
    // replaced. Switching to the slot already active raises nothing.
    EXPECT_EQ(names.back(), "IsSlotBActive");
    EXPECT_EQ(names[names.size() - 2], "IsSlotAActive");
    EXPECT_TRUE(Raised([&] { m.SwitchToSlot("A"); }).empty());
    m.SwitchToSlot("B");
    EXPECT_EQ(AudioEngine::GetEqGain(5, false), -4.0f);
    // A switch replaces the whole curve, so all ten gains must be stored here and not just the
    // edited ones.
    ExpectStoredIsBroadcast();
}

TEST_F(EqualizerViewModelTest, LinkOnWhileEditingTheMonitorCopiesItOntoBroadcast)
{
    auto& m = Make();
    m.SetIsLinkActive(false);
    EXPECT_TRUE(m.ShowTargetSelector());
    // Selecting the monitor makes sense only with the link off. The edits below touch ten-band,
    // fifteen-band and parametric values, because linking has to copy every one of these sets.
    m.SetIsMonitorEditMode(true);
    m.SetBand1(5.0f);
    m.SetBand15_3(2.0f);
    m.SetPeqGain0(1.0f);
    m.SetPeqFreq1(300.0f);
    m.SetPeqQ2(2.5f);
    EXPECT_EQ(AudioEngine::GetEqGain(1, false), 0.0f);
    // Turning the link on takes the curve being edited as the source, here the monitor's, and then
    // returns the editing to broadcast.
    m.SetIsLinkActive(true);
    EXPECT_TRUE(m.IsBroadcastEditMode());
    EXPECT_FALSE(m.ShowTargetSelector());
    EXPECT_EQ(AudioEngine::GetEqGain(1, false), 5.0f);
    EXPECT_EQ(AudioEngine::GetEq15Gain(3, false), 2.0f);
    EXPECT_EQ(AudioEngine::GetPeqGain(0, false), 1.0f);
    EXPECT_EQ(AudioEngine::GetPeqFreq(1, false), 300.0f);
    EXPECT_EQ(AudioEngine::GetPeqQ(2, false), 2.5f);
    // The monitor edit became the house curve: the settings follow it.
    ExpectStoredIsBroadcast();
}

TEST_F(EqualizerViewModelTest, LinkOffCopiesNothingAndMonitorEditsAreNotSaved)
{
    auto& m = Make();
    m.SetBand0(1.5f);
    m.SetIsLinkActive(false);
    // Turning the link off leaves both curves as they were; they part with the first edit that
    // follows.
    EXPECT_EQ(Curve(true), Curve(false));
    m.SetIsMonitorEditMode(true);
    m.SetBand0(-6.0f);
    EXPECT_EQ(AudioEngine::GetEqGain(0, false), 1.5f);
    EXPECT_EQ(AudioEngine::GetEqGain(0, true), -6.0f);
    EXPECT_FLOAT_EQ(m.Band0(), -6.0f);
    // The stored gain is still that of the broadcast edit; the -6 on the monitor must not reach
    // the settings.
    EXPECT_EQ(Stored()["EqGain_0"], "1.5");
    ExpectStoredIsBroadcast(true);
    // The band properties read the curve being edited, so the same property shows 1.5 again.
    m.SetIsBroadcastEditMode(true);
    EXPECT_FLOAT_EQ(m.Band0(), 1.5f);
}

// The preset box names what the curve holds after a slot switch or on opening, never a preset
// the curve has left.
TEST_F(EqualizerViewModelTest, ThePresetBoxFollowsTheCurveOfTheSlotAndOfTheOpenedWindow)
{
    auto& m = Make();
    EXPECT_EQ(m.SelectedPreset(), "eq_preset_flat");
    m.SetSelectedPreset("eq_preset_rock");
    m.SwitchToSlot("B"); // B holds the curve of the opening: flat
    EXPECT_EQ(m.SelectedPreset(), "eq_preset_flat");
    m.SetSelectedPreset("eq_preset_jazz");
    m.SwitchToSlot("A");
    EXPECT_EQ(m.SelectedPreset(), "eq_preset_rock");
    // Takes the curve 2 dB off the preset. After going to B and back the name is worked out from
    // the gains, which match no preset, so the box is empty.
    m.SetBand4(m.Band4() + 2.0f);
    m.SwitchToSlot("B");
    m.SwitchToSlot("A");
    EXPECT_EQ(m.SelectedPreset(), "");
    vm.reset();
    // Puts band 4 back to its preset value in the engine, where the curve has outlived the view
    // model. The new view model must recognise the preset from the gains alone.
    AudioEngine::SetEqGain(4, EqualizerViewModel::PresetGains("eq_preset_rock")[4]);
    EXPECT_EQ(Make().SelectedPreset(), "eq_preset_rock");
}

TEST_F(EqualizerViewModelTest, MonitorEditThenResetStoresTheBroadcastCurve)
{
    auto& m = Make();
    m.SetSelectedPreset("eq_preset_rock");
    m.SetIsLinkActive(false);
    m.SetIsMonitorEditMode(true);
    // Goes to the monitor curve only, so the settings must still hold the broadcast curve with the
    // rock preset.
    m.SetSelectedPreset("eq_preset_vocal");
    ExpectStoredIsBroadcast();
    // Called while the monitor is being edited, yet the broadcast curve is cleared and stored as
    // well.
    m.Reset();
    ExpectStoredIsBroadcast();
    EXPECT_EQ(Curve(false), (std::array<float, 10>{}));
}

TEST_F(EqualizerViewModelTest, ResetRestoresDefaultsButNotModeBypassOrSlots)
{
    auto& m = Make();
    // The mode, the bypass and the slot set in these three lines have to survive the reset. The
    // values changed after them are expected to go back to their defaults.
    m.SetSelectedEqMode("eq_mode_15band");
    m.SetIsBypassed(true);
    m.SwitchToSlot("B");
    m.SetSelectedPreset("eq_preset_jazz");
    m.SetPeqFreq3(5000.0f);
    m.SetPeqQ3(4.0f);
    m.SetIsHpfActive(true);
    m.SetHpfFreqValue(150.0f);
    m.SetIsLpfActive(true);
    m.SetLpfFreqValue(12000.0f);
    m.SetIsChannelLocked(false);
    m.SetIsLinkActive(false);
    m.SetIsMonitorEditMode(true);
    m.SetBand15_4(3.0f);
    m.SetOutputGain(-3.0f);
    m.Reset();
    // Both curves are checked because the link was off and the monitor selected at the time of the
    // reset, which must not limit it to one curve.
    for (bool monitor : {false, true}) {
        EXPECT_EQ(Curve(monitor), (std::array<float, 10>{}));
        for (int i = 0; i < 15; ++i) EXPECT_EQ(AudioEngine::GetEq15Gain(i, monitor), 0.0f);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(AudioEngine::GetPeqGain(i, monitor), 0.0f);
            EXPECT_EQ(AudioEngine::GetPeqFreq(i, monitor), EqualizerViewModel::DefaultPeqCentres()[static_cast<std::size_t>(i)]);
            EXPECT_EQ(AudioEngine::GetPeqQ(i, monitor), 1.0f);
        }
    }
    EXPECT_FALSE(AudioEngine::IsHpfEnabled);
    EXPECT_EQ(AudioEngine::HpfFrequency, 80.0f);
    EXPECT_FALSE(AudioEngine::IsLpfEnabled);
    EXPECT_EQ(AudioEngine::LpfFrequency, 16000.0f);
    EXPECT_TRUE(AudioEngine::IsChannelLocked);
    EXPECT_TRUE(AudioEngine::IsLinkActive);
    EXPECT_EQ(AudioEngine::OutputGain, 0.0f);
    EXPECT_TRUE(m.IsBroadcastEditMode());
    EXPECT_EQ(AudioEngine::EqMode.get(), "15Band");
    EXPECT_EQ(m.SelectedEqMode(), "eq_mode_15band");
    EXPECT_TRUE(AudioEngine::IsEqBypassed);
    EXPECT_TRUE(m.IsSlotBActive());
    // The zeroed curve is that of the flat preset, so the box names it instead of jazz.
    EXPECT_EQ(m.SelectedPreset(), "eq_preset_flat");
}

TEST_F(EqualizerViewModelTest, FiltersPassTheOtherHalfAndCompareExactly)
{
    auto& m = Make();
    // The switch and the frequency of a filter are two halves of one setting. Changing the
    // frequency must leave the filter off, and turning it on below must keep 120.5.
    m.SetHpfFreqValue(120.5f);
    EXPECT_FALSE(AudioEngine::IsHpfEnabled);
    EXPECT_EQ(AudioEngine::HpfFrequency, 120.5f);
    m.SetIsHpfActive(true);
    EXPECT_EQ(AudioEngine::HpfFrequency, 120.5f);
    // Setting the same value again is no change and raises nothing; the output gain behaves the
    // same way.
    EXPECT_TRUE(Raised([&] { m.SetHpfFreqValue(120.5f); }).empty());
    EXPECT_EQ(Raised([&] { m.SetLpfFreqValue(15000.0f); }), (std::vector<std::string>{"LpfFreqValue"}));
    m.SetIsLpfActive(true);
    EXPECT_TRUE(AudioEngine::IsLpfEnabled);
    EXPECT_EQ(AudioEngine::LpfFrequency, 15000.0f);
    m.SetOutputGain(2.5f);
    EXPECT_EQ(AudioEngine::OutputGain, 2.5f);
    EXPECT_TRUE(Raised([&] { m.SetOutputGain(2.5f); }).empty());
}

TEST_F(EqualizerViewModelTest, RefreshRaisesFortyNotificationsInOrder)
{
    auto& m = Make();
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) expected.push_back("Band" + std::to_string(i));
    for (int i = 0; i < 15; ++i) expected.push_back("Band15_" + std::to_string(i));
    // Each parametric node announces gain, frequency and Q together before the next node follows.
    // With 10 and 15 bands and 5 * 3 node values this makes 40.
    for (int i = 0; i < 5; ++i) {
        expected.push_back("PeqGain" + std::to_string(i));
        expected.push_back("PeqFreq" + std::to_string(i));
        expected.push_back("PeqQ" + std::to_string(i));
    }
    // Besides the general notification, a property has a signal of its own; the first and the last
    // one in the order are sampled here.
    QSignalSpy band0(vm.get(), SIGNAL(band0Changed()));
    QSignalSpy q4(vm.get(), SIGNAL(peqQ4Changed()));
    EXPECT_EQ(Raised([&] { m.RefreshAllEqProperties(); }), expected);
    EXPECT_EQ(band0.count(), 1);
    EXPECT_EQ(q4.count(), 1);
    // A band set notifies even when the value is the same.
    EXPECT_EQ(Raised([&] { m.SetBand4(0.0f); }), (std::vector<std::string>{"Band4"}));
}

TEST_F(EqualizerViewModelTest, TitleFollowsTheLanguageAndSurvivesTheViewModel)
{
    auto& m = Make();
    QSignalSpy title(vm.get(), SIGNAL(windowTitleChanged()));
    loc.SetCurrentLanguage("zh-CN");
    // One change of language announces the title once, and the text is looked up anew in the new
    // language.
    EXPECT_EQ(title.count(), 1);
    EXPECT_EQ(m.WindowTitle().toStdString(), loc.Item("eq_title_10band"));
    // The title must be a translation and not the bare key.
    EXPECT_NE(m.WindowTitle().toStdString(), "eq_title_10band");
    vm.reset();
    // The service lives longer than the view model, so the view model must have taken its handler
    // back when it was destroyed.
    loc.SetCurrentLanguage("en"); // no handler of the gone view model may run
}

TEST_F(EqualizerViewModelTest, GainsAreStoredInvariantAndTheLastOfManyWins)
{
    // German writes a comma as the decimal separator. The stored text must keep the point, or
    // reading it back would depend on the culture.
    culture.Set(QLocale(QLocale::German, QLocale::Germany));
    auto& m = Make();
    m.SetBand0(1.5f);
    EXPECT_EQ(Stored()["EqGain_0"], "1.5");
    // A hundred quick edits of one band queue up behind each other; the store must end with the
    // last, 100 / 10 = 10, written without decimals.
    for (int i = 1; i <= 100; ++i) m.SetBand7(static_cast<float>(i) / 10.0f);
    EXPECT_EQ(Stored()["EqGain_7"], "10");
}

TEST_F(EqualizerViewModelTest, NodeBoxesTakeOnlyNumbersWithinTheirBounds)
{
    culture.Set(QLocale(QLocale::English, QLocale::UnitedStates));
    auto& m = Make();
    // NaN is the answer for input that is refused, whether it lies outside the bounds, as 10 does
    // for 20 to 500, or is not a number at all. Both bounds are valid values.
    EXPECT_TRUE(std::isnan(m.ParseNumberBox("10", 20, 500)));
    EXPECT_EQ(m.ParseNumberBox("500", 20, 500), 500.0);
    EXPECT_EQ(m.ParseNumberBox("500", 500, 5000), 500.0);
    EXPECT_TRUE(std::isnan(m.ParseNumberBox("loud", 0.1, 10)));
}

} // namespace

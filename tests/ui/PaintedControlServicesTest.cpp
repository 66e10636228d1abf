// Where the painted controls reach the engine, the clock and the culture: the services attached to the QML
// engine that made them, those handed to one made directly, and nothing process-wide otherwise.
#include "FakeAudioEngine.h"
#include "FakeUiServices.h"
#include "ManualRuntime.h"
#include "UiTestSupport.h"
#include "controls/AnalogVuMeter.h"
#include "controls/CyberScanLinePanel.h"
#include "controls/EqualizerVisualizer.h"
#include "controls/SpectrumVisualizer.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A culture whose minus differs from the C locale's.
QLocale Swedish() { return QLocale(QLocale::Swedish, QLocale::Sweden); }

} // namespace

// Gives the controls recognisable fakes, such as an odd time or a Swedish culture, and reads them
// back from the control's paint input or accessors to see which source it used. The tests cover a
// control with no services, one given them by SetServices, and ones created from QML that take
// them from the app. Engines and clocks are compared by address where possible, so an
// equal-looking substitute would not pass.
TEST(PaintedControlServices, WithoutAnyTheyDrawSilenceOnTheSystemClockAndCulture)
{
    AnalogVuMeter meter;
    SpectrumVisualizer spectrum;
    EXPECT_FALSE(meter.HasServices());
    EXPECT_EQ(&meter.Engine(), &NoAudioEngine());
    EXPECT_EQ(&meter.Clock(), ViewModelRuntime::System().Clock);
    EXPECT_EQ(meter.Culture(), QLocale::system());
    // A handle and the playing state are set first, so that resting bands cannot be put down to an
    // idle control.
    spectrum.SetAudioHandle(7);
    spectrum.SetIsPlaying(true);
    spectrum.UpdateSpectrum();
    EXPECT_TRUE(SpectrumBandsAtRest(spectrum.Bands()));
}

TEST(PaintedControlServices, AControlMadeDirectlyReadsTheServicesHandedToIt)
{
    kvtest::FakeAudioEngine engine;
    engine.spectra[7] = std::vector<float>(kSpectrumBinCount, 0.0f);
    engine.spectra[7][5] = 0.2f;
    kvtest::FixedClock clock;
    clock.utcSeconds = 4321.5;
    kvtest::FakeUiServices fakes;
    fakes.culture.Set(Swedish());

    AnalogVuMeter meter;
    meter.SetServices(fakes.On(engine, clock));
    // The fake times have exact binary fractions, so they can be compared for equality without a
    // tolerance.
    EXPECT_EQ(meter.PaintInput().UtcSeconds, 4321.5);
    EXPECT_EQ(meter.PaintInput().Culture, Swedish());
    // -2.71 is shown as 3 with the Swedish minus sign, U+2212. The C locale would give an ASCII
    // hyphen, so the text proves that the culture reaches the readout.
    EXPECT_EQ(vu::ReadoutText(-2.71, meter.PaintInput().Culture), QStringLiteral("\u2014 \u22123 \u2014"));

    SpectrumVisualizer spectrum;
    spectrum.SetServices(fakes.On(engine, clock));
    spectrum.SetAudioHandle(7);
    spectrum.SetIsPlaying(true);
    spectrum.UpdateSpectrum();
    // The fake engine records the handle of each spectrum read, so this list shows exactly one
    // read, for handle 7, from the single update.
    EXPECT_EQ(engine.spectrumReads, std::vector<int>{7});
}

TEST(PaintedControlServices, QmlMadeControlsTakeTheServicesOfTheirEngine)
{
    kvtest::TestApp t;
    kvtest::FakeAudioEngine engine;
    engine.SetEqMode("15Band");
    kvtest::FixedClock clock;
    clock.utcSeconds = 777.25;
    clock.localTime = QTime(10, 20, 30, 456);
    FixedCulture culture(Swedish());
    // A copy of the app's runtime in which only the clock is replaced; the rest stays as the app
    // set it up.
    ViewModelRuntime runtime = t.app.Services().Runtime;
    runtime.Clock = &clock;
    // The fakes are put in place before the QML is created, so the controls find them from the
    // start.
    t.app.SetServices(kvtest::WithFakes(t.app.Services(), engine, runtime, culture));

    auto root = t.Create(R"(
        import QtQuick
        import Korvalinde
        Item {
            AnalogVuMeter { objectName: "meter" }
            SpectrumVisualizer { objectName: "spectrum" }
            EqualizerVisualizer { objectName: "equalizer" }
            CyberScanLinePanel { objectName: "hud" }
        }
    )");
    auto* meter = kvtest::Named<AnalogVuMeter>(root.get(), "meter");
    auto* spectrum = kvtest::Named<SpectrumVisualizer>(root.get(), "spectrum");
    auto* equalizer = kvtest::Named<EqualizerVisualizer>(root.get(), "equalizer");
    auto* hud = kvtest::Named<CyberScanLinePanel>(root.get(), "hud");
    // Stops the test here if a control was not created, before the pointers are used below.
    ASSERT_TRUE(meter && spectrum && equalizer && hud);

    EXPECT_EQ(meter->PaintInput().UtcSeconds, 777.25);
    EXPECT_EQ(meter->PaintInput().Culture, Swedish());
    // The frame carries only the millisecond part of the fake local time 10:20:30.456.
    EXPECT_EQ(spectrum->Frame().LocalMillisecond, 456);
    EXPECT_EQ(equalizer->Input().eqMode, QStringLiteral("15Band"));
    EXPECT_EQ(&hud->Engine(), &engine);
    EXPECT_EQ(&hud->Clock(), &clock);

    // Services handed over later replace those found.
    kvtest::FixedClock other;
    other.utcSeconds = 1.5;
    kvtest::FakeUiServices fakes;
    meter->SetServices(fakes.On(NoAudioEngine(), other));
    EXPECT_EQ(meter->PaintInput().UtcSeconds, 1.5);
    // No culture was set on these fakes, so the C locale takes the place of Swedish: the new
    // services replace the earlier ones as a set, not just the clock.
    EXPECT_EQ(meter->PaintInput().Culture, QLocale::c());
}

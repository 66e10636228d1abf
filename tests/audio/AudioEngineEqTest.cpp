// The master equaliser and filters of the audio engine: curves, link, channel lock, modes, bypass,
// asserted on the levels of tones the test devices render.
#include "audio/engine/AudioEngine.h"

#include "EngineTestSupport.h"

using kv::AudioEngine;
using kv::SoundButton;
namespace audio = kv::audio;

namespace {

class MasterEq : public kvtest::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        OpenDevices();
    }

    // A playing stream of a tone on a device.
    int Playing(double hz, int device, const SoundButton* cue = nullptr)
    {
        const int h = AudioEngine::CreateStream(Tone(hz, 4.0, kAmplitude, "tone" + std::to_string(++files_) + ".wav"), cue, device);
        EXPECT_NE(h, 0);
        EXPECT_TRUE(AudioEngine::Play(h));
        return h;
    }
    // Gain in dB of a channel of a device against the tone as recorded, once glides have settled.
    static double Gain(int device, int channel = 0)
    {
        Render(device, 4410);
        return Db(Rms(Render(device, 8820), channel) / (kAmplitude / std::sqrt(2.0)));
    }

    static constexpr double kAmplitude = 0.25;
    int files_ = 0;
};

} // namespace

TEST_F(MasterEq, BandsOutsideTheirRangeAreIgnored)
{
    AudioEngine::SetEqGain(10, 3.0f);
    AudioEngine::SetEq15Gain(15, 3.0f);
    AudioEngine::SetPeqGain(-1, 3.0f);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(AudioEngine::GetEqGain(i), 0.0f);
    struct Case {
        const char* what;
        float got, expected;
    } cases[] = {
        {"GetEqGain(-1)", AudioEngine::GetEqGain(-1, false), 0.0f},
        {"GetEqGain(10)", AudioEngine::GetEqGain(10, true), 0.0f},
        {"GetEq15Gain(15)", AudioEngine::GetEq15Gain(15, false), 0.0f},
        {"GetPeqGain(5)", AudioEngine::GetPeqGain(5, false), 0.0f},
        {"GetPeqFreq(5)", AudioEngine::GetPeqFreq(5, false), 80.0f},
        {"GetPeqQ(7, true)", AudioEngine::GetPeqQ(7, true), 1.0f},
        {"GetPeqFreq(4)", AudioEngine::GetPeqFreq(4, false), 12000.0f},
        {"GetPeqQ(0)", AudioEngine::GetPeqQ(0, false), 1.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(MasterEq, LinkedEditsReachBothCurvesUnlinkedOnlyTheChosenOne)
{
    AudioEngine::SetPeqQ(2, 4.0f, false);
    EXPECT_EQ(AudioEngine::GetPeqQ(2, true), 4.0f);
    EXPECT_EQ(AudioEngine::GetPeqQ(2, false), 4.0f);

    AudioEngine::IsLinkActive = false;
    AudioEngine::SetEqGain(3, 5.0f, true);
    AudioEngine::SetEq15Gain(7, -2.0f, false);
    EXPECT_EQ(AudioEngine::GetEqGain(3, true), 5.0f);
    EXPECT_EQ(AudioEngine::GetEqGain(3, false), 0.0f);
    EXPECT_EQ(AudioEngine::GetEq15Gain(7, false), -2.0f);
    EXPECT_EQ(AudioEngine::GetEq15Gain(7, true), 0.0f);

    AudioEngine::SynchronizeCurves(true); // the monitor curve is the source
    EXPECT_EQ(AudioEngine::GetEqGain(3, false), 5.0f);
    EXPECT_EQ(AudioEngine::GetEq15Gain(7, false), 0.0f);
}

TEST_F(MasterEq, AnUnlinkedMonitorPartnerHearsTheMonitorCurveOnceRegistered)
{
    AudioEngine::IsLinkActive = false;
    AudioEngine::SetEqGain(5, 6.0f, false);
    AudioEngine::SetEqGain(5, -6.0f, true);
    const int primary = Playing(1000, kBroadcast);
    const int partner = Playing(1000, kMonitor);
    AudioEngine::RegisterMonitorHandle(primary, partner);
    // Set up before it was registered: the broadcast curve until the next re-application.
    EXPECT_NEAR(Gain(kMonitor), 6.0, 0.3);
    AudioEngine::ApplyCurrentEqToAllStreams();
    EXPECT_NEAR(Gain(kMonitor), -6.0, 0.3);
    EXPECT_NEAR(Gain(kBroadcast), 6.0, 0.3);
    // Linked, every stream hears the broadcast curve.
    AudioEngine::IsLinkActive = true;
    AudioEngine::ApplyCurrentEqToAllStreams();
    EXPECT_NEAR(Gain(kMonitor), 6.0, 0.3);
}

TEST_F(MasterEq, WithoutTheChannelLockOnlyTheFirstChannelIsEqualised)
{
    AudioEngine::IsChannelLocked = false;
    AudioEngine::SetEqGain(5, 6.0f);
    Playing(1000, kBroadcast);
    Render(kBroadcast, 4410);
    const auto out = Render(kBroadcast, 8820);
    const double reference = kAmplitude / std::sqrt(2.0);
    EXPECT_NEAR(Db(Rms(out, 0) / reference), 6.0, 0.3);
    EXPECT_NEAR(Db(Rms(out, 1) / reference), 0.0, 0.01);
}

TEST_F(MasterEq, QToBandwidth)
{
    EXPECT_EQ(AudioEngine::QToBandwidth(0.0f), AudioEngine::QToBandwidth(0.001f));
    EXPECT_EQ(AudioEngine::QToBandwidth(-3.0f), AudioEngine::QToBandwidth(0.001f));
    EXPECT_NEAR(AudioEngine::QToBandwidth(1.0f), 1.388, 0.001);
    EXPECT_NEAR(AudioEngine::QToBandwidth(0.707f), 1.9, 0.01);
    EXPECT_NEAR(AudioEngine::QToBandwidth(4.318f), 1.0 / 3.0, 0.001);
}

TEST_F(MasterEq, TheModeChoosesTheCurve)
{
    AudioEngine::SetEqGain(5, 3.0f);    // 1 kHz of the ten bands
    AudioEngine::SetEq15Gain(8, 6.0f);  // 1 kHz of the fifteen bands
    AudioEngine::SetPeqGain(2, 9.0f);   // the third parametric band, 1 kHz
    Playing(1000, kBroadcast);
    struct Case {
        const char* mode;
        double gain;
    } cases[] = {{"10Band", 3.0}, {"15Band", 6.0}, {"PEQ", 9.0}, {"15band", 3.0}, {"", 3.0}, {"PEQ", 9.0}};
    for (const auto& c : cases) {
        AudioEngine::EqMode = c.mode;
        AudioEngine::ApplyCurrentEqToAllStreams();
        EXPECT_NEAR(Gain(kBroadcast), c.gain, 0.35) << "mode '" << c.mode << "'";
    }
    // A parametric band follows its frequency: two octaves off, only its skirt is left.
    AudioEngine::SetPeqFreq(2, 4000.0f);
    EXPECT_LT(Gain(kBroadcast), 1.0);
}

TEST_F(MasterEq, SwitchingTheModeLeavesNoBandOfThePreviousMode)
{
    AudioEngine::EqMode = "15Band";
    AudioEngine::SetEq15Gain(11, 12.0f); // 4 kHz, a band the ten-band mode does not have
    Playing(4000, kBroadcast);
    EXPECT_NEAR(Gain(kBroadcast), 12.0, 0.3);
    AudioEngine::EqMode = "10Band";
    AudioEngine::ApplyCurrentEqToAllStreams();
    EXPECT_NEAR(Gain(kBroadcast), 0.0, 0.1);
}

TEST_F(MasterEq, BypassFlattensEveryStreamAndRestoresOnlyTheMasterOnes)
{
    AudioEngine::SetEqGain(5, 6.0f);
    const int master = Playing(1000, kBroadcast);
    EXPECT_NEAR(Gain(kBroadcast), 6.0, 0.3);
    AudioEngine::UpdateBypassState(true);
    EXPECT_TRUE(AudioEngine::IsEqBypassed);
    EXPECT_NEAR(Gain(kBroadcast), 0.0, 0.1);

    SoundButton cue;
    cue.EqEnabled = true;
    cue.EqGains[5] = 6.0f;
    Playing(1000, kMonitor, &cue); // made while bypassed
    EXPECT_NEAR(Gain(kMonitor), 0.0, 0.1);

    AudioEngine::UpdateBypassState(false);
    EXPECT_NEAR(Gain(kBroadcast), 6.0, 0.3);
    EXPECT_NEAR(Gain(kMonitor), 0.0, 0.1);
    AudioEngine::FreeStream(master);
}

TEST_F(MasterEq, ASwitchedOffFilterStaysAsAnAllPass)
{
    Playing(120, kBroadcast);
    Playing(120, kMonitor);
    AudioEngine::UpdateHpfState(false, 120.0f);
    EXPECT_FALSE(AudioEngine::IsHpfEnabled);
    EXPECT_EQ(AudioEngine::HpfFrequency.load(), 120.0f);
    for (int device : {kBroadcast, kMonitor}) {
        Render(device, 4410);
        const auto out = Render(device, 4410);
        // At its centre an all-pass turns the tone upside down and keeps its level.
        const auto tone = kvtest::sine(kRate, 2, 4.0, 120, kAmplitude);
        const std::size_t start = 4410 * 2; // the frames heard before
        double dot = 0, energy = 0;
        for (std::size_t i = 0; i < out.size(); i += 2) {
            dot += double(out[i]) * tone.samples[start + i];
            energy += double(tone.samples[start + i]) * tone.samples[start + i];
        }
        EXPECT_NEAR(dot / energy, -1.0, 0.02) << "device " << device;
    }
}

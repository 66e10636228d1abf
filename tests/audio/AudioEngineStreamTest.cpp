// Cue streams of the audio engine: effects chain, transport, volumes, fades and pairs, asserted on
// what the silent test devices render under the manual clock.
#include "audio/engine/AudioEngine.h"

#include "EngineTestSupport.h"

#include <algorithm>
#include <utility>

using kv::AudioEngine;
using kv::SoundButton;
namespace audio = kv::audio;

namespace {

// Both devices are open before each test, and sound advances only when a test calls Render with a
// number of frames. At 44100 Hz, 4410 frames are 100 ms. The rendered samples are interleaved
// stereo, so the left channel sits at the even indices.
class EngineStreams : public kvtest::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        OpenDevices();
    }

    // Level (RMS of the left channel) of a device once effect glides have settled.
    static double Level(int device = kBroadcast)
    {
        // The first 100 ms are thrown away while filters settle. The 200 ms measured next hold
        // exactly 200 periods of a 1 kHz tone, so no partial period distorts the RMS. One call
        // therefore uses up 300 ms of the stream.
        Render(device, 4410);
        return Rms(Render(device, 8820), 0);
    }
    // A tone playing on the broadcast device with its monitor partner.
    std::pair<int, int> PlayingPair()
    {
        // Both streams come from the same file, one per device, and are registered as a pair
        // before they start. The handles are returned primary first.
        const auto file = Tone(1000, 3.0, 0.5, "t.wav");
        const int h = AudioEngine::CreateStream(file, nullptr, kBroadcast);
        const int m = AudioEngine::CreateStream(file, nullptr, kMonitor);
        AudioEngine::RegisterMonitorHandle(h, m);
        EXPECT_TRUE(AudioEngine::Play(h, m));
        return {h, m};
    }
    static bool Freed(int handle)
    {
        // Tells a freed stream from a stopped one: the lookup fails only once the handle is gone,
        // whereas a stopped stream still has its information.
        audio::ChannelInfo info;
        return !audio::channelGetInfo(static_cast<audio::Handle>(handle), info);
    }
    static int ZeroCrossings(const std::vector<float>& stereo)
    {
        // Compares the sign of each left sample with the one a frame earlier, hence the start at 2
        // and the step of 2. A sine crosses zero twice per period, so the count over one second is
        // twice its frequency.
        int n = 0;
        for (std::size_t i = 2; i < stereo.size(); i += 2) n += (stereo[i - 2] < 0) != (stereo[i] < 0);
        return n;
    }
};

} // namespace

TEST_F(EngineStreams, APlainStreamCarriesTheMasterEqualiserAndBothFilters)
{
    // Three seconds are enough for the six Level calls below, which use 1.8 s. Further
    // measurements need a longer tone, or they would run into the silence after its end.
    const int h = AudioEngine::CreateStream(Tone(1000, 3.0, 0.5, "tone.wav"), nullptr, -1);
    ASSERT_NE(h, 0);
    ASSERT_TRUE(AudioEngine::Play(h));
    const double flat = Level();
    EXPECT_NEAR(flat, 0.5 / std::sqrt(2.0), 1e-3);

    AudioEngine::SetEqGain(5, 6.0f); // the 1 kHz band
    EXPECT_NEAR(Db(Level() / flat), 6.0, 0.3);
    // Back to flat, so that the filter checks below measure the filters alone against the same
    // reference.
    AudioEngine::SetEqGain(5, 0.0f);

    // The cutoff is three octaves above the 1 kHz tone, and the low-pass below is set three
    // octaves under it (125 Hz), so each filter clearly removes the tone while it is on.
    AudioEngine::UpdateHpfState(true, 8000.0f);
    EXPECT_LT(Db(Level() / flat), -20.0);
    AudioEngine::UpdateHpfState(false, 8000.0f); // an all-pass: the level comes back
    EXPECT_NEAR(Db(Level() / flat), 0.0, 0.1);

    AudioEngine::UpdateLpfState(true, 125.0f);
    EXPECT_LT(Db(Level() / flat), -20.0);
    AudioEngine::UpdateLpfState(false, 125.0f);
    EXPECT_NEAR(Db(Level() / flat), 0.0, 0.1);
}

TEST_F(EngineStreams, ReverbOnlyForACueThatAsksForIt)
{
    // A click, then silence: whatever sounds afterwards is the reverb's tail.
    const auto click = Wav(kvtest::makePcm(kRate, 2, kRate, [](std::size_t i, int) { return i < 4 ? 0.8f : 0.0f; }), "click.wav");
    SoundButton withReverb;
    withReverb.ReverbEnabled = true;
    withReverb.ReverbValue = 0.5f;
    struct Case {
        const SoundButton* cue;
        bool tail;
    } cases[] = {{nullptr, false}, {&withReverb, true}};
    // The same click is played dry and then with reverb, so the file itself cannot explain the
    // difference in the tail.
    for (const auto& c : cases) {
        const int h = AudioEngine::CreateStream(click, c.cue, -1);
        ASSERT_TRUE(AudioEngine::Play(h));
        Render(kBroadcast, 13230);                         // 300 ms
        const double tail = Rms(Render(kBroadcast, 8820), 0); // the next 200 ms
        if (c.tail) EXPECT_GT(tail, 1e-3);
        else EXPECT_LT(tail, 1e-6);
        // Without this the first case's stream would stay on the device and be mixed into the
        // second case's measurement.
        AudioEngine::FreeStream(h);
    }
}

TEST_F(EngineStreams, EveryStreamStoresItsLoudnessGain)
{
    // A 1 kHz sine of peak 0.5 in both channels measures -20 + 20 log10 5 = -6.02 LUFS: 9.98 dB too
    // loud.
    const int h = AudioEngine::CreateStream(Tone(1000, 1.0, 0.5, "loud.wav"), nullptr, -1);
    // Switched on only after the stream was made, so the gain used below must already have been
    // worked out and stored at creation.
    AudioEngine::LoudnessNormalizationEnabled = true;
    // The gain takes effect when a volume is set. From -6.02 LUFS down to the target of -16 is
    // -9.98 dB, so a volume of 1 becomes about 0.317.
    ASSERT_TRUE(AudioEngine::SetVolume(h, 1.0f));
    EXPECT_NEAR(Db(AudioEngine::GetVolume(h)), -16.0 - (-20.0 + 20.0 * std::log10(5.0)), 0.05);
    AudioEngine::LoudnessNormalizationEnabled = false;
    // The volume has to be set again after the switch; with normalisation off the stored gain is
    // left out and 1 stays 1.
    ASSERT_TRUE(AudioEngine::SetVolume(h, 1.0f));
    EXPECT_FLOAT_EQ(AudioEngine::GetVolume(h), 1.0f);
}

TEST_F(EngineStreams, ACueWithItsOwnEqualiserIgnoresTheMasterOne)
{
    const auto file = Tone(1000, 3.0, 0.5, "tone.wav");
    SoundButton cue;
    cue.EqEnabled = true;
    cue.EqGains[5] = 6.0f;
    // The two streams play on different devices, so each Level call hears just one of them.
    const int own = AudioEngine::CreateStream(file, &cue, kBroadcast);
    const int master = AudioEngine::CreateStream(file, nullptr, kMonitor);
    ASSERT_TRUE(AudioEngine::Play(own));
    ASSERT_TRUE(AudioEngine::Play(master));
    const double reference = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(Db(Level(kBroadcast) / reference), 6.0, 0.3);

    // A change of the master band while both play: the master stream follows to 12 dB and the cue
    // keeps its own 6 dB.
    AudioEngine::SetEqGain(5, 12.0f);
    EXPECT_NEAR(Db(Level(kBroadcast) / reference), 6.0, 0.3);
    EXPECT_NEAR(Db(Level(kMonitor) / reference), 12.0, 0.3);

    // Only streams on the master equaliser supply the spectrum.
    AudioEngine::Stop(master);
    // Filled with -1 to show that a call returning false leaves the buffer untouched. The cue's
    // own stream is still playing at this point, and it does not count as a source.
    std::vector<float> fft(512, -1.0f);
    EXPECT_FALSE(AudioEngine::GetActiveFftData(fft));
    EXPECT_EQ(fft[0], -1.0f);
}

TEST_F(EngineStreams, PitchWithoutTempoStillMakesATempoStream)
{
    SoundButton cue;
    cue.PitchEnabled = true;
    cue.PitchValue = 12.0f;
    cue.TempoValue = 50.0f; // not enabled: not applied
    const auto file = Tone(441, 2.0, 0.5, "a.wav");
    const int h = AudioEngine::CreateStream(file, &cue, -1);
    ASSERT_NE(h, 0);
    // A source behind the handle marks it as a tempo stream, although only pitch was enabled.
    EXPECT_NE(audio::tempoGetSource(static_cast<audio::Handle>(h)), 0u);
    // Both start at values the checks below would reject, so a read that leaves them alone cannot
    // pass.
    float tempo = -1, pitch = 0;
    ASSERT_TRUE(audio::channelGetAttribute(static_cast<audio::Handle>(h), audio::kAttribTempo, tempo));
    ASSERT_TRUE(audio::channelGetAttribute(static_cast<audio::Handle>(h), audio::kAttribTempoPitch, pitch));
    EXPECT_EQ(tempo, 0.0f);
    EXPECT_EQ(pitch, 12.0f);
    EXPECT_NEAR(AudioEngine::GetDuration(h), 2.0, 1e-6);

    ASSERT_TRUE(AudioEngine::Play(h));
    // Drops the first 200 ms, where the processor is still starting up. The half second counted
    // next should hold 1764 / 2 = 882 crossings; without the pitch shift it would hold 441, far
    // outside the tolerance.
    Render(kBroadcast, 8820);
    // An octave up: 882 Hz, 1764 zero crossings a second.
    EXPECT_NEAR(ZeroCrossings(Render(kBroadcast, kRate / 2)), 882, 12);
}

TEST_F(EngineStreams, ATempoStreamTellsTimeInTheFileAndEndsWithIt)
{
    SoundButton cue;
    cue.TempoEnabled = true;
    cue.TempoValue = 50.0f; // half as fast again
    const int h = AudioEngine::CreateStream(Tone(300, 16.0, 0.3, "long.wav"), &cue, -1);
    ASSERT_NE(h, 0);
    // The length is that of the file, not the 16 / 1.5 = 10.7 s the stream takes to play.
    EXPECT_NEAR(AudioEngine::GetDuration(h), 16.0, 1e-6);
    ASSERT_TRUE(AudioEngine::Play(h));
    // Ten seconds heard at one and a half times the speed are 15 s of the file.
    Render(kBroadcast, 10 * kRate);
    // The source's position: what has been read, which runs ahead of what is heard by at most
    // what the stream reads ahead (16384 frames at one and a half times: about 0.56 s) and what
    // the tempo processor holds.
    auto near = [&](double heard) {
        const double p = AudioEngine::GetPosition(h);
        // The lower limit leaves 0.01 s for rounding. The upper one takes the 0.56 s of reading
        // ahead and rounds up to 0.75 s for what the processor holds.
        EXPECT_GE(p, heard - 0.01);
        EXPECT_LE(p, heard + 0.75);
    };
    near(15.0);
    EXPECT_EQ(AudioEngine::GetState(h), audio::kActivePlaying);

    // The position to seek to is given in file time too. The 4 s rendered next cover 6 s of the
    // file, which leads from 3 to 9.
    ASSERT_TRUE(AudioEngine::SetPosition(h, 3.0));
    near(3.0);
    Render(kBroadcast, 4 * kRate); // 6 s of the file
    near(9.0);
    // Five seconds would cover 7.5 s of the file, more than the 7 s left, so the stream has to
    // reach its end within this call.
    Render(kBroadcast, 5 * kRate); // the remaining 7 s take about 4.7 s
    EXPECT_EQ(AudioEngine::GetState(h), audio::kActiveStopped);
}

TEST_F(EngineStreams, ASlowTempoStreamPlaysTheWholeFile)
{
    SoundButton cue;
    cue.TempoEnabled = true;
    cue.TempoValue = -50.0f; // half speed: one second of file lasts two
    const int h = AudioEngine::CreateStream(Tone(300, 1.0, 0.3, "short.wav"), &cue, -1);
    ASSERT_TRUE(AudioEngine::Play(h));
    // One and a half of the two seconds the slowed file lasts, which is 0.75 s of the file.
    const auto heard = Render(kBroadcast, 3 * kRate / 2);
    EXPECT_EQ(AudioEngine::GetState(h), audio::kActivePlaying);
    // The last 4410 values are 2205 stereo frames, or 50 ms. A state of playing is not enough;
    // there must still be sound at this point.
    EXPECT_GT(Rms(std::vector<float>(heard.end() - 4410, heard.end()), 0), 0.1);
    // Brings the total to 2.5 s, past the 2 s the file lasts at half speed.
    Render(kBroadcast, kRate);
    EXPECT_EQ(AudioEngine::GetState(h), audio::kActiveStopped);
}

TEST_F(EngineStreams, SetVolumeGoesThroughTheOutputGainAndClampsAtTwo)
{
    const auto file = Tone(1000, 1.0, 0.5, "t.wav");
    const int h = AudioEngine::CreateStream(file, nullptr, kBroadcast);
    const int m = AudioEngine::CreateStream(file, nullptr, kMonitor);
    // 6 dB is a factor of 1.995, so 0.5 becomes 0.9976 and 1.5 would become 2.99 and is held at 2.
    // The case of 3.0 at -6 dB gives 3 x 0.5012 = 1.5036, which shows that the limit applies after
    // the gain and not to the volume passed in. A negative volume ends at 0.
    struct Case {
        float volume, gainDb, expected;
    } cases[] = {{0.5f, 6.0f, 0.9976f}, {1.5f, 6.0f, 2.0f}, {1.0f, 0.0f, 1.0f}, {3.0f, -6.0f, 1.5036f}, {-1.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        AudioEngine::OutputGain = c.gainDb;
        ASSERT_TRUE(AudioEngine::SetVolume(h, c.volume, m, -1.0f));
        EXPECT_NEAR(AudioEngine::GetVolume(h), c.expected, 1e-3) << c.volume << " at " << c.gainDb << " dB";
        EXPECT_EQ(AudioEngine::GetVolume(m), AudioEngine::GetVolume(h)) << "a monitor volume of -1 is the primary's";
    }
    // A new output gain is applied to the volumes callers set.
    AudioEngine::OutputGain = 0.0f;
    // Different volumes for the two streams, so that the update below must have remembered each
    // one separately.
    ASSERT_TRUE(AudioEngine::SetVolume(h, 0.5f, m, 0.25f));
    // The new gain starts from the volumes as callers set them, not from the current levels: 0.25
    // x 1.995 = 0.4988 for the partner. Building on current levels would let repeated changes add
    // up.
    AudioEngine::UpdateOutputGain(6.0f);
    EXPECT_NEAR(AudioEngine::GetVolume(h), 0.9976f, 1e-3);
    EXPECT_NEAR(AudioEngine::GetVolume(m), 0.4988f, 1e-3);
    EXPECT_EQ(AudioEngine::OutputGain.load(), 6.0f);
}

TEST_F(EngineStreams, AStreamMadeElsewhereHasNoLoudnessGain)
{
    AudioEngine::LoudnessNormalizationEnabled = true;
    AudioEngine::OutputGain = 6.0f;
    // The stream below is made directly through the audio library, which puts it on the thread's
    // current device, so that has to be chosen first.
    ASSERT_TRUE(audio::setDevice(kBroadcast));
    const auto h = audio::streamCreateFile(Tone(1000, 1.0, 0.5, "t.wav"), 0);
    ASSERT_NE(h, 0u);
    // Normalisation is on, but the engine has no gain stored for this handle and leaves loudness
    // out. Only the output gain counts: 0.5 x 1.995 = 0.9976.
    ASSERT_TRUE(AudioEngine::SetVolume(static_cast<int>(h), 0.5f));
    EXPECT_NEAR(AudioEngine::GetVolume(static_cast<int>(h)), 0.9976f, 1e-3);
}

TEST_F(EngineStreams, AFadeInEndsAtTheVolumeAStartWithoutFadeGives)
{
    const auto file = Tone(1000, 2.0, 0.5, "t.wav");
    AudioEngine::OutputGain = 6.0f;
    AudioEngine::LoudnessNormalizationEnabled = true;
    // The tone estimates at -6.02 LUFS: 9.98 dB above the default target.
    const double loudnessGain = std::pow(10.0, (-16.0 - (-20.0 + 20.0 * std::log10(5.0))) / 20.0);
    // The reference: the same file and volume without a fade, to be compared with the end of the
    // ramp.
    const int direct = AudioEngine::CreateStream(file, nullptr, kMonitor);
    ASSERT_TRUE(AudioEngine::SetVolume(direct, 0.8f));

    const int h = AudioEngine::CreateStream(file, nullptr, kBroadcast);
    const int partner = AudioEngine::CreateStream(file, nullptr, kMonitor);
    // FadeIn starts the pair itself, so there is no Play call. The partner has its own target of
    // 0.4.
    ASSERT_TRUE(AudioEngine::FadeIn(h, 0.8f, 100, partner, 0.4f));
    const auto ramp = Render(kBroadcast, 4410); // the 100 ms of the fade
    // The partner plays on the other device, which is rendered for the same 100 ms before its
    // volume is read.
    Render(kMonitor, 4410);
    EXPECT_LT(std::fabs(ramp[0]) + std::fabs(ramp[2]), 1e-3);
    EXPECT_NEAR(AudioEngine::GetVolume(h), AudioEngine::GetVolume(direct), 1e-4);
    // With 6 dB and the loudness gain of about 0.317, the primary ends at 0.8 x 1.995 x 0.317 =
    // 0.506 and the partner at half of that.
    EXPECT_NEAR(AudioEngine::GetVolume(h), 0.8 * std::pow(10.0, 0.3) * loudnessGain, 2e-3);
    EXPECT_NEAR(AudioEngine::GetVolume(partner), 0.4 * std::pow(10.0, 0.3) * loudnessGain, 2e-3);
    // The peak grows along the ramp: under half of the target in the first half.
    const double target = 0.5 * AudioEngine::GetVolume(h);
    float early = 0, late = 0;
    // Collects the peak of the left channel for each half of the ramp.
    for (std::size_t i = 0; i < ramp.size(); i += 2) {
        float& peak = i < ramp.size() / 2 ? early : late;
        peak = std::max(peak, std::fabs(ramp[i]));
    }
    // A linear ramp has reached half its target at the midpoint, so 0.55 leaves a little room. A
    // stream that started at full volume would fail here even though its final volume is right.
    EXPECT_LT(early, 0.55 * target);
    EXPECT_GT(late, 0.9 * target);
    // The target is remembered like a set volume.
    AudioEngine::UpdateOutputGain(0.0f);
    EXPECT_NEAR(AudioEngine::GetVolume(h), 0.8 * loudnessGain, 1e-3);
    EXPECT_NEAR(AudioEngine::GetVolume(partner), 0.4 * loudnessGain, 1e-3);
}

TEST_F(EngineStreams, AFadeOutStopsAndFreesTheStreamAndItsPartner)
{
    const auto [h, m] = PlayingPair();
    Render(kBroadcast, 441);
    ASSERT_TRUE(AudioEngine::FadeOutAndStop(h, 100, m));
    // Renders exactly the length of the fade, so its end is reached inside this call.
    const auto fade = Render(kBroadcast, 4410);
    // The index size - 2 is the left sample of the last frame, which must be practically silent to
    // avoid a click at the cut.
    EXPECT_LT(std::fabs(fade[fade.size() - 2]), 1e-3);
    EXPECT_TRUE(Freed(h));
    // The partner goes when the primary's fade ends, although the monitor device has not been
    // rendered at all.
    EXPECT_TRUE(Freed(m));
    EXPECT_FALSE(AudioEngine::IsMonitorStream(m));
    const auto after = Render(kBroadcast, 441);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float x) { return x == 0.0f; }));
}

TEST_F(EngineStreams, AFadeOutOfNoLengthStopsAndFreesTheStreamAndItsPartnerAtOnce)
{
    const auto [h, m] = PlayingPair();
    // Both devices are rendered a little first, so the pair is really sounding when it is cut off.
    Render(kBroadcast, 441);
    Render(kMonitor, 441);
    ASSERT_TRUE(AudioEngine::FadeOutAndStop(h, 0, m));
    // Gone before anything more is rendered: no slide end is waited for.
    EXPECT_TRUE(Freed(h));
    EXPECT_TRUE(Freed(m));
    EXPECT_FALSE(AudioEngine::IsMonitorStream(m));
    // A later change of the output gain brings nothing back.
    AudioEngine::UpdateOutputGain(6.0f);
    for (int device : {kBroadcast, kMonitor}) {
        const auto after = Render(device, 441);
        EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float x) { return x == 0.0f; })) << device;
    }
}

TEST_F(EngineStreams, ASlideUpDuringAFadeOutKeepsTheStreamPlaying)
{
    const int h = AudioEngine::CreateStream(Tone(1000, 3.0, 0.5, "t.wav"), nullptr, kBroadcast);
    ASSERT_TRUE(AudioEngine::Play(h));
    // The fade takes 200 ms and is interrupted after 100 ms, while its stop is still pending.
    ASSERT_TRUE(AudioEngine::FadeOutAndStop(h, 200));
    Render(kBroadcast, 4410);
    // The new slide has to cancel the stop that goes with the fade. Otherwise the stream would be
    // freed when this slide ends or when the old fade would have.
    ASSERT_TRUE(AudioEngine::SlideVolume(h, 1.0f, 50));
    // 300 ms, well beyond both the 50 ms slide and the 100 ms the fade had left, so a late stop
    // would show up below.
    Render(kBroadcast, 13230);
    EXPECT_FALSE(Freed(h));
    EXPECT_EQ(AudioEngine::GetState(h), audio::kActivePlaying);
    EXPECT_FLOAT_EQ(AudioEngine::GetVolume(h), 1.0f);
    EXPECT_NEAR(Rms(Render(kBroadcast, 4410), 0), 0.5 / std::sqrt(2.0), 1e-3);
}

TEST_F(EngineStreams, SlidesGoThroughTheGainsAndPartnersFollow)
{
    const auto file = Tone(1000, 2.0, 0.5, "t.wav");
    const int h = AudioEngine::CreateStream(file, nullptr, kBroadcast);
    const int m = AudioEngine::CreateStream(file, nullptr, kMonitor);
    AudioEngine::OutputGain = -6.0f;
    ASSERT_TRUE(AudioEngine::Play(h, m));
    // The monitor volume of -1 makes the partner take the primary's target, and -6 dB turns 1 into
    // 0.5012 for both.
    ASSERT_TRUE(AudioEngine::SlideVolume(h, 1.0f, 50, m, -1.0f));
    Render(kBroadcast, 4410);
    Render(kMonitor, 4410);
    EXPECT_NEAR(AudioEngine::GetVolume(h), 0.5012f, 1e-3);
    EXPECT_NEAR(AudioEngine::GetVolume(m), 0.5012f, 1e-3);
}

TEST_F(EngineStreams, FreeingAPartnerForgetsEveryPairItIsIn)
{
    const auto file = Tone(1000, 1.0, 0.5, "t.wav");
    const int a = AudioEngine::CreateStream(file, nullptr, kBroadcast);
    const int b = AudioEngine::CreateStream(file, nullptr, kBroadcast);
    const int m = AudioEngine::CreateStream(file, nullptr, kMonitor);
    const int other = AudioEngine::CreateStream(file, nullptr, kMonitor);
    // One partner shared by two primaries, so freeing it has to remove two entries.
    AudioEngine::RegisterMonitorHandle(a, m);
    AudioEngine::RegisterMonitorHandle(b, m);
    // A zero on either side registers nothing, which is why other does not count as a monitor
    // stream below.
    AudioEngine::RegisterMonitorHandle(0, other);
    AudioEngine::RegisterMonitorHandle(other, 0);
    EXPECT_TRUE(AudioEngine::IsMonitorStream(m));
    EXPECT_FALSE(AudioEngine::IsMonitorStream(other));
    // Here m is passed as the primary, so it must be looked up among the partners as well as among
    // the primaries.
    EXPECT_TRUE(AudioEngine::FreeStream(m, 0));
    EXPECT_FALSE(AudioEngine::IsMonitorStream(m));
    // A second registration replaces the partner.
    AudioEngine::RegisterMonitorHandle(a, other);
    // A primary has one partner at a time: b takes the place of other, which stops being a monitor
    // stream but is not freed.
    AudioEngine::RegisterMonitorHandle(a, b);
    EXPECT_FALSE(AudioEngine::IsMonitorStream(other));
    EXPECT_TRUE(AudioEngine::IsMonitorStream(b));
    EXPECT_TRUE(AudioEngine::FreeStream(a, b));
    EXPECT_FALSE(AudioEngine::IsMonitorStream(b));
    EXPECT_TRUE(Freed(a));
    EXPECT_TRUE(Freed(b));
    // Freeing a second time reports false, as does the handle 0.
    EXPECT_FALSE(AudioEngine::FreeStream(a));
    EXPECT_FALSE(AudioEngine::FreeStream(0));
}

TEST_F(EngineStreams, TransportActsOnBothStreamsAndStopDoesNotFree)
{
    const auto file = Tone(1000, 2.0, 0.5, "t.wav");
    const int h = AudioEngine::CreateStream(file, nullptr, kBroadcast);
    const int m = AudioEngine::CreateStream(file, nullptr, kMonitor);
    // Handle 0 stands for no stream, and a valid partner does not make the call succeed.
    EXPECT_FALSE(AudioEngine::Play(0, m));
    EXPECT_EQ(AudioEngine::GetState(0), 0);
    ASSERT_TRUE(AudioEngine::Play(h, m));
    EXPECT_EQ(AudioEngine::GetState(h), audio::kActivePlaying);
    EXPECT_EQ(AudioEngine::GetState(m), audio::kActivePlaying);
    Render(kBroadcast, 22050);
    EXPECT_NEAR(AudioEngine::GetPosition(h), 0.5, 1e-6);
    ASSERT_TRUE(AudioEngine::Pause(h, m));
    EXPECT_EQ(AudioEngine::GetState(m), audio::kActivePaused);
    // Seeks while paused and moves both streams, so the pair stays together when it resumes.
    ASSERT_TRUE(AudioEngine::SetPosition(h, 1.25, m));
    EXPECT_NEAR(AudioEngine::GetPosition(h), 1.25, 1e-6);
    EXPECT_NEAR(AudioEngine::GetPosition(m), 1.25, 1e-6);
    // The file is 2 s long, so 5 s is refused.
    EXPECT_FALSE(AudioEngine::SetPosition(h, 5.0, m)) << "beyond the end";
    ASSERT_TRUE(AudioEngine::Stop(h, m));
    EXPECT_EQ(AudioEngine::GetState(h), audio::kActiveStopped);
    EXPECT_TRUE(AudioEngine::Play(h, m)) << "a stopped stream is still there";
    EXPECT_NEAR(AudioEngine::GetDuration(h), 2.0, 1e-6);
    // The primary is valid here; the result covers both streams, so the unknown partner alone
    // makes it false.
    EXPECT_FALSE(AudioEngine::Pause(h, 999999)) << "a partner that does not exist fails the call";
}

TEST_F(EngineStreams, TheBroadcastTargetIsTheDeviceOpenedForTheBroadcast)
{
    // -1 opens the default device (1); the monitor, opened last, is the thread's device now.
    Console([] { AudioEngine::Initialize(-1, kMonitor, kRate, 0); });
    // Without this precondition the test would prove nothing, since the stream has to be moved
    // from the monitor device to the broadcast one.
    ASSERT_EQ(audio::currentDevice(), kMonitor);
    const int h = AudioEngine::CreateStream(Tone(1000, 1.0, 0.5, "t.wav"), nullptr, -1);
    ASSERT_NE(h, 0);
    // Device 1 is what -1 was resolved to when the broadcast was opened; using the thread's
    // current device would have given 2.
    EXPECT_EQ(audio::channelGetDevice(static_cast<audio::Handle>(h)), 1);
    const auto lines = Lines(Log());
    const auto at = std::find(lines.begin(), lines.end(), "CreateStream called for file: 't.wav'");
    ASSERT_NE(at, lines.end());
    // Makes sure the whole block of eight lines is there before it is indexed.
    ASSERT_GE(lines.end() - at, 8);
    EXPECT_EQ(at[1], "  Requested deviceIndex: -1");
    EXPECT_EQ(at[2], "  Broadcast deviceIndex: -1");
    EXPECT_EQ(at[3], "  Target deviceIndex: -1");
    EXPECT_EQ(at[4], "  Current deviceIndex before set: 2");
    EXPECT_EQ(at[5], "  Current deviceIndex after set: 1");
    EXPECT_EQ(at[6], "  Created handle: " + std::to_string(h) + ", AudioLibrary.ChannelGetDevice returns: 1, LastError=OK");
    EXPECT_EQ(at[7], "");
}

TEST_F(EngineStreams, AFileThatCannotBeOpenedIsLoggedAndGivesNoStream)
{
    const std::string missing = (dir_.path() / "gone.wav").string();
    SoundButton tempo;
    tempo.TempoEnabled = true;
    // The tempo cue is opened by way of a decoding stream, so its failure has a different text
    // from that of the plain one.
    struct Case {
        const SoundButton* cue;
        std::string text;
    } cases[] = {
        {nullptr, "AudioLibrary CreateStream Error: FileOpen for file: " + missing},
        {&tempo, "AudioLibrary CreateStream (Decode) Error: FileOpen for file: " + missing},
    };
    for (const auto& c : cases) {
        std::error_code ec;
        // A fresh log for each case, since the number of lines is checked exactly below.
        std::filesystem::remove(LogFile(), ec);
        int h = -1;
        const std::string console = Console([&] { h = AudioEngine::CreateStream(missing, c.cue, -1); });
        EXPECT_EQ(h, 0);
        EXPECT_EQ(console, c.text + "\n");
        const auto lines = Lines(Log());
        // The file name, five lines about devices, the error where the created handle would have
        // been, and a blank line.
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[0], "CreateStream called for file: 'gone.wav'");
        EXPECT_EQ(lines[6], c.text);
        EXPECT_EQ(lines[7], "");
    }
}

TEST_F(EngineStreams, ADeviceThatCannotBeSelectedRaisesAndLogsNothing)
{
    std::error_code ec;
    std::filesystem::remove(LogFile(), ec);
    try {
        AudioEngine::CreateStream(Tone(1000, 1.0, 0.5, "t.wav"), nullptr, 3); // not opened
        // Reached only if CreateStream returns normally; without it a missing exception would go
        // unnoticed.
        FAIL() << "no error raised";
    } catch (const kv::AudioEngineError& e) {
        EXPECT_STREQ(e.what(), "Error: Init");
        EXPECT_EQ(e.Code(), audio::kErrorInit);
    }
    // The exception leaves CreateStream before its log block is written, so the file removed above
    // is not created again.
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
}

TEST_F(EngineStreams, AnEngineThatCannotOpenADeviceRaises)
{
    // Closes the engine, so that the next CreateStream has to attempt the default initialisation,
    // which the replaced device list makes fail.
    AudioEngine::Free();
    audio::testing::replaceDevices({{"Off", "test", 0}});
    const auto file = Tone(1000, 1.0, 0.5, "t.wav");
    // Filled only in the handler, so it stays empty and the comparison fails if nothing is raised.
    std::string message;
    Console([&] {
        try {
            AudioEngine::CreateStream(file, nullptr, -1);
        } catch (const kv::AudioEngineError& e) {
            message = e.what();
        }
    });
    EXPECT_EQ(message, "AudioLibrary is not initialized and failed default initialization.");
}

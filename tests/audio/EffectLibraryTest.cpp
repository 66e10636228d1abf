// The library's typed effects on streams: handles, parameters set and read back, errors, and the
// responses measured on what the silent test devices render from generated files.
#include "audio/lib/AudioLibrary.h"
#include "audio/lib/TestHooks.h"

#include "AudioFixtures.h"
#include "Signals.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <string>

using namespace kv::audio;
namespace t = kv::audio::testing;

namespace {

constexpr int kA = 1; // test devices
constexpr int kB = 2;
// Leaves headroom for the largest boost used on the tones: 12 dB is a factor of about 3.98, and
// 0.25 * 3.98 is about 0.995, still below full scale.
constexpr double kAmplitude = 0.25;
// Every ordered comparison with NaN is false, so a range check that only asks whether a value is
// too small or too large would let it through.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Gives each test two captured devices of its own and a directory for generated files. Tests build
// streams with playing(), pull sound out with render(), and compare it with the source samples, a
// formula or a second stream.
class EffectLibrary : public ::testing::Test {
protected:
    // The devices are replaced before they are initialised, and capture is on before a test can
    // play anything. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        t::replaceDevices({{"Test A"}, {"Test B"}});
        for (int d : {kA, kB}) {
            ASSERT_TRUE(initDevice(d));
            t::setCapture(d, true);
        }
    }
    void TearDown() override { t::restoreDevices(); }

    // A 32-bit float file renders exactly as written at volume 1.
    std::string file(const kvtest::Pcm& pcm, const std::string& name)
    {
        const auto p = (dir / name).string();
        kvtest::writeWav(p, pcm, 32);
        return p;
    }
    // Tones are written on first use and then shared within the test. The key is the frequency in
    // whole hertz, so 1414.0 becomes tone1414.wav, and the length given in the first call holds
    // for later calls with the same frequency.
    std::string tone(double hz, double seconds = 1.0)
    {
        const std::string name = "tone" + std::to_string(static_cast<int>(hz)) + ".wav";
        if (!tones.contains(name)) tones[name] = file(kvtest::sine(kvtest::kRate, 2, seconds, hz, kAmplitude), name);
        return tones[name];
    }
    // A stream of the file on a device with one effect, playing from its first frame.
    static Handle playing(const std::string& path, int device, const EffectParameters& params, Handle* fx = nullptr)
    {
        // The device must be chosen before the stream is created, as the create call itself names
        // none.
        setDevice(device);
        const Handle h = streamCreateFile(path, 0);
        EXPECT_NE(h, 0u) << errorCode();
        const Handle f = channelSetFx(h, effectTypeOf(params), 0);
        EXPECT_NE(f, 0u) << errorCode();
        EXPECT_TRUE(fxSetParameters(f, params)) << errorCode();
        EXPECT_TRUE(channelPlay(h));
        if (fx) *fx = f;
        return h;
    }
    // Discards what was captured earlier, then advances the device by the given number of frames,
    // so the result holds just those frames, interleaved. Successive calls continue the sound
    // where the last one stopped.
    static std::vector<float> render(int device, int frames)
    {
        t::takeCaptured(device);
        t::advance(device, frames);
        return t::takeCaptured(device);
    }

    kvtest::TempDir dir;
    std::map<std::string, std::string> tones;
};

// An effect of the caller's own, which the library knows nothing about.
class Silence final : public Effect {
public:
    void prepare(int, int) override {}
    void process(float* x, int frames, int channels) noexcept override { std::fill(x, x + frames * channels, 0.0f); }
    void reset() noexcept override {}
};

// Response of the cookbook shapes as the bilinear transform with the centre pre-warped gives it.
double warped(double hz, double centre) { return std::tan(std::numbers::pi * hz / kvtest::kRate) / std::tan(std::numbers::pi * centre / kvtest::kRate); }

using kvtest::qOfBandwidth;

// Evaluates the squared magnitude of the analogue peaking shape at w, the frequency relative to
// the centre, hence 10 * log10 and not 20. At the centre w is 1 and d is 0, so the ratio is a to
// the fourth power: for 12 dB a is about 1.995, the ratio about 15.85, and the result 12 dB.
double peakingDb(double centre, double gainDb, double q, double hz)
{
    const double w = warped(hz, centre), a = std::pow(10.0, gainDb / 40.0), d = 1.0 - w * w;
    return 10.0 * std::log10((d * d + std::pow(w * a / q, 2)) / (d * d + std::pow(w / (a * q), 2)));
}

// At the centre w is 1 and d is 0, which leaves the gain equal to q: 0.707 gives about -3 dB. For
// 30 Hz against a centre of 80 Hz, w is about 0.375 and the gain about 0.139, or -17.1 dB.
double highPassDb(double centre, double q, double hz)
{
    const double w = warped(hz, centre), d = 1.0 - w * w;
    return kvtest::dB(w * w / std::sqrt(d * d + std::pow(w / q, 2)));
}

} // namespace

TEST_F(EffectLibrary, EffectsAreSetReadBackRemovedAndFreedWithTheirStream)
{
    setDevice(kA);
    const Handle h = streamCreateFile(tone(1000), 0);
    const Handle eq = channelSetFx(h, EffectType::PeakEq, 0);
    const Handle filter = channelSetFx(h, EffectType::Biquad, 1);
    const Handle reverb = channelSetFx(h, EffectType::Reverb, 0);
    ASSERT_NE(eq, 0u);
    ASSERT_NE(filter, 0u);
    ASSERT_NE(reverb, 0u);
    EXPECT_EQ(effectStream(filter), h);

    // Nothing set yet: no band, no filter; a reverb has its transparent defaults.
    EffectParameters p;
    // The last argument picks the band to read. The equaliser exists, but band 3 has not been set,
    // which is reported as not available and not as a bad handle.
    EXPECT_FALSE(fxGetParameters(eq, p, 3));
    EXPECT_EQ(errorCode(), kErrorNotAvailable);
    EXPECT_FALSE(fxGetParameters(filter, p));
    EXPECT_EQ(errorCode(), kErrorNotAvailable);
    ASSERT_TRUE(fxGetParameters(reverb, p));
    EXPECT_EQ(p, EffectParameters(ReverbParams{}));

    const PeakEqBand band{.band = 3, .bandwidth = 0.5f, .q = 2.0f, .centre = 250.0f, .gain = -4.0f, .channels = kFirstChannel};
    const BiquadParams highPass{.filter = BiquadType::HighPass, .centre = 80.0f, .q = 0.707f};
    ASSERT_TRUE(fxSetParameters(eq, band));
    // A successful call clears the error that the failed reads above left behind.
    EXPECT_EQ(errorCode(), kOk);
    ASSERT_TRUE(fxSetParameters(filter, highPass));
    ASSERT_TRUE(fxGetParameters(eq, p, 3));
    EXPECT_EQ(p, EffectParameters(band));
    // p still holds the equaliser's band here, so the read must replace it with parameters of
    // another kind.
    ASSERT_TRUE(fxGetParameters(filter, p));
    EXPECT_EQ(p, EffectParameters(highPass));

    // The stream accepts this effect and gives it a handle like any other, but the typed calls
    // can't map it to a parameter kind. Hence the illegal type error in the table below, where an
    // unknown handle gives the handle error.
    const Handle foreign = channelAddEffect(h, std::make_shared<Silence>(), 0);
    struct Case {
        const char* what;
        std::function<bool()> call;
        // The calls are stored as lambdas so that each runs right before its error code is read;
        // the code only tells about the latest call.
        int error;
    } const cases[] = {
        {"unknown type", [&] { return channelSetFx(h, static_cast<EffectType>(99), 0) != 0; }, kErrorIllegalType},
        {"unknown stream", [&] { return channelSetFx(h + 1000, EffectType::Biquad, 0) != 0; }, kErrorHandle},
        {"parameters of another kind", [&] { return fxSetParameters(filter, band); }, kErrorIllegalType},
        {"band out of range", [&] { return fxGetParameters(eq, p, PeakingEq::kMaxBands); }, kErrorIllegalParam},
        {"no effect", [&] { return fxSetParameters(0, highPass); }, kErrorHandle},
        {"an effect the library did not make", [&] { return fxGetParameters(foreign, p); }, kErrorIllegalType},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(errorCode(), c.error) << c.what;
    }

    // Removal ends the handle at once: both setting parameters and removing it a second time must
    // fail.
    ASSERT_TRUE(channelRemoveFx(h, filter));
    EXPECT_FALSE(fxSetParameters(filter, highPass));
    EXPECT_EQ(errorCode(), kErrorHandle);
    EXPECT_FALSE(channelRemoveFx(h, filter));
    ASSERT_TRUE(streamFree(h));
    // These two were never removed by hand, so their handles must have ended with the stream.
    for (Handle fx : {eq, reverb}) {
        EXPECT_FALSE(fxGetParameters(fx, p)) << fx;
        EXPECT_EQ(errorCode(), kErrorHandle);
    }
}

TEST_F(EffectLibrary, EqualiserAndFilterResponsesOnRenderedTones)
{
    struct Case {
        const char* what;
        EffectParameters params;
        // The same frequency is played and measured. 1414 Hz lies about half an octave above the
        // 1000 Hz centre, where the width of the band shows clearly: with a Q of 8 only about 0.5
        // dB of the 12 dB is left there, while a band one octave wide still boosts strongly.
        double hz;
        double expectedDb;
        // Wider where the expected value is a round number, since a boost's skirt is not exactly 0
        // dB at 100 Hz, and narrow where it comes from the formulas above.
        double tolerance;
    } const cases[] = {
        {"+12 dB band at its centre", PeakEqBand{.bandwidth = 1.0f, .centre = 1000.0f, .gain = 12.0f}, 1000, 12.0, 0.5},
        {"+12 dB band, 100 Hz", PeakEqBand{.bandwidth = 1.0f, .centre = 1000.0f, .gain = 12.0f}, 100, 0.0, 0.5},
        {"bandwidth wins over Q", PeakEqBand{.bandwidth = 1.0f, .q = 8.0f, .centre = 1000.0f, .gain = 12.0f}, 1414,
         peakingDb(1000, 12, qOfBandwidth(1.0, 1000), 1414), 0.1},
        {"Q without a bandwidth", PeakEqBand{.bandwidth = 0.0f, .q = 8.0f, .centre = 1000.0f, .gain = 12.0f}, 1414,
         peakingDb(1000, 12, 8.0, 1414), 0.1},
        {"high-pass 80 Hz, 30 Hz", BiquadParams{.filter = BiquadType::HighPass, .centre = 80.0f, .bandwidth = 1.0f, .q = 0.707f},
         30, highPassDb(80, 0.707, 30), 0.1},
        {"high-pass 80 Hz, 1 kHz", BiquadParams{.filter = BiquadType::HighPass, .centre = 80.0f, .bandwidth = 1.0f, .q = 0.707f},
         1000, highPassDb(80, 0.707, 1000), 0.1},
        {"all-pass 80 Hz, 30 Hz", BiquadParams{.filter = BiquadType::AllPass, .centre = 80.0f, .bandwidth = 1.0f, .q = 0.707f}, 30, 0.0, 0.1},
        {"all-pass 80 Hz, 80 Hz", BiquadParams{.filter = BiquadType::AllPass, .centre = 80.0f, .bandwidth = 1.0f, .q = 0.707f}, 80, 0.0, 0.1},
    };
    for (const auto& c : cases) {
        const Handle h = playing(tone(c.hz), kA, c.params);
        const auto out = render(kA, kvtest::kRate * 3 / 4);
        // The last half second, long after the filter's onset.
        const int first = kvtest::kRate / 4, count = kvtest::kRate / 2;
        // Dividing by the source amplitude turns the measured level into a gain: 0.995 / 0.25 is
        // 3.98, or 12 dB. Both channels are checked because these parameters name no channel.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR(kvtest::dB(kvtest::toneAmplitude(out, 2, ch, c.hz, first, count) / kAmplitude), c.expectedDb, c.tolerance)
                << c.what << ", channel " << ch;
        // The next case plays on the same device, so this stream must be gone or both would be
        // captured together.
        streamFree(h);
    }
}

TEST_F(EffectLibrary, AFirstChannelOnlyEffectLeavesTheRightChannelBitIdentical)
{
    const auto pcm = kvtest::ramp(kvtest::kRate, 2, kvtest::kRate / 2);
    const auto path = file(pcm, "ramp.wav");
    const EffectParameters cases[] = {
        PeakEqBand{.bandwidth = 1.0f, .centre = 440.0f, .gain = 12.0f, .channels = kFirstChannel},
        BiquadParams{.filter = BiquadType::HighPass, .centre = 2000.0f, .q = 0.707f, .channels = kFirstChannel},
        ReverbParams{.dryMix = 0.5f, .wetMix = 0.5f, .channels = kFirstChannel},
    };
    for (const auto& params : cases) {
        SCOPED_TRACE(static_cast<int>(effectTypeOf(params)));
        const Handle h = playing(path, kA, params);
        const auto out = render(kA, static_cast<int>(pcm.frames()));
        // Checked first because the loop indexes both buffers with the same i.
        ASSERT_EQ(out.size(), pcm.samples.size());
        double leftChange = 0;
        for (std::size_t i = 0; i < out.size(); i += 2) {
            // Odd indices are the right channel. Equality is exact: a channel outside the mask
            // must be passed over, not run through a filter that happens to change little.
            ASSERT_EQ(out[i + 1], pcm.samples[i + 1]) << "frame " << i / 2;
            leftChange = std::max(leftChange, std::fabs(static_cast<double>(out[i]) - pcm.samples[i]));
        }
        // Guards against an effect that does nothing at all, which would also leave the right
        // channel identical.
        EXPECT_GT(leftChange, 0.05);
        streamFree(h);
    }
}

TEST_F(EffectLibrary, TheHigherPriorityRunsFirst)
{
    // A first-channel-only boost and a reverb, which feeds both channels' tanks from both inputs,
    // do not commute: only when the boost runs first does it reach the right channel's reverb.
    const PeakEqBand boost{.bandwidth = 1.0f, .centre = 1000.0f, .gain = 12.0f, .channels = kFirstChannel};
    // With no dry signal, the right output is reverb alone, so the ratio at the end compares only
    // what entered the tanks.
    const ReverbParams wet{.dryMix = 0.0f, .wetMix = 1.0f};
    double right[2] = {};
    struct Case {
        // right[0] is measured with the boost first and right[1] with the reverb first. In the
        // first case the boost is added last and must still run first, so running effects in the
        // order they were added would fail.
        int boostPriority, reverbPriority;
    } const cases[] = {{1, 0}, {0, 1}};
    for (int i = 0; i < 2; ++i) {
        setDevice(kA);
        const Handle h = streamCreateFile(tone(1000), 0);
        // Added in the opposite order to their priorities.
        ASSERT_TRUE(fxSetParameters(channelSetFx(h, EffectType::Reverb, cases[i].reverbPriority), wet));
        ASSERT_TRUE(fxSetParameters(channelSetFx(h, EffectType::PeakEq, cases[i].boostPriority), boost));
        ASSERT_TRUE(channelPlay(h));
        // Skips the first tenth of a second while the reverb builds up, then measures the right
        // channel over the remaining four tenths.
        right[i] = kvtest::rms(render(kA, kvtest::kRate / 2), 2, 1, kvtest::kRate / 10, kvtest::kRate * 2 / 5);
        streamFree(h);
    }
    // The reverb hears (boost + 1) / 2 times as much of the tone when the boost runs first.
    EXPECT_NEAR(kvtest::dB(right[0] / right[1]), kvtest::dB((std::pow(10.0, 12.0 / 20.0) + 1.0) / 2.0), 0.3);
}

TEST_F(EffectLibrary, ReverbTurnsAClickIntoADecayingTailAndDryOneWetZeroIsTransparent)
{
    // Four loud frames followed by silence up to two seconds, so the file itself lasts as long as
    // the tail is measured.
    const auto click = file(kvtest::makePcm(kvtest::kRate, 2, 2 * kvtest::kRate, [](std::size_t i, int) { return i < 4 ? 0.8f : 0.0f; }),
                            "click.wav");
    playing(click, kA, ReverbParams{.dryMix = 0.0f, .wetMix = 1.0f});
    const auto tail = render(kA, 2 * kvtest::kRate);
    const int window = kvtest::kRate / 5;
    for (int ch = 0; ch < 2; ++ch) {
        double previous = kvtest::rms(tail, 2, ch, window / 2, window);
        EXPECT_GT(previous, 1e-3) << ch;
        // Windows of 0.2 s follow each other without overlap. The reference window starts at 0.1
        // s, the first one compared with it at 0.3 s, and the last ends at 1.9 s, inside the
        // rendered two seconds.
        for (int first = window * 3 / 2; first + window <= 2 * kvtest::kRate; first += window) {
            const double now = kvtest::rms(tail, 2, ch, first, window);
            EXPECT_LT(now, previous) << "channel " << ch << ", frame " << first;
            // The tail has to fade and not be cut off, so even the last window must hold some
            // sound.
            EXPECT_GT(now, 0.0) << "channel " << ch << ", frame " << first;
            previous = now;
        }
    }

    const auto pcm = kvtest::ramp(kvtest::kRate, 2, kvtest::kRate / 2);
    // Plays on the second device because the click's stream is still on the first. The large room
    // size must have no effect while the wet mix is zero.
    playing(file(pcm, "ramp.wav"), kB, ReverbParams{.dryMix = 1.0f, .wetMix = 0.0f, .roomSize = 0.9f});
    EXPECT_EQ(render(kB, static_cast<int>(pcm.frames())), pcm.samples);
}

// Plays the same file with the same effect on two devices and sends the refused parameters to only
// one of them. Any trace of a refused value would make the two renders differ.
TEST_F(EffectLibrary, ARefusedParameterSetsTheErrorAndKeepsThePreviousSound)
{
    struct Case {
        EffectParameters accepted;
        std::vector<EffectParameters> refused;
    };
    // The upper bound for a centre frequency, itself excluded: the equaliser case passes exactly
    // this value and expects a refusal. At a rate of 44100 Hz it would be 19845 Hz.
    const double limit = 0.45 * kvtest::kRate;
    const PeakEqBand band{.bandwidth = 1.0f, .centre = 1000.0f, .gain = 6.0f};
    const BiquadParams lowPass{.filter = BiquadType::LowPass, .centre = 800.0f, .q = 0.707f};
    const ReverbParams reverb{.dryMix = 0.7f, .wetMix = 0.3f};
    // Takes the accepted parameters by value and alters the copy, so each refused set differs from
    // a valid one only in the fields its lambda touches. For the equaliser, bandwidth and Q are
    // spoilt together, since a bandwidth of zero is valid with a positive Q.
    auto changed = [](auto p, auto change) {
        change(p);
        return EffectParameters(p);
    };
    const Case cases[] = {
        {band,
         {changed(band, [](auto& p) { p.centre = kNan; }), changed(band, [](auto& p) { p.centre = 0.0f; }),
          changed(band, [&](auto& p) { p.centre = static_cast<float>(limit); }), changed(band, [](auto& p) { p.gain = kInf; }),
          changed(band, [](auto& p) { p.bandwidth = 0.0f; p.q = 0.0f; }), changed(band, [](auto& p) { p.bandwidth = -1.0f; p.q = -1.0f; }),
          changed(band, [](auto& p) { p.band = PeakingEq::kMaxBands; }), changed(band, [](auto& p) { p.band = -1; })}},
        {lowPass,
         {changed(lowPass, [](auto& p) { p.centre = -5.0f; }), changed(lowPass, [&](auto& p) { p.centre = static_cast<float>(limit) + 1.0f; }),
          changed(lowPass, [](auto& p) { p.q = 0.0f; }), changed(lowPass, [](auto& p) { p.q = kNan; })}},
        {reverb,
         {changed(reverb, [](auto& p) { p.wetMix = kNan; }), changed(reverb, [](auto& p) { p.roomSize = 1.5f; }),
          changed(reverb, [](auto& p) { p.mode = 7; })}},
    };
    const auto pcm = kvtest::ramp(kvtest::kRate, 2, kvtest::kRate);
    const auto path = file(pcm, "ramp.wav");
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(effectTypeOf(c.accepted)));
        Handle fx = 0;
        const Handle h = playing(path, kA, c.accepted, &fx);
        const Handle reference = playing(path, kB, c.accepted);
        // Shows that the pair is in step before anything is refused. Both devices must be advanced
        // by the same number of frames each time, or later comparisons would be of different parts
        // of the file.
        EXPECT_EQ(render(kA, 4410), render(kB, 4410));
        for (const auto& bad : c.refused) {
            EXPECT_FALSE(fxSetParameters(fx, bad));
            EXPECT_EQ(errorCode(), kErrorIllegalParam);
        }
        EffectParameters now;
        ASSERT_TRUE(fxGetParameters(fx, now));
        // The stored parameters must be untouched as well as the sound, so a refusal may not write
        // some fields before it finds the bad one.
        EXPECT_EQ(now, c.accepted);
        // Covers half a second at 44100 Hz after the refusals, so a glide started by a refused
        // value would have time to show.
        EXPECT_EQ(render(kA, 22050), render(kB, 22050));
        streamFree(h);
        streamFree(reference);
    }
}

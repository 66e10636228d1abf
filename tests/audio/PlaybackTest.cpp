// Playback through the library on the silent device under the manual clock: every assertion is
// on rendered samples.
#include "audio/lib/AudioLibrary.h"
#include "audio/lib/TestHooks.h"
#include "audio/lib/dsp/Effect.h"

#include "AudioFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace kv::audio;
namespace t = kv::audio::testing;

namespace {

// Sets up devices that render only when told to. A test creates a stream, plays it and calls
// render(), which moves the clock by an exact number of frames and hands back what was heard, so
// positions and syncs can be checked to the frame.
class Playback : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::replaceDevices({{"Test A"}, {"Test B"}, {"Test 48k", "test", kDeviceEnabled, 48000}, {"Off", "test", 0}});
        // Set before the device is initialised, so that no frame is rendered outside render().
        ASSERT_TRUE(t::setManualClock(0, true));
        ASSERT_TRUE(initDevice(0));
        // Without capture the rendered samples would not be kept, and render() would have nothing
        // to return.
        t::setCapture(0, true);
    }
    void TearDown() override { t::restoreDevices(); }

    // A 32-bit float WAV: what it holds is exactly what a stream must render at volume 1.
    std::filesystem::path wav(const kvtest::Pcm& pcm, const std::string& name = "f.wav")
    {
        auto p = dir / name;
        kvtest::writeWav(p, pcm, 32);
        return p;
    }
    static std::vector<float> render(int frames, int device = 0)
    {
        // Throws away samples captured earlier, so the result holds only the frames of this call,
        // two samples to a frame.
        t::takeCaptured(device);
        t::advance(device, frames);
        return t::takeCaptured(device);
    }
    // Positions and lengths are in bytes: a stereo float frame is 2 x 4 = 8, so bytes(1000) is
    // 8000. Mono decode streams use 4 bytes a frame and do not go through this.
    static std::uint64_t bytes(std::int64_t frames) { return static_cast<std::uint64_t>(frames) * 8; }

    kvtest::TempDir dir;
};

kvtest::Pcm constant(std::size_t frames, float left, float right)
{
    return kvtest::makePcm(44100, 2, frames, [=](std::size_t, int c) { return c == 0 ? left : right; });
}

float peak(const std::vector<float>& v, int channel)
{
    float p = 0;
    // Samples are interleaved, so steps of two stay on one side; channel is 0 for left and 1 for
    // right.
    for (std::size_t i = static_cast<std::size_t>(channel); i < v.size(); i += 2) p = std::max(p, std::fabs(v[i]));
    return p;
}

bool silent(const std::vector<float>& v)
{
    // Asks for exact zeros, so even a faint leftover counts as sound. An empty vector passes as
    // silent.
    return std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; });
}

} // namespace

TEST_F(Playback, StereoFloatFileRendersSampleExactFromTheFirstFrame)
{
    const auto pcm = kvtest::ramp(44100, 2, 3000);
    const Handle h = streamCreateFile(wav(pcm), 0);
    ASSERT_NE(h, 0u) << errorCode();
    ASSERT_TRUE(channelPlay(h));
    // Asks for 500 frames more than the file holds, to see both the last sample and the silence
    // after it.
    const auto out = render(3500);
    ASSERT_EQ(out.size(), 7000u);
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) ASSERT_EQ(out[i], pcm.samples[i]) << i;
    EXPECT_TRUE(silent(std::vector<float>(out.begin() + 6000, out.end())));
    EXPECT_EQ(channelIsActive(h), kActiveStopped); // ended by itself
    // After the natural end the position stays at the length and does not go back to zero.
    EXPECT_EQ(channelGetPosition(h), bytes(3000));
}

TEST_F(Playback, MonoToneRendersAtItsLevelOnBothSides)
{
    auto p = dir / "mono.wav";
    // Written without asking for 32 bits, unlike wav(), so levels are compared with a tolerance
    // here rather than exactly.
    kvtest::writeWav(p, kvtest::sine(44100, 1, 0.5, 1000.0, 0.5));
    const Handle h = streamCreateFile(p, 0);
    ASSERT_NE(h, 0u);
    ChannelInfo info;
    ASSERT_TRUE(channelGetInfo(h, info));
    EXPECT_EQ(info.sampleRate, 44100);
    // The file has one channel, but a playing stream reports the two it renders; a decode stream
    // keeps the file's count.
    EXPECT_EQ(info.channels, 2);
    ASSERT_TRUE(channelPlay(h));
    const auto out = render(4410);
    EXPECT_NEAR(peak(out, 0), 0.5f, 1e-3f);
    EXPECT_NEAR(peak(out, 1), 0.5f, 1e-3f);
}

TEST_F(Playback, OtherRatesAreResampledToTheDeviceRate)
{
    auto p = dir / "48k.wav";
    kvtest::writeWav(p, kvtest::sine(48000, 2, 1.0, 1000.0, 0.5));
    const Handle h = streamCreateFile(p, 0);
    ASSERT_NE(h, 0u);
    // Length counts frames at the device's rate: 48000 frames at 48 kHz last one second, which is
    // 44100 frames or 352800 bytes here.
    EXPECT_EQ(channelGetLength(h), bytes(44100));
    EXPECT_NEAR(channelBytes2Seconds(h, channelGetLength(h)), 1.0, 1e-9);
    ASSERT_TRUE(channelPlay(h));
    const auto out = render(44100);
    // Leaves out 1000 frames at each end, so the level is read from the steady tone and not from
    // its edges.
    EXPECT_NEAR(peak(std::vector<float>(out.begin() + 2000, out.end() - 2000), 0), 0.5f, 0.01f);
    // 1 kHz: 2000 zero crossings a second whatever the file's rate.
    int crossings = 0;
    // Compares the sign of each left sample with the one a frame earlier. A stream played at the
    // wrong speed would give about 2177 or 1838 crossings instead of 2000.
    for (std::size_t i = 2; i < out.size(); i += 2) crossings += (out[i - 2] < 0) != (out[i] < 0);
    EXPECT_NEAR(crossings, 2000, 3);
}

TEST_F(Playback, StopSilencesAndKeepsThePosition)
{
    const Handle h = streamCreateFile(wav(constant(44100, 0.25f, 0.25f)), 0);
    ASSERT_TRUE(channelPlay(h));
    render(1000);
    ASSERT_TRUE(channelStop(h));
    EXPECT_EQ(channelIsActive(h), kActiveStopped);
    EXPECT_TRUE(silent(render(2000)));
    // The 2000 frames rendered after the stop do not move the position; it stays at the 1000 that
    // were heard.
    EXPECT_EQ(channelGetPosition(h), bytes(1000));
}

TEST_F(Playback, PauseAndResumeContinueAtTheFrameWhereItPaused)
{
    const auto pcm = kvtest::ramp(44100, 2, 10000);
    const Handle h = streamCreateFile(wav(pcm), 0);
    ASSERT_TRUE(channelPlay(h));
    auto first = render(1234);
    ASSERT_TRUE(channelPause(h));
    EXPECT_EQ(channelIsActive(h), kActivePaused);
    // The device goes on rendering while the stream is paused, and none of these 777 frames may be
    // taken from the stream.
    EXPECT_TRUE(silent(render(777)));
    ASSERT_TRUE(channelPlay(h)); // resumes, does not restart
    auto second = render(1000);
    first.insert(first.end(), second.begin(), second.end());
    // Checks right across the join: frame 1234 of the file must be the first one after the pause,
    // with none lost or repeated.
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], pcm.samples[i]) << i;
    EXPECT_EQ(channelGetPosition(h), bytes(2234));
}

TEST_F(Playback, LoopWrapsAtTheExactFrameWithoutAGap)
{
    const auto pcm = kvtest::ramp(44100, 2, 1000);
    const Handle h = streamCreateFile(wav(pcm), 0);
    ASSERT_TRUE(channelPlay(h));
    auto out = render(300);
    // Set while playing.
    EXPECT_EQ(channelFlags(h, kSampleLoop, kSampleLoop) & kSampleLoop, kSampleLoop);
    // Together with the first 300 this makes 3000 frames, exactly three passes, so the modulo
    // below covers the wrap from frame 999 to frame 0 twice.
    const auto rest = render(2700);
    out.insert(out.end(), rest.begin(), rest.end());
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], pcm.samples[i % pcm.samples.size()]) << i;
    EXPECT_EQ(channelIsActive(h), kActivePlaying);
    // At the exact end of a pass the position already reads as the start of the next, 0 and not
    // 1000.
    EXPECT_EQ(channelGetPosition(h), bytes(0));
    // Cleared while playing: the pass under way is the last.
    channelFlags(h, 0, kSampleLoop);
    // The fourth pass has just begun at frame 0, so its 1000 frames still sound and the remaining
    // 500 are silent.
    const auto tail = render(1500);
    EXPECT_EQ(channelIsActive(h), kActiveStopped);
    for (std::size_t i = 0; i < 2000; ++i) ASSERT_EQ(tail[i], pcm.samples[i]) << i;
    EXPECT_TRUE(silent(std::vector<float>(tail.begin() + 2000, tail.end())));
}

// A trimmed cue that loops plays mark-in to mark-out again and again: the frame after the last
// one of a pass is the one at mark-in, never the cut head or tail.
TEST_F(Playback, ALoopWindowRepeatsItsStretchSampleExactly)
{
    const auto pcm = kvtest::ramp(44100, 2, 20000);
    // The two flags choose the order of the calls, since a window may be set before or after the
    // loop flag and either way must give the same sound.
    struct Case {
        const char* name;
        std::int64_t in, out;  // the window
        bool windowFirst;      // window set before the loop flag (else after)
        bool whilePlaying;     // both set once playing has begun
    };
    const Case cases[] = {
        {"window then flag before playing", 1000, 3000, true, false},
        {"flag then window before playing", 1000, 3000, false, false},
        {"shorter than the read-ahead", 5000, 5441, true, false},
        {"set while playing", 6000, 9000, true, true},
        {"ending at the end of the file", 15000, 20000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Handle h = streamCreateFile(wav(pcm), 0);
        // Starts at mark-in, so the expected frame can be worked out from the number of frames
        // heard alone.
        ASSERT_TRUE(channelSetPosition(h, bytes(c.in)));
        std::vector<float> out;
        // A failed ASSERT leaves only this lambda, not the test; the sample checks further down
        // still run after it.
        auto set = [&] {
            if (c.windowFirst) {
                ASSERT_TRUE(channelSetLoopWindow(h, bytes(c.in), bytes(c.out)));
            }
            channelFlags(h, kSampleLoop, kSampleLoop);
            if (!c.windowFirst) {
                ASSERT_TRUE(channelSetLoopWindow(h, bytes(c.in), bytes(c.out)));
            }
        };
        if (!c.whilePlaying) set();
        ASSERT_TRUE(channelPlay(h));
        if (c.whilePlaying) {
            // 300 frames from 6000 reach 6300, still inside the window that ends at 9000, so
            // setting it now must not disturb the first pass.
            out = render(300);
            set();
        }
        const std::int64_t length = c.out - c.in;
        // Three more passes and 77 frames, so the end is crossed at least three times and
        // rendering stops in the middle of a pass.
        const auto rest = render(static_cast<int>(3 * length + 77));
        out.insert(out.end(), rest.begin(), rest.end());
        for (std::size_t i = 0; i < out.size(); ++i) {
            const auto frame = static_cast<std::int64_t>(i / 2);
            // Maps a rendered sample back to the file. With the window 1000 to 3000, frame 2500 is
            // 500 into the second pass, so it must be file frame 1500, at samples 3000 and 3001.
            const auto expected = static_cast<std::size_t>((c.in + frame % length) * 2) + i % 2;
            ASSERT_EQ(out[i], pcm.samples[expected]) << "frame " << frame;
        }
        const std::int64_t heard = static_cast<std::int64_t>(out.size() / 2);
        // In the first case 6077 frames were heard, 77 past the third wrap, so the position is
        // frame 1077: it counts from the start of the file, not from mark-in.
        EXPECT_EQ(channelGetPosition(h), bytes(c.in + heard % length));
        EXPECT_EQ(channelIsActive(h), kActivePlaying);
        // Frees the stream because it would loop on and be mixed into the next case.
        streamFree(h);
    }
}

TEST_F(Playback, ALoopWindowOutsideTheStreamIsRefusedAndEndZeroLoopsTheWholeStream)
{
    const auto pcm = kvtest::ramp(44100, 2, 1000);
    const Handle h = streamCreateFile(wav(pcm), 0);
    // An empty window is refused, as a pass of no frames could never move on.
    EXPECT_FALSE(channelSetLoopWindow(h, bytes(500), bytes(500)));
    EXPECT_EQ(errorCode(), kErrorIllegalParam);
    // One frame past the end of the 1000-frame stream is already too far; an end equal to the
    // length is accepted.
    EXPECT_FALSE(channelSetLoopWindow(h, bytes(100), bytes(1001)));
    EXPECT_EQ(errorCode(), kErrorIllegalParam);
    // Sets a real window first, so the next call has something to take away.
    ASSERT_TRUE(channelSetLoopWindow(h, bytes(100), bytes(200)));
    // With an end of zero the start given is ignored too: the passes below begin again at frame 0,
    // not 100.
    ASSERT_TRUE(channelSetLoopWindow(h, bytes(100), 0));
    channelFlags(h, kSampleLoop, kSampleLoop);
    ASSERT_TRUE(channelPlay(h));
    const auto out = render(2500);
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], pcm.samples[i % pcm.samples.size()]) << i;
}

// Clearing the flag ends the stream at the end of the pass under way: the window's end.
TEST_F(Playback, ALoopWindowClearedWhilePlayingEndsAtItsEnd)
{
    const auto pcm = kvtest::ramp(44100, 2, 20000);
    const Handle h = streamCreateFile(wav(pcm), 0);
    // The file is ten times longer than the window, so a stop at frame 2000 can only come from the
    // window.
    ASSERT_TRUE(channelSetLoopWindow(h, bytes(0), bytes(2000)));
    channelFlags(h, kSampleLoop, kSampleLoop);
    ASSERT_TRUE(channelPlay(h));
    // One whole pass and 500 frames of the second.
    render(2500);
    channelFlags(h, 0, kSampleLoop);
    // 1500 frames are left up to the window's end, and the other 500 must be silent.
    const auto out = render(2000);
    EXPECT_EQ(channelIsActive(h), kActiveStopped);
    // Sample 1000 is the left side of frame 500, where the second pass stood when the flag was
    // cleared.
    for (std::size_t i = 0; i < 1500 * 2; ++i) ASSERT_EQ(out[i], pcm.samples[1000 + i]) << i;
    EXPECT_TRUE(silent(std::vector<float>(out.begin() + 3000, out.end())));
}

TEST_F(Playback, SlideIsALinearRampOfExactlyItsLengthAndFiresItsSyncOnce)
{
    const Handle h = streamCreateFile(wav(constant(44100, 0.5f, -0.5f)), 0);
    std::atomic<int> fired{0};
    std::atomic<std::uint32_t> data{0};
    // The callback gets the channel as its second argument and, for a slide, the attribute that
    // slid as its third; both are checked at the end.
    ASSERT_NE(channelSetSync(h, kSyncSlide, 0, [&](Handle, Handle ch, std::uint32_t d) {
                  if (ch == h) ++fired;
                  data = d;
              }), 0u);
    ASSERT_TRUE(channelSetAttribute(h, kAttribVolume, 1.0f));
    ASSERT_TRUE(channelPlay(h));
    ASSERT_TRUE(channelSlideAttribute(h, kAttribVolume, 0.0f, 500));
    EXPECT_TRUE(channelIsSliding(h, kAttribVolume));
    // Half of the slide: 500 ms are 22050 frames, and 11025 of them bring the volume from 1 to
    // 0.5.
    auto out = render(11025);
    float mid = -1;
    ASSERT_TRUE(channelGetAttribute(h, kAttribVolume, mid));
    EXPECT_NEAR(mid, 0.5f, 1e-4f); // the value being heard
    const auto rest = render(22050);
    out.insert(out.end(), rest.begin(), rest.end());
    constexpr int n = 22050; // 500 ms
    for (int k = 0; k < n; ++k) {
        // Frame 0 still has the full volume and each frame goes down by 1/22050 of it; at frame
        // 11025 the left side is 0.25. Zero is reached at frame n, the first one after this loop.
        const float expect = 0.5f * (1.0f - static_cast<float>(k) / n);
        ASSERT_NEAR(out[2 * static_cast<std::size_t>(k)], expect, 1e-6f) << k;
        ASSERT_NEAR(out[2 * static_cast<std::size_t>(k) + 1], -expect, 1e-6f) << k;
    }
    EXPECT_TRUE(silent(std::vector<float>(out.begin() + 2 * n, out.end())));
    // Rendering went on for 11025 frames past the slide's end, so a sync fired again in each later
    // period would show here.
    EXPECT_EQ(fired.load(), 1);
    EXPECT_EQ(data.load(), kAttribVolume);
    EXPECT_FALSE(channelIsSliding(h, kAttribVolume));
}

TEST_F(Playback, ANewSlideTakesOverFromTheValueBeingHeard)
{
    const Handle h = streamCreateFile(wav(constant(44100, 1.0f, 1.0f)), 0);
    ASSERT_TRUE(channelPlay(h));
    ASSERT_TRUE(channelSlideAttribute(h, kAttribVolume, 0.0f, 1000)); // 44100 frames
    render(11025);                                                      // now at 0.75
    // Must start from the 0.75 being heard and not from the old target 0 or the old start 1, which
    // would give an audible jump.
    ASSERT_TRUE(channelSlideAttribute(h, kAttribVolume, 1.0f, 100));   // 4410 frames back up
    const auto out = render(4410 + 10);
    EXPECT_NEAR(out[0], 0.75f, 1e-6f);
    // Halfway through the new slide, 2205 of 4410 frames, half of the 0.25 rise has been made:
    // 0.75 + 0.125.
    EXPECT_NEAR(out[2 * 2205], 0.875f, 1e-6f);
    EXPECT_NEAR(out[2 * 4410], 1.0f, 1e-6f);
}

TEST_F(Playback, PositionSyncFiresEachTimePlaybackPassesItsPosition)
{
    const Handle h = streamCreateFile(wav(constant(5000, 0.1f, 0.1f)), 0);
    std::atomic<int> fired{0};
    ASSERT_NE(channelSetSync(h, kSyncPosition, bytes(1000), [&](Handle, Handle, std::uint32_t) { ++fired; }), 0u);
    ASSERT_TRUE(channelPlay(h));
    // Stops one frame short of the sync's position; the next two frames carry playback over it.
    render(999);
    EXPECT_EQ(fired.load(), 0);
    render(2);
    EXPECT_EQ(fired.load(), 1);
    render(1000);
    EXPECT_EQ(fired.load(), 1);
    ASSERT_TRUE(channelSetPosition(h, bytes(500))); // seek back
    // Goes from 500 to 1500, so the sync, which stays in place after firing, is passed a second
    // time.
    render(1000);
    EXPECT_EQ(fired.load(), 2);
    channelFlags(h, kSampleLoop, kSampleLoop); // and again on every pass of a loop
    // From 1500 the stream runs to its end at 5000, wraps and stops at 1500 again, so it passes
    // frame 1000 exactly once.
    render(5000);
    EXPECT_EQ(fired.load(), 3);
}

TEST_F(Playback, LevelWordCarriesLeftLowAndRightHighAfterEffectsBeforeVolume)
{
    auto pcm = kvtest::makePcm(44100, 2, 44100, [](std::size_t i, int c) {
        return static_cast<float>((c == 0 ? 0.5 : 0.25) * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / 44100));
    });
    const Handle h = streamCreateFile(wav(pcm), 0);
    // A stream that is not playing gives an error value, not a level of zero, which could be taken
    // for silence.
    EXPECT_EQ(channelGetLevel(h), kLevelError); // not playing
    EXPECT_EQ(errorCode(), kErrorNoPlay);
    // A low volume shows whether the level is taken before it: read after the volume, the left
    // side would be about 1638 rather than 16384.
    ASSERT_TRUE(channelSetAttribute(h, kAttribVolume, 0.1f));
    ASSERT_TRUE(channelPlay(h));
    render(4410);
    const std::uint32_t level = channelGetLevel(h);
    // Each half of the word counts 32768 as full scale: 0.5 gives 16384 in the low half, and 0.25
    // gives 8192 in the high half.
    EXPECT_NEAR(static_cast<double>(level & 0xFFFF), 16384, 40);
    EXPECT_NEAR(static_cast<double>(level >> 16), 8192, 40);
}

TEST_F(Playback, FftOfA1kHzTonePeaksAtItsBin)
{
    auto p = dir / "tone.wav";
    kvtest::writeWav(p, kvtest::sine(44100, 2, 1.0, 1000.0, 0.8), 32);
    const Handle h = streamCreateFile(p, 0);
    ASSERT_TRUE(channelPlay(h));
    // Plays more than the longest transform needs, so each one finds its whole window filled with
    // the tone.
    render(4096);
    struct Case {
        std::uint32_t request;
        int bins;
    };
    // A transform over N frames fills N/2 bins, so the buffer needs half as many floats as the
    // request's number says.
    for (const Case c : {Case{kDataFft1024, 512}, Case{kDataFft256, 128}}) {
        std::vector<float> fft(static_cast<std::size_t>(c.bins), -1.0f);
        // The result is the size written in bytes, four for each bin, and not the number of bins.
        ASSERT_EQ(channelGetData(h, fft.data(), c.request), c.bins * 4);
        const auto top = std::max_element(fft.begin(), fft.end()) - fft.begin();
        // A bin is the rate divided by the frames wide: 1000 x 1024 / 44100 is 23.2, and with 256
        // frames it is 5.8. The tone falls between two bins, so the peak may lie up to half a bin
        // away.
        const double expectBin = 1000.0 * (c.bins * 2) / 44100.0;
        EXPECT_NEAR(static_cast<double>(top), expectBin, 0.5 + 1e-9) << c.bins;
        // The wide tolerance allows for the level a tone loses when it does not fall on the middle
        // of a bin.
        EXPECT_NEAR(fft[static_cast<std::size_t>(top)], 0.8f, 0.3f);
    }
    // Not consumed: the position is untouched.
    EXPECT_EQ(channelGetPosition(h), bytes(4096));
}

TEST_F(Playback, DecodeStreamsReadWholeRequestsAtTheFileFormatAndFftConsumes)
{
    const auto pcm = kvtest::ramp(22050, 1, 5000);
    // Opened for decoding, the stream keeps the file's 22050 Hz and its single channel, so a frame
    // is 4 bytes in this test.
    const Handle h = streamCreateFile(wav(pcm), kStreamDecode | kSampleFloat);
    ASSERT_NE(h, 0u);
    ChannelInfo info;
    ASSERT_TRUE(channelGetInfo(h, info));
    EXPECT_EQ(info.sampleRate, 22050);
    EXPECT_EQ(info.channels, 1);
    // A decode stream is read by its owner, not by a device, so playing it is refused with an
    // error of its own.
    EXPECT_FALSE(channelPlay(h));
    EXPECT_EQ(errorCode(), kErrorDecode);
    std::vector<float> buf(3000);
    ASSERT_EQ(channelGetData(h, buf.data(), 3000 * 4), 3000 * 4);
    for (std::size_t i = 0; i < 3000; ++i) ASSERT_EQ(buf[i], pcm.samples[i]);
    std::vector<float> fft(512);
    ASSERT_EQ(channelGetData(h, fft.data(), kDataFft1024), 512 * 4);
    // Here the transform takes its 1024 frames out of the stream: 3000 + 1024 = 4024. On a playing
    // stream the same request leaves the position alone.
    EXPECT_EQ(channelGetPosition(h), 4024u * 4);
    // A request larger than what is left is answered in part, 5000 - 4024 = 976 frames; only the
    // next read reports the end.
    ASSERT_EQ(channelGetData(h, buf.data(), 3000 * 4), 976 * 4); // the rest of the file
    EXPECT_EQ(channelGetData(h, buf.data(), 3000 * 4), -1);
    EXPECT_EQ(errorCode(), kErrorEnded);
    // Seeking back makes an ended stream readable again. The position is 100 frames of 4 bytes.
    ASSERT_TRUE(channelSetPosition(h, 100 * 4));
    ASSERT_EQ(channelGetData(h, buf.data(), 10 * 4), 40);
    EXPECT_EQ(buf[0], pcm.samples[100]);
}

// Without prescan a decode stream takes the header's word for its length (this FLAC file, cut
// short, claims three seconds) but reads to the real end, and knows its length from there.
TEST_F(Playback, ADecodeStreamWithoutPrescanReadsToTheRealEndOfTheFile)
{
    const auto full = dir / "full.flac";
    ASSERT_TRUE(kvtest::writeAudio(full, kvtest::ramp(44100, 2, 44100 * 3)));
    const auto cut = dir / "cut.flac";
    std::filesystem::copy_file(full, cut);
    // Halving the file leaves its header whole, so the header still claims all 132300 frames.
    std::filesystem::resize_file(cut, std::filesystem::file_size(full) / 2);
    const Handle h = streamCreateFile(cut, kStreamDecode | kSampleFloat);
    ASSERT_NE(h, 0u) << errorCode();
    EXPECT_EQ(channelGetLength(h), bytes(44100 * 3));
    std::vector<float> buf(4096 * 2);
    std::int64_t frames = 0;
    for (;;) {
        const std::int32_t got = channelGetData(h, buf.data(), static_cast<std::uint32_t>(buf.size() * 4));
        // Both an empty read and the -1 at the end stop the loop; adding -1 to the count would be
        // wrong.
        if (got <= 0) break;
        frames += got / 8;
    }
    // Half the bytes need not hold half the frames, because FLAC blocks vary in size, so anything
    // between half a second and two and a half is accepted.
    EXPECT_GT(frames, 44100 / 2);
    EXPECT_LT(frames, 44100 * 5 / 2);
    // The length now comes from the frames really read and replaces the three seconds given when
    // the stream was opened.
    EXPECT_EQ(channelGetLength(h), bytes(frames));
    EXPECT_EQ(channelGetPosition(h), bytes(frames));
    EXPECT_EQ(channelIsActive(h), kActiveStopped);
}

TEST_F(Playback, FilesThatCannotBePlayedGiveTheirErrorCode)
{
    const auto good = dir / "good.wav";
    kvtest::writeWav(good, kvtest::sine(44100, 2, 1.0, 440.0, 0.5));
    const auto text = dir / "notes.mp3";
    // The name says mp3 but the content is text: the format is judged by what the file holds, so
    // the error is about the format and not about opening.
    std::ofstream(text) << "These are the cue notes for act two, not audio at all.\n";
    const auto empty = dir / "empty.wav";
    std::ofstream(empty).close();
    const auto header = dir / "header.wav";
    std::filesystem::copy_file(good, header);
    // Cuts inside the header, which takes up 44 bytes here, so no description of audio is left to
    // read.
    std::filesystem::resize_file(header, 20);
    struct Case {
        std::filesystem::path path;
        int error;
    };
    // A directory exists but cannot be opened as a file, so it gives the same error as a missing
    // one.
    for (const Case& c : {Case{dir / "missing.wav", kErrorFileOpen}, Case{text, kErrorFileFormat},
                          Case{empty, kErrorFileFormat}, Case{header, kErrorFileFormat}, Case{dir.path(), kErrorFileOpen}}) {
        // Playing and decode streams must fail alike, each with handle 0 and the same code.
        for (std::uint32_t flags : {0u, kStreamDecode}) {
            EXPECT_EQ(streamCreateFile(c.path, flags), 0u) << c.path;
            EXPECT_EQ(errorCode(), c.error) << c.path;
        }
    }
    // Cut short inside the data: plays what it holds.
    const auto cut = dir / "cut.wav";
    std::filesystem::copy_file(good, cut);
    // Keeps the 44 bytes of header and 1000 frames of 4 bytes each; the header still announces a
    // full second.
    std::filesystem::resize_file(cut, 44 + 4 * 1000);
    const Handle h = streamCreateFile(cut, 0);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(channelGetLength(h), bytes(1000));
    ASSERT_TRUE(channelPlay(h));
    render(2000);
    EXPECT_EQ(channelIsActive(h), kActiveStopped);
}

TEST_F(Playback, AStreamCanFreeItselfFromItsOwnSync)
{
    const Handle h = streamCreateFile(wav(constant(44100, 0.5f, 0.5f)), 0);
    std::atomic<bool> freed{false};
    // The callback frees the very stream whose sync is being run, so the library must not touch
    // that stream's data again once the callback returns.
    channelSetSync(h, kSyncSlide, 0, [&](Handle, Handle ch, std::uint32_t) {
        channelStop(ch);
        freed = streamFree(ch);
    });
    ASSERT_TRUE(channelPlay(h));
    // 10 ms are 441 frames, so the slide ends, and the stream is freed, inside the single render
    // call that follows.
    ASSERT_TRUE(channelSlideAttribute(h, kAttribVolume, 0.0f, 10));
    render(1000);
    EXPECT_TRUE(freed.load());
    // A freed handle reads as stopped, the same as a stream at its end; the error code is what
    // tells them apart.
    EXPECT_EQ(channelIsActive(h), kActiveStopped);
    EXPECT_EQ(errorCode(), kErrorHandle);
    // Freeing twice is refused without harm.
    EXPECT_FALSE(streamFree(h));
    EXPECT_TRUE(silent(render(100)));
}

TEST_F(Playback, HandlesAreNeverReused)
{
    const auto file = wav(constant(100, 0.1f, 0.1f));
    std::vector<Handle> seen;
    for (int i = 0; i < 20; ++i) {
        // Alternates playing and decode streams, since both kinds must draw from the same run of
        // handles.
        const Handle h = streamCreateFile(file, i % 2 ? kStreamDecode : 0);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), h), 0);
        seen.push_back(h);
        ASSERT_TRUE(streamFree(h));
    }
    // Taking everything down and starting again must not restart the numbering, or an old handle
    // kept by a caller could suddenly mean a new stream.
    freeAll();
    ASSERT_TRUE(initDevice(0));
    const Handle after = streamCreateFile(file, 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), after), 0);
}

TEST_F(Playback, SeekBeforePlayStartsAtTheTargetAtOnce)
{
    const auto pcm = kvtest::ramp(44100, 2, 44100);
    const Handle h = streamCreateFile(wav(pcm), 0);
    // Half a second is frame 22050, or 176400 bytes; the seek is made before the stream has
    // rendered anything.
    ASSERT_TRUE(channelSetPosition(h, channelSeconds2Bytes(h, 0.5)));
    ASSERT_TRUE(channelPlay(h));
    const auto out = render(256);
    // The very first rendered frame must be the target, with no silence and nothing from the start
    // of the file before it.
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], pcm.samples[22050 * 2 + i]) << i;
    EXPECT_NEAR(channelBytes2Seconds(h, channelGetPosition(h)), 0.5 + 256.0 / 44100, 1e-9);
}

TEST_F(Playback, PlayAfterTheNaturalEndStartsAgainFromTheBeginning)
{
    const auto pcm = kvtest::ramp(44100, 2, 500);
    const Handle h = streamCreateFile(wav(pcm), 0);
    ASSERT_TRUE(channelPlay(h));
    // Runs 100 frames past the end, so the stream stops by itself and is not merely paused or
    // stopped by a call.
    render(600);
    ASSERT_EQ(channelIsActive(h), kActiveStopped);
    // Unlike play after a pause, which goes on where it was, play after the natural end starts at
    // frame 0.
    ASSERT_TRUE(channelPlay(h));
    const auto out = render(100);
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], pcm.samples[i]);
}

TEST_F(Playback, EndSyncFiresOnceAtTheNaturalEnd)
{
    const Handle h = streamCreateFile(wav(constant(700, 0.1f, 0.1f)), 0);
    std::atomic<int> ends{0};
    channelSetSync(h, kSyncEnd | kSyncOneTime, 0, [&](Handle, Handle, std::uint32_t) { ++ends; });
    ASSERT_TRUE(channelPlay(h));
    // Renders far beyond the 700 frames, so a sync repeated in the silence after the end would be
    // counted.
    render(2000);
    EXPECT_EQ(ends.load(), 1);
}

namespace {
// Joins the fixture to a file extension as parameter, so the test below runs once for each format.
class PlaybackFormats : public Playback, public ::testing::WithParamInterface<const char*> {};
} // namespace

// What a stream renders after a seek equals what it renders at that point playing through.
TEST_P(PlaybackFormats, SeekThenPlayRendersWhatPlayingThroughRenders)
{
    const std::string ext = GetParam();
    const auto file = dir / ("cue" + ext);
    ASSERT_TRUE(kvtest::writeAudio(file, kvtest::ramp(44100, 2, 44100 * 2)));
    // Opened with prescan, as are the streams that seek below, so both sides of the comparison are
    // read in the same way.
    const Handle through = streamCreateFile(file, kStreamPrescan);
    ASSERT_NE(through, 0u) << errorCode();
    ASSERT_TRUE(channelPlay(through));
    // Reaches just far enough for the latest target: 44100 plus the 4096 frames compared there.
    const auto all = render(44100 + 4096);
    ASSERT_TRUE(streamFree(through));
    // All formats but m4a must give the same bits after a seek as when played through; m4a may
    // differ by a thousandth.
    const float tolerance = (ext == ".m4a") ? 1e-3f : 0.0f;
    // One target lies on a round second; the others do not, so a seek that lands only on a
    // convenient boundary of the format would be noticed.
    for (std::int64_t target : {std::int64_t{30011}, std::int64_t{44100}, std::int64_t{777}}) {
        // Takes a new stream for each target, so nothing decoded for the previous one can help or
        // disturb.
        const Handle h = streamCreateFile(file, kStreamPrescan);
        ASSERT_TRUE(channelSetPosition(h, bytes(target)));
        ASSERT_TRUE(channelPlay(h));
        const auto out = render(4096);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR(out[i], all[static_cast<std::size_t>(target) * 2 + i], tolerance) << ext << " at " << target << " sample " << i;
        ASSERT_TRUE(streamFree(h));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PlaybackFormats, ::testing::Values(".wav", ".flac", ".mp3", ".ogg", ".m4a"),
                         [](const auto& info) { return std::string(info.param + 1); });

// A file opened ahead plays exactly as one opened by its stream; one changed on disk after it was
// opened ahead is opened again, with what it holds now.
TEST_F(Playback, AFileOpenedAheadPlaysAsItIsOnDisk)
{
    const auto first = kvtest::ramp(44100, 2, 3000);
    const auto file = wav(first);
    // Opens the file before any stream asks for it; the create call that follows must sound no
    // different for it.
    ASSERT_TRUE(streamPrepareFile(file));
    Handle h = streamCreateFile(file, 0);
    ASSERT_NE(h, 0u) << errorCode();
    ASSERT_TRUE(channelPlay(h));
    auto out = render(3000);
    for (std::size_t i = 0; i < first.samples.size(); ++i) ASSERT_EQ(out[i], first.samples[i]) << i;
    streamFree(h);

    // Opened ahead again while the file still holds the 3000-frame ramp, which is out of date once
    // it is rewritten below.
    ASSERT_TRUE(streamPrepareFile(file));
    const auto time = std::filesystem::last_write_time(file);
    const auto second = constant(2000, 0.25f, -0.5f);
    // Writes over the same file, as wav() uses one name unless it is given another.
    wav(second);
    // Puts the time a full second on, because a rewrite this quick might otherwise leave the same
    // time and the change would not show.
    std::filesystem::last_write_time(file, time + std::chrono::seconds(1));
    h = streamCreateFile(file, 0);
    ASSERT_NE(h, 0u) << errorCode();
    // 2000 frames is the new length; 3000 would mean the file opened ahead was used although it
    // had changed.
    EXPECT_EQ(channelGetLength(h), bytes(2000));
    ASSERT_TRUE(channelPlay(h));
    out = render(2000);
    for (std::size_t i = 0; i < second.samples.size(); ++i) ASSERT_EQ(out[i], second.samples[i]) << i;
    EXPECT_FALSE(streamPrepareFile(dir / "missing.wav"));
}

// Waveform points, their path text, and the spectrum of the stream that plays.
#include "audio/engine/AudioEngine.h"

#include "EngineTestSupport.h"

#include <algorithm>
#include <clocale>

using kv::AudioEngine;

namespace {

class Waveform : public kvtest::EngineFixture {
protected:
    // One second of stereo: 0.5 in the first half, 0.25 in the second (a constant's RMS is itself).
    std::string Steps()
    {
        // The value depends on the frame index alone, so both channels carry the same step,
        // exactly half a second in.
        return Wav(kvtest::makePcm(kRate, 2, kRate, [](std::size_t i, int) { return i < kRate / 2 ? 0.5f : 0.25f; }), "steps.wav");
    }
};

// Expands (count, value) runs in order: {{5, 1.0f}, {5, 0.5f}} becomes ten floats. Counts must not
// be negative, because the cast would turn them into huge sizes.
std::vector<float> Repeat(std::initializer_list<std::pair<int, float>> runs)
{
    std::vector<float> v;
    for (const auto& [n, x] : runs) v.insert(v.end(), static_cast<std::size_t>(n), x);
    return v;
}

} // namespace

TEST_F(Waveform, PathTexts)
{
    // The outline runs along the top from left to right and back along the bottom, mirrored about
    // half the height. Point i of n sits at x = i * width / n, and a peak of 1 reaches 0.9 of the
    // half height: at height 120 the centre is 60, so 0.5 gives 60 - 27 = 33 and 60 + 27 = 87. No
    // points, or a zero width or height, leave a flat centre line.
    struct Case {
        std::vector<float> peaks;
        double width, height;
        const char* text;
    } cases[] = {
        {{1.0f, 0.5f}, 3, 120, "M 0,60 L 0.0,6.0 L 1.5,33.0 L 1.5,87.0 L 0.0,114.0 Z"},
        {{}, 500, 42, "M 0,21 L 500,21"},
        {{0.5f}, 0, 121, "M 0,60.5 L 0,60.5"},
        {{0.5f}, 560, 0, "M 0,0 L 560,0"},
        {{0.0f, 0.25f, 1.0f}, 500, 40, "M 0,20 L 0.0,20.0 L 166.7,15.5 L 333.3,2.0 L 333.3,38.0 L 166.7,24.5 L 0.0,20.0 Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(AudioEngine::GenerateWaveformPathData(c.peaks, c.width, c.height), c.text);
}

TEST_F(Waveform, PathTextIgnoresTheLocale)
{
    // Copied into a string because a later setlocale() call may overwrite the text behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    const std::string text = AudioEngine::GenerateWaveformPathData({0.8f, 0.4f}, 3, 101);
    // The locale belongs to the whole process, so it goes back before anything else can format
    // numbers with a comma.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(text, "M 0,50.5 L 0.0,14.1 L 1.5,32.3 L 1.5,68.7 L 0.0,86.9 Z");
}

TEST_F(Waveform, PointsAreBlockLoudnessScaledToTheLargest)
{
    const auto file = Steps();
    // Ten points over one second cover 0.1 s each: RMS 0.5 then 0.25, divided by the largest, 0.5.
    // Windows that lie wholly in the quiet half expect 1.0, since the scale comes from the window
    // and not from the file.
    const auto whole = Repeat({{5, 1.0f}, {5, 0.5f}});
    struct Case {
        double start, end;
        std::vector<float> points;
    } cases[] = {
        {0, 0, whole},
        {2.0, 0, whole},                         // a start beyond the end: the file's start
        {0.25, 0.75, whole},                     // a window of the middle
        {0.5, 0.2, Repeat({{10, 1.0f}})},        // an end before the start: to the file's end
        {0.5, 9.0, Repeat({{10, 1.0f}})},        // an end beyond the file: its end
        {0.75, 0, Repeat({{10, 1.0f}})},
    };
    for (const auto& c : cases) {
        const auto points = AudioEngine::GetWaveformPeaks(file, 10, c.start, c.end);
        ASSERT_EQ(points.size(), c.points.size()) << c.start << " to " << c.end;
        for (std::size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(points[i], c.points[i], 1e-6) << c.start << " to " << c.end << " #" << i;
    }
}

TEST_F(Waveform, SilenceShortFilesAndMissingFiles)
{
    const auto silent = Wav(kvtest::makePcm(kRate, 2, kRate, [](std::size_t, int) { return 0.0f; }), "silent.wav");
    // The largest block is zero here, so scaling must not divide by it: a NaN would fail this
    // comparison.
    EXPECT_EQ(AudioEngine::GetWaveformPeaks(silent, 500), std::vector<float>(500, 0.0f));

    // 100 frames for 400 points: one frame a point, then nothing.
    const auto tiny = Wav(kvtest::makePcm(kRate, 1, 100, [](std::size_t, int) { return 0.5f; }), "tiny.wav");
    EXPECT_EQ(AudioEngine::GetWaveformPeaks(tiny, 400), Repeat({{100, 1.0f}, {300, 0.0f}}));

    // An unreadable file gives an empty result, which callers can tell from the zeros of a silent
    // one.
    EXPECT_TRUE(AudioEngine::GetWaveformPeaks((dir_.path() / "gone.wav").string(), 500).empty());
    EXPECT_TRUE(AudioEngine::GetWaveformPeaks("", 500).empty());
    std::ofstream((dir_.path() / "junk.wav").string()) << "not audio";
    EXPECT_TRUE(AudioEngine::GetWaveformPeaks((dir_.path() / "junk.wav").string(), 500).empty());
}

TEST_F(Waveform, SpectrumOfTheStreamThatPlays)
{
    // The -1 filling is a marker: it shows below that a refused call leaves the buffer untouched.
    std::vector<float> fft(512, -1.0f);
    EXPECT_FALSE(AudioEngine::GetActiveFftData(fft)) << "not initialised";
    OpenDevices();
    const int h = AudioEngine::CreateStream(Tone(1000, 2.0, 0.5, "tone.wav"), nullptr, kBroadcast);
    EXPECT_FALSE(AudioEngine::GetActiveFftData(fft)) << "nothing playing";
    EXPECT_TRUE(std::all_of(fft.begin(), fft.end(), [](float x) { return x == -1.0f; }));
    ASSERT_TRUE(AudioEngine::Play(h));
    Render(kBroadcast, 4410);
    std::vector<float> small(100);
    EXPECT_FALSE(AudioEngine::GetActiveFftData(small));
    ASSERT_TRUE(AudioEngine::GetActiveFftData(fft));
    // 1 kHz falls in bin 1000 x 1024 / 44100 = 23.2.
    EXPECT_EQ(std::max_element(fft.begin(), fft.end()) - fft.begin(), 23);
}

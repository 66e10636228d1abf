// Loudness measurement, the quick estimate and the normalisation gain.
#include "audio/analysis/LoudnessAndSemanticService.h"
#include "audio/engine/AudioEngine.h"

#include "audio/lib/LengthCache.h"

#include "EngineTestSupport.h"

#include <random>

using kv::AudioEngine;
using kv::LoudnessAndSemanticService;

namespace {

class Loudness : public kvtest::EngineFixture {
protected:
    std::string Silence(double seconds, const std::string& name)
    {
        return Wav(kvtest::makePcm(kRate, 2, static_cast<std::size_t>(seconds * kRate), [](std::size_t, int) { return 0.0f; }), name);
    }
    // Six channels: a 1 kHz tone of peak 0.1 in the first two, loud noise in the other four.
    std::string FivePointOne()
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        return Wav(kvtest::makePcm(kRate, 6, 5 * kRate, [&](std::size_t i, int c) {
                       return c < 2 ? static_cast<float>(0.1 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / kRate)) : noise(rng);
                   }),
                   "surround.wav");
    }
    static void Index(const std::string& path, double lufs)
    {
        kv::SettingsService::AddMediaLibrary("/music");
        kv::LibraryFile f;
        f.FilePath = path;
        f.LibraryPath = "/music";
        f.FileName = std::filesystem::path(path).filename().string();
        f.LoudnessLUFS = lufs;
        kv::SettingsService::AddLibraryFiles({f});
    }
};

} // namespace

TEST_F(Loudness, IntegratedLoudnessOfGeneratedFiles)
{
    struct Case {
        std::string file;
        double lufs, tolerance;
    } cases[] = {
        // BS.1770: -3.01 dB (a sine's RMS) - 20 dB + 3.01 dB (two channels) - 0.691 + 0.69 (K-weighting at 1 kHz).
        {Tone(1000, 5.0, 0.1, "stereo.wav"), -20.0, 0.05},
        {Tone(1000, 5.0, 0.1, "mono.wav", 1), -23.01, 0.05},  // the one channel alone
        {FivePointOne(), -20.0, 0.05},                        // the first two channels only
        {Tone(1000, 5.0, 1.0, "full.wav"), 0.0, 0.05},        // at the ceiling
        {Silence(5.0, "silent.wav"), -70.0, 0.0},
        {Tone(1000, 0.3, 0.1, "short.wav"), -16.0, 0.0},      // under 400 ms
        {(dir_.path() / "gone.wav").string(), -16.0, 0.0},
    };
    for (const auto& c : cases) {
        const double lufs = LoudnessAndSemanticService::CalculateFullLoudnessLUFS(c.file);
        EXPECT_NEAR(lufs, c.lufs, c.tolerance) << c.file;
        EXPECT_LE(lufs, 0.0);
    }
    std::ofstream((dir_.path() / "junk.mp3").string()) << "not audio";
    EXPECT_EQ(LoudnessAndSemanticService::CalculateFullLoudnessLUFS((dir_.path() / "junk.mp3").string()), -16.0);
}

// The estimate measures its window as the library measures whole files: on steady material the
// two agree, so a cue sounds the same before and after the library has measured it.
TEST_F(Loudness, TheQuickEstimateAgreesWithTheIntegratedMeasurement)
{
    std::mt19937 rng(11);
    std::normal_distribution<double> white(0.0, 1.0);
    double b0 = 0, b1 = 0, b2 = 0; // pink: white noise through a three-pole filter
    const auto pink = Wav(kvtest::makePcm(kRate, 2, 6 * kRate, [&](std::size_t, int c) {
                              if (c == 1) return static_cast<float>(0.02 * (b0 + b1 + b2));
                              const double w = white(rng);
                              b0 = 0.99765 * b0 + w * 0.0990460;
                              b1 = 0.96300 * b1 + w * 0.2965164;
                              b2 = 0.57000 * b2 + w * 1.0526913;
                              return static_cast<float>(0.02 * (b0 + b1 + b2));
                          }),
                          "pink.wav");
    const std::string steady[] = {Tone(1000, 6.0, 0.1, "stereo.wav"), pink, Tone(440, 6.0, 0.3, "mono.wav", 1)};
    for (const auto& file : steady) {
        const double full = LoudnessAndSemanticService::CalculateFullLoudnessLUFS(file);
        ASSERT_GT(full, -60.0) << file;
        EXPECT_NEAR(AudioEngine::EstimateFileLoudness(file), full, 1.0) << file;
    }
    EXPECT_NEAR(AudioEngine::EstimateFileLoudness(Tone(1000, 6.0, 0.1, "stereo2.wav")), -20.0, 0.05);

    struct Case {
        std::string file;
        double lufs;
    } cases[] = {
        {Silence(5.0, "silent.wav"), -70.0},
        {(dir_.path() / "gone.wav").string(), -16.0},
        {"", -16.0},
        {Tone(1000, 0.3, 0.1, "short.wav"), -20.0}, // under 400 ms: ungated, still measured
    };
    for (const auto& c : cases) EXPECT_NEAR(AudioEngine::EstimateFileLoudness(c.file), c.lufs, 0.05) << c.file;

    // 96 kHz stereo: 524288 floats are 2.73 s. A quiet tone up to there, a loud one after:
    // reading more (3 s would be 576000 floats) would measure about 3 dB more.
    const auto hiRes = Wav(kvtest::makePcm(96000, 2, 3 * 96000, [](std::size_t i, int) {
                               const double a = i < 262144 ? 0.1 : 0.8;
                               return static_cast<float>(a * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 96000));
                           }),
                           "hires.wav");
    EXPECT_NEAR(AudioEngine::EstimateFileLoudness(hiRes), -20.0, 0.1);
}

// A file is measured once while it stays the same; a file changed on disk is measured again.
TEST_F(Loudness, TheEstimateIsKeptPerFileUntilTheFileChanges)
{
    const auto file = Tone(1000, 4.0, 0.1, "kept.wav");
    ASSERT_NEAR(AudioEngine::EstimateFileLoudness(file), -20.0, 0.05);
    const auto stamp = std::filesystem::last_write_time(file);
    // Louder, same size, same time: the file counts as the same one.
    Tone(1000, 4.0, 0.4, "kept.wav");
    std::filesystem::last_write_time(file, stamp);
    EXPECT_NEAR(AudioEngine::EstimateFileLoudness(file), -20.0, 0.05);
    std::filesystem::last_write_time(file, stamp + std::chrono::seconds(2));
    EXPECT_NEAR(AudioEngine::EstimateFileLoudness(file), -20.0 + 20.0 * std::log10(4.0), 0.05);
}

// Files handed over when a page is shown are measured in the background: afterwards their estimate
// and their exact length are known without a pass over the file.
TEST_F(Loudness, PreparedFilesAreMeasuredInTheBackground)
{
    if (!kvtest::haveFfmpeg()) GTEST_SKIP();
    const auto wav = Tone(1000, 4.0, 0.1, "prepared.wav");
    const auto mp3 = (dir_.path() / "prepared.mp3").string();
    ASSERT_TRUE(kvtest::encode(wav, mp3, "-c:a libmp3lame -b:a 192k"));
    AudioEngine::PrepareFiles({mp3, wav, (dir_.path() / "gone.mp3").string()});
    ASSERT_TRUE(AudioEngine::WaitForPreparedFiles(std::chrono::seconds(20)));
    const auto stamp = kv::audio::stampFile(mp3);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(kv::audio::LengthCache::shared().find(*stamp), std::optional<std::int64_t>(4 * kRate));
    // Kept: the same file, made louder behind the cache's back, still reads as measured.
    const auto time = std::filesystem::last_write_time(wav);
    Tone(1000, 4.0, 0.4, "prepared.wav");
    std::filesystem::last_write_time(wav, time);
    EXPECT_NEAR(AudioEngine::EstimateFileLoudness(wav), -20.0, 0.05);
}

TEST_F(Loudness, NormalisationGainFromTheIndexOrTheEstimate)
{
    struct Case {
        double stored;
        float gain;
    } cases[] = {{-10.0, 0.5012f}, {-40.0, 2.5119f}, {-16.0, 1.0f}, {-28.0, 2.5119f}, {10.0, 0.0631f}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = "/music/indexed" + std::to_string(++n) + ".mp3"; // need not exist
        Index(path, c.stored);
        EXPECT_NEAR(AudioEngine::CalculateLoudnessNormalizationGain(path), c.gain, 1e-4) << c.stored;
    }
    // Neither indexed nor readable: the estimate's -16 is the target.
    EXPECT_FLOAT_EQ(AudioEngine::CalculateLoudnessNormalizationGain((dir_.path() / "gone.wav").string()), 1.0f);
    // Not indexed: the estimate (-20 LUFS) against the target.
    AudioEngine::TargetLoudnessLUFS = -23.0f;
    const auto tone = Tone(1000, 2.0, 0.1, "tone.wav");
    EXPECT_NEAR(AudioEngine::CalculateLoudnessNormalizationGain(tone), std::pow(10.0, -3.0 / 20.0), 2e-3);
}

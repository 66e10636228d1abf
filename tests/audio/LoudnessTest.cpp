// Loudness measurement, the quick estimate and the normalisation gain.
#include "audio/analysis/LoudnessAndSemanticService.h"
#include "audio/engine/AudioEngine.h"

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

TEST_F(Loudness, TheQuickEstimateIsTheUnweightedLevelOfTheFirstThreeSeconds)
{
    struct Case {
        std::string file;
        double lufs;
    } cases[] = {
        {Tone(1000, 5.0, 0.1, "stereo.wav"), 20.0 * std::log10(0.1 / std::sqrt(2.0)) - 0.691},
        {Silence(5.0, "silent.wav"), -70.0},
        {(dir_.path() / "gone.wav").string(), -16.0},
        {"", -16.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(AudioEngine::EstimateFileLoudness(c.file), c.lufs, 0.01) << c.file;

    // 96 kHz stereo: 524288 floats are 2.73 s. Sound up to there, silence after: reading more
    // (3 s would be 576000 floats) would measure 0.41 dB less.
    const auto hiRes = Wav(kvtest::makePcm(96000, 2, 3 * 96000, [](std::size_t i, int) {
                               return i < 262144 ? static_cast<float>(0.2 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 96000)) : 0.0f;
                           }),
                           "hires.wav");
    EXPECT_NEAR(AudioEngine::EstimateFileLoudness(hiRes), 20.0 * std::log10(0.2 / std::sqrt(2.0)) - 0.691, 0.02);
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
    // Not indexed: the estimate (-23.7 LUFS) against the target.
    AudioEngine::TargetLoudnessLUFS = -20.0f;
    const auto tone = Tone(1000, 2.0, 0.1, "tone.wav");
    EXPECT_NEAR(AudioEngine::CalculateLoudnessNormalizationGain(tone),
                std::pow(10.0, (-20.0 - (20.0 * std::log10(0.1 / std::sqrt(2.0)) - 0.691)) / 20.0), 1e-3);
}

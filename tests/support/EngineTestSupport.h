#pragma once
// The audio engine on silent test devices under the manual clock, with a fresh XDG data folder
// (settings database and diagnostic log) per test and the engine's settings back at their defaults.
#include "audio/engine/AudioEngine.h"
#include "audio/lib/AudioLibrary.h"
#include "audio/lib/TestHooks.h"
#include "core/settings/SettingsService.h"

#include "AudioFixtures.h"
#include "Console.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace kvtest {

class EngineFixture : public ::testing::Test {
protected:
    static constexpr int kRate = 44100;
    // Devices 1 to 3 after replaceDevices (0 stays "No sound").
    static constexpr int kBroadcast = 1;
    static constexpr int kMonitor = 2;

    EngineFixture() : home_(true) {}

    void SetUp() override
    {
        kv::audio::testing::replaceDevices({{"Test A"}, {"Test B"}, {"Test C"}});
        ResetEngine();
        kv::SettingsService::Initialize();
    }
    // The next test (of any fixture) finds the engine and the device list as the process started them.
    void TearDown() override
    {
        ResetEngine();
        kv::audio::testing::restoreDevices();
    }

    // Every master setting back to its initial value.
    static void ResetEngine()
    {
        using kv::AudioEngine;
        AudioEngine::Free();
        AudioEngine::EqMode = "10Band";
        AudioEngine::IsLinkActive = true;
        AudioEngine::IsChannelLocked = true;
        AudioEngine::IsEqBypassed = false;
        AudioEngine::IsHpfEnabled = false;
        AudioEngine::HpfFrequency = 80.0f;
        AudioEngine::IsLpfEnabled = false;
        AudioEngine::LpfFrequency = 16000.0f;
        AudioEngine::OutputGain = 0.0f;
        AudioEngine::LoudnessNormalizationEnabled = false;
        AudioEngine::TargetLoudnessLUFS = -16.0f;
        const float freqs[5] = {80.0f, 250.0f, 1000.0f, 4000.0f, 12000.0f};
        for (int i = 0; i < 15; ++i) AudioEngine::SetEq15Gain(i, 0.0f);
        for (int i = 0; i < 10; ++i) AudioEngine::SetEqGain(i, 0.0f);
        for (int i = 0; i < 5; ++i) {
            AudioEngine::SetPeqGain(i, 0.0f);
            AudioEngine::SetPeqFreq(i, freqs[i]);
            AudioEngine::SetPeqQ(i, 1.0f);
        }
    }

    // Opens the broadcast and monitor test devices and captures what they render.
    void OpenDevices(int broadcast = kBroadcast, int monitor = kMonitor)
    {
        bool ok = false;
        Console([&] { ok = kv::AudioEngine::Initialize(broadcast, monitor, kRate, 0); });
        ASSERT_TRUE(ok);
        for (int d = 1; d <= 3; ++d) kv::audio::testing::setCapture(d, true);
    }

    template <class F>
    static std::string Console(F&& f) { return kvtest::Console(std::forward<F>(f)); }

    // A 32-bit float WAV: what it holds is exactly what a stream renders at volume 1.
    std::string Wav(const Pcm& pcm, const std::string& name)
    {
        const auto p = dir_ / name;
        writeWav(p, pcm, 32);
        return p.string();
    }
    std::string Tone(double hz, double seconds, double amplitude, const std::string& name, int channels = 2)
    {
        return Wav(sine(kRate, channels, seconds, hz, amplitude), name);
    }

    // Stereo frames a device renders over the next `frames` frames.
    static std::vector<float> Render(int device, std::int64_t frames)
    {
        kv::audio::testing::takeCaptured(device);
        kv::audio::testing::advance(device, frames);
        return kv::audio::testing::takeCaptured(device);
    }

    // RMS of one channel of interleaved stereo frames.
    static double Rms(const std::vector<float>& stereo, int channel)
    {
        double sum = 0;
        std::size_t n = 0;
        for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2, ++n) sum += double(stereo[i]) * stereo[i];
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    }
    static double Db(double ratio) { return 20.0 * std::log10(ratio); }
    // Stereo frames from..to (held to the frames there are).
    static std::vector<float> Frames(const std::vector<float>& stereo, std::size_t from, std::size_t to)
    {
        to = std::min(to, stereo.size() / 2);
        if (from >= to) return {};
        return {stereo.begin() + static_cast<std::ptrdiff_t>(from * 2), stereo.begin() + static_cast<std::ptrdiff_t>(to * 2)};
    }
    static float Peak(const std::vector<float>& samples)
    {
        float peak = 0;
        for (float s : samples) peak = std::max(peak, std::fabs(s));
        return peak;
    }
    // Sign changes of one channel: a 1 kHz tone changes sign 2000 times a second.
    static int SignChanges(const std::vector<float>& stereo, int channel)
    {
        int changes = 0;
        for (std::size_t i = static_cast<std::size_t>(channel) + 2; i < stereo.size(); i += 2)
            if ((stereo[i] >= 0) != (stereo[i - 2] >= 0)) ++changes;
        return changes;
    }

    std::filesystem::path LogFile() const { return home_.path() / "Korvalinde" / "logs" / "audio_debug.log"; }
    std::string Log() const
    {
        std::ifstream in(LogFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempDir home_;
    TempDir dir_;
};

} // namespace kvtest

// Loudness normalisation of cue streams: the quick estimate and the gain toward the target.
#include "audio/engine/AudioEngine.h"

#include "core/settings/SettingsService.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace kv {

namespace {

constexpr double kFailedLoudness = -16.0;
constexpr std::size_t kMaxEstimateFloats = 524288;

} // namespace

double AudioEngine::EstimateFileLoudness(const std::string& filePath)
{
    std::error_code ec;
    if (filePath.empty() || !std::filesystem::is_regular_file(filePath, ec)) return kFailedLoudness;
    const audio::Handle h = audio::streamCreateFile(filePath, audio::kStreamDecode | audio::kSampleFloat | audio::kUnicodePath);
    if (!h) return kFailedLoudness;
    double result = kFailedLoudness;
    try {
        audio::ChannelInfo info;
        if (audio::channelGetInfo(h, info) && info.channels > 0 && info.sampleRate > 0) {
            const std::size_t n = std::min(static_cast<std::size_t>(info.sampleRate) * 3 * static_cast<std::size_t>(info.channels),
                                           kMaxEstimateFloats);
            std::vector<float> buffer(n);
            const std::int32_t got = audio::channelGetData(h, buffer.data(), static_cast<std::uint32_t>(n * 4));
            const std::size_t m = got > 0 ? static_cast<std::size_t>(got) / 4 : 0;
            if (m > 0) {
                double sum = 0.0;
                for (std::size_t i = 0; i < m; ++i) sum += static_cast<double>(buffer[i]) * buffer[i];
                const double rms = std::sqrt(sum / static_cast<double>(m));
                result = rms < 0.0001 ? -70.0 : std::clamp(20.0 * std::log10(rms) - 0.691, -70.0, 0.0);
            }
        }
    } catch (const std::exception&) {
        result = kFailedLoudness;
    }
    audio::streamFree(h);
    return result;
}

float AudioEngine::CalculateLoudnessNormalizationGain(const std::string& filePath)
{
    const auto stored = SettingsService::GetFileLoudness(filePath);
    const double loudness = stored ? *stored : EstimateFileLoudness(filePath);
    const double db = std::clamp(static_cast<double>(TargetLoudnessLUFS.load()) - loudness, -24.0, 8.0);
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

} // namespace kv

// Waveform points of a file, the path text drawn from them, and the spectrum of what plays.
#include "audio/engine/AudioEngine.h"

#include "audio/engine/EngineState.h"
#include "core/util/NumberText.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace kv {

namespace {

// Frees a stream of the library when it goes out of scope.
struct StreamGuard {
    // May be 0 after a failed open; the destructor then does nothing. A copy of the guard would
    // free the same stream twice.
    audio::Handle h;
    ~StreamGuard()
    {
        if (h) audio::streamFree(h);
    }
};

} // namespace

// Splits the chosen window into pointsCount equal blocks, takes the root mean square of each and
// scales the results so that the largest is 1. Bad arguments or a file that cannot be opened or
// read give an empty list.
std::vector<float> AudioEngine::GetWaveformPeaks(const std::string& filePath, int pointsCount, double startTimeSec,
                                                 double endTimeSec)
{
    std::error_code ec;
    if (filePath.empty() || pointsCount < 1 || !std::filesystem::exists(filePath, ec)) return {};
    const StreamGuard s{audio::streamCreateFile(filePath, audio::kStreamDecode | audio::kStreamPrescan | audio::kSampleFloat
                                                              | audio::kUnicodePath)};
    if (!s.h) return {};

    const std::uint64_t length = audio::channelGetLength(s.h);
    if (length == audio::kPositionError || length == 0) return {};
    const auto total = static_cast<std::int64_t>(length);

    audio::ChannelInfo info;
    // One frame is a 4-byte float per channel; two channels are assumed when the library cannot
    // tell.
    const std::int64_t frameBytes = 4 * (audio::channelGetInfo(s.h, info) && info.channels > 0 ? info.channels : 2);

    auto toBytes = [&](double seconds) -> std::int64_t {
        const std::uint64_t b = audio::channelSeconds2Bytes(s.h, seconds);
        return b == audio::kPositionError ? -1 : static_cast<std::int64_t>(b);
    };
    std::int64_t start = 0;
    if (startTimeSec > 0) {
        const std::int64_t b = toBytes(startTimeSec);
        // A start that cannot be converted or lies past the end is ignored, and reading begins at
        // the top of the file.
        if (b >= 0 && b < total) start = b;
    }
    std::int64_t end = total;
    // An end not after the start is ignored as well, and one past the file is cut to its length.
    if (endTimeSec > 0 && startTimeSec < endTimeSec) {
        const std::int64_t b = toBytes(endTimeSec);
        end = (b < 0 || b > total) ? total : b;
    }
    if (start > 0 && !audio::channelSetPosition(s.h, static_cast<std::uint64_t>(start))) return {};

    std::int64_t span = end - start;
    if (span < 1) span = total;
    // Rounded down to whole frames, so that blocks begin on a frame. Ten seconds of 44100 Hz
    // stereo are 3528000 bytes; 800 points give 4410 each, rounded to 4408.
    std::int64_t block = span / pointsCount / frameBytes * frameBytes;
    // With more points than frames, each block is one frame and the points past the data stay 0.
    if (block <= 0) block = frameBytes;

    // Blocks are read in pieces of at most kChunkBytes, so a long window needs no big buffer.
    constexpr std::int64_t kChunkBytes = 1 << 18;
    std::vector<float> points(static_cast<std::size_t>(pointsCount), 0.0f);
    std::vector<float> buffer(static_cast<std::size_t>(std::min(block, kChunkBytes) / 4));
    for (std::size_t i = 0; i < points.size(); ++i) {
        double sum = 0.0;
        std::int64_t floats = 0;
        for (std::int64_t left = block; left > 0;) {
            const auto want = static_cast<std::uint32_t>(std::min(left, kChunkBytes) / 4 * 4);
            const std::int32_t got = audio::channelGetData(s.h, buffer.data(), want);
            // May return less than asked for; the average below counts only the floats received.
            if (got <= 0) break;
            const auto n = static_cast<std::size_t>(got) / 4;
            // Squares of all channels go into one sum, kept in double for long blocks.
            for (std::size_t k = 0; k < n; ++k) sum += static_cast<double>(buffer[k]) * buffer[k];
            floats += static_cast<std::int64_t>(n);
            left -= got;
        }
        if (floats == 0) break;
        points[i] = static_cast<float>(std::sqrt(sum / static_cast<double>(floats)));
    }
    const float largest = *std::max_element(points.begin(), points.end());
    // Silence stays all zeros instead of being divided by zero.
    if (largest > 0.0f)
        for (float& p : points) p /= largest;
    return points;
}

// Draws a closed outline, along the upper edge from left to right and back along the lower one.
// Without peaks or area it is a flat line.
std::string AudioEngine::GenerateWaveformPathData(const std::vector<float>& peaks, double width, double height)
{
    const double mid = height * 0.5;
    std::string out = "M 0,";
    AppendRoundTrip(out, mid);
    if (peaks.empty() || width <= 0 || height <= 0) {
        out += " L ";
        AppendRoundTrip(out, width);
        out += ',';
        AppendRoundTrip(out, mid);
        return out;
    }
    const double step = width / static_cast<double>(peaks.size());
    out.reserve(peaks.size() * 2 * 16 + 16);
    auto point = [&](std::size_t i, double y) {
        out += " L ";
        out += FormatFixed(static_cast<double>(i) * step, 1);
        out += ',';
        out += FormatFixed(y, 1);
    };
    // The factor 0.9 leaves a margin: at height 100 a peak of 1 reaches from 5 to 95.
    for (std::size_t i = 0; i < peaks.size(); ++i) point(i, mid - peaks[i] * mid * 0.9);
    for (std::size_t i = peaks.size(); i-- > 0;) point(i, mid + peaks[i] * mid * 0.9);
    out += " Z";
    return out;
}

bool AudioEngine::GetActiveFftData(std::span<float> fftBuffer)
{
    // A 1024-point transform yields 512 values, so a smaller buffer would be overrun.
    if (!engine::IsInitialized() || fftBuffer.size() < 512) return false;
    auto& t = engine::tables();
    // FreeStream needs this lock before it frees a stream, so none found here disappears during
    // the read.
    std::lock_guard lock(t.eqFxLock);
    for (const auto& [stream, fx] : t.eqFx) {
        const auto h = static_cast<audio::Handle>(stream);
        if (audio::channelIsActive(h) != audio::kActivePlaying) continue;
        // The first playing stream that delivers data wins; spectra are not mixed.
        if (audio::channelGetData(h, fftBuffer.data(), audio::kDataFft1024) >= 0) return true;
    }
    return false;
}

} // namespace kv

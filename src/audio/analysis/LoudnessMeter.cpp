/*
 * Pulls decoded float samples from a stream in short chunks, feeds them to a libebur128 meter and
 * reads back the loudness. MeasureLoudness first asks the stream for its format, builds one meter
 * for that call, loops until the data or the frame limit runs out, and only then queries the
 * result. Each early return leaves ok false, so callers test ok before using any figure.
 */
#include "audio/analysis/LoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kv {

namespace {

struct MeterDeleter {
    void operator()(ebur128_state* st) const { ebur128_destroy(&st); }
};

} // namespace

LoudnessReading MeasureLoudness(audio::Handle h, std::int64_t maxFrames)
{
    LoudnessReading r;
    audio::ChannelInfo info;
    if (!audio::channelGetInfo(h, info) || info.channels <= 0 || info.sampleRate <= 0) return r;
    const int chans = info.channels;
    const int fs = info.sampleRate;
    r.sampleRate = fs;

    std::unique_ptr<ebur128_state, MeterDeleter> meter(
        ebur128_init(static_cast<unsigned>(chans), static_cast<unsigned long>(fs), EBUR128_MODE_I | EBUR128_MODE_M));
    if (!meter) return r;
    if (chans >= 2) {
        ebur128_set_channel(meter.get(), 0, EBUR128_LEFT);
        ebur128_set_channel(meter.get(), 1, EBUR128_RIGHT);
    }
    // libebur128 gives further channels default roles such as centre and surround, which would add
    // to the sum unless they are marked unused.
    for (int c = 2; c < chans; ++c) ebur128_set_channel(meter.get(), static_cast<unsigned>(c), EBUR128_UNUSED);

    // 100 ms at a time.
    const auto chunk = static_cast<std::int64_t>(std::max(1, fs / 10));
    std::vector<float> buffer(static_cast<std::size_t>(chunk * chans));
    while (maxFrames < 0 || r.frames < maxFrames) {
        const std::int64_t want = maxFrames < 0 ? chunk : std::min(chunk, maxFrames - r.frames);
        const std::int32_t got = audio::channelGetData(h, buffer.data(), static_cast<std::uint32_t>(want * chans * 4));
        if (got <= 0) break;
        // Bytes to whole frames: 38400 bytes of stereo floats are 38400 / 4 / 2 = 4800 frames.
        const std::size_t n = static_cast<std::size_t>(got) / 4 / static_cast<std::size_t>(chans);
        if (n == 0) continue;
        if (ebur128_add_frames_float(meter.get(), buffer.data(), n) != EBUR128_SUCCESS) return r;
        r.frames += static_cast<std::int64_t>(n);
    }
    if (ebur128_loudness_global(meter.get(), &r.gated) != EBUR128_SUCCESS) return r;
    // Under 400 ms there is not one gating block: the mean of what there is.
    const auto ms = static_cast<unsigned long>(r.frames * 1000 / fs);
    // At 48000 Hz this holds below 19200 frames. 14400 frames give a window of 300 ms; under one
    // millisecond the window would be empty, so ungated stays 0.
    if (r.frames * 10 < static_cast<std::int64_t>(fs) * 4 && ms > 0
        && ebur128_loudness_window(meter.get(), ms, &r.ungated) != EBUR128_SUCCESS)
        return r;
    r.ok = true;
    return r;
}

} // namespace kv

#pragma once
// Audio files made by the tests themselves: WAV written directly, other formats encoded from a
// WAV with the ffmpeg command-line tool.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace kvtest {

// Interleaved float frames.
struct Pcm {
    int rate = 44100;
    int channels = 2;
    std::vector<float> samples;
    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

inline Pcm makePcm(int rate, int channels, std::size_t frames,
                   const std::function<float(std::size_t frame, int channel)>& f)
{
    Pcm p;
    p.rate = rate;
    p.channels = channels;
    p.samples.resize(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) p.samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = f(i, c);
    return p;
}

inline Pcm sine(int rate, int channels, double seconds, double hz, double amplitude)
{
    const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
    return makePcm(rate, channels, frames, [=](std::size_t i, int) {
        return static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
    });
}

// A signal whose every frame differs from its neighbours: catches off-by-one positions.
inline Pcm ramp(int rate, int channels, std::size_t frames)
{
    return makePcm(rate, channels, frames, [=](std::size_t i, int c) {
        const double t = static_cast<double>(i) / rate;
        return static_cast<float>(0.4 * std::sin(2.0 * M_PI * 440.0 * t + c) + 0.3 * std::sin(2.0 * M_PI * 97.0 * t));
    });
}

// Something like music: a slowly changing chord over a little noise (the same every time).
inline Pcm musicLike(int rate, double seconds)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
    return makePcm(rate, 2, static_cast<std::size_t>(seconds * rate), [&](std::size_t i, int c) {
        const double t = static_cast<double>(i) / rate;
        const double root = 110.0 * std::pow(2.0, std::floor(std::fmod(t, 16.0) / 4.0) / 12.0 * 5.0);
        return static_cast<float>(0.2 * std::sin(2 * M_PI * root * t) + 0.1 * std::sin(2 * M_PI * root * 1.5 * t + c))
            + noise(rng);
    });
}

namespace detail {
inline void put16(std::ofstream& o, std::uint16_t v) { o.put(static_cast<char>(v & 0xFF)); o.put(static_cast<char>(v >> 8)); }
inline void put32(std::ofstream& o, std::uint32_t v) { put16(o, static_cast<std::uint16_t>(v & 0xFFFF)); put16(o, static_cast<std::uint16_t>(v >> 16)); }
} // namespace detail

// bits 16 (PCM) or 32 (IEEE float).
inline void writeWav(const std::filesystem::path& path, const Pcm& pcm, int bits = 16)
{
    std::ofstream o(path, std::ios::binary);
    const auto bytesPerSample = static_cast<std::uint32_t>(bits / 8);
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size()) * bytesPerSample;
    o.write("RIFF", 4);
    detail::put32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    detail::put32(o, 16);
    detail::put16(o, bits == 32 ? 3 : 1);
    detail::put16(o, static_cast<std::uint16_t>(pcm.channels));
    detail::put32(o, static_cast<std::uint32_t>(pcm.rate));
    detail::put32(o, static_cast<std::uint32_t>(pcm.rate) * static_cast<std::uint32_t>(pcm.channels) * bytesPerSample);
    detail::put16(o, static_cast<std::uint16_t>(static_cast<std::uint32_t>(pcm.channels) * bytesPerSample));
    detail::put16(o, static_cast<std::uint16_t>(bits));
    o.write("data", 4);
    detail::put32(o, dataBytes);
    for (float s : pcm.samples) {
        if (bits == 32) {
            std::uint32_t u;
            std::memcpy(&u, &s, 4);
            detail::put32(o, u);
        } else {
            const double v = std::clamp(static_cast<double>(s), -1.0, 32767.0 / 32768.0);
            detail::put16(o, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32768.0))));
        }
    }
}

inline bool haveFfmpeg()
{
    static const bool have = std::system("ffmpeg -hide_banner -version >/dev/null 2>&1") == 0;
    return have;
}

// Encodes wav into target (format from its extension) with ffmpeg; false when that fails.
inline bool encode(const std::filesystem::path& wav, const std::filesystem::path& target,
                   const std::string& options = "")
{
    const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + wav.string() + "' " + options
        + " '" + target.string() + "'";
    return std::system(cmd.c_str()) == 0 && std::filesystem::exists(target);
}

// Encodes wav into target with another encoder's command line, "{in}" and "{out}" standing for the
// two paths; false when that fails.
inline bool encodeWith(const std::string& command, const std::filesystem::path& wav, const std::filesystem::path& target)
{
    std::string cmd = command;
    const auto put = [&](const std::string& key, const std::string& value) {
        for (auto at = cmd.find(key); at != std::string::npos; at = cmd.find(key, at + value.size()))
            cmd.replace(at, key.size(), value);
    };
    put("{in}", "'" + wav.string() + "'");
    put("{out}", "'" + target.string() + "'");
    return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0 && std::filesystem::exists(target);
}

// Everything a sample source (a file decoder, say) delivers from where it is to its end, read
// chunk frames at a time.
template <typename Source>
std::vector<float> readAll(Source& source, std::int64_t chunk = 1000)
{
    std::vector<float> out;
    std::vector<float> buf(static_cast<std::size_t>(chunk * source.channels()));
    for (;;) {
        const auto n = source.read(buf.data(), chunk);
        if (n <= 0) break;
        out.insert(out.end(), buf.begin(), buf.begin() + n * source.channels());
    }
    return out;
}

// What the ffmpeg command-line tool decodes from file: interleaved float frames at the file's own
// rate and channel count; empty when it fails.
inline std::vector<float> referenceDecode(const std::filesystem::path& file)
{
    const auto raw = std::filesystem::path(file).replace_extension(".reference.f32");
    const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel fatal -y -i '" + file.string() + "' -f f32le '"
        + raw.string() + "'";
    std::vector<float> out;
    if (std::system(cmd.c_str()) != 0) return out;
    std::ifstream in(raw, std::ios::binary);
    in.seekg(0, std::ios::end);
    out.resize(static_cast<std::size_t>(in.tellg()) / sizeof(float));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * sizeof(float)));
    in.close();
    std::filesystem::remove(raw);
    return out;
}

// What the reference Vorbis decoder (oggdec, from vorbis-tools) decodes from an Ogg Vorbis file,
// as interleaved float frames (from its 16-bit output); empty when it fails. FFmpeg's own decode
// keeps a stream's lead-in and may end short of its last granule.
inline std::vector<float> referenceDecodeVorbis(const std::filesystem::path& file)
{
    const auto raw = std::filesystem::path(file).replace_extension(".reference.s16");
    const std::string cmd = "oggdec -Q -R -b 16 -e 0 -s 1 -o '" + raw.string() + "' '" + file.string() + "' >/dev/null 2>&1";
    std::vector<float> out;
    if (std::system(cmd.c_str()) != 0) return out;
    std::ifstream in(raw, std::ios::binary);
    in.seekg(0, std::ios::end);
    std::vector<std::int16_t> s16(static_cast<std::size_t>(in.tellg()) / sizeof(std::int16_t));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(s16.data()), static_cast<std::streamsize>(s16.size() * sizeof(std::int16_t)));
    in.close();
    std::filesystem::remove(raw);
    out.reserve(s16.size());
    for (std::int16_t v : s16) out.push_back(static_cast<float>(v) / 32768.0f);
    return out;
}

// Writes pcm as a file of the given extension (".wav" directly, the rest through ffmpeg).
inline bool writeAudio(const std::filesystem::path& target, const Pcm& pcm)
{
    if (target.extension() == ".wav") {
        writeWav(target, pcm);
        return true;
    }
    const auto wav = std::filesystem::path(target).replace_extension(".src.wav");
    writeWav(wav, pcm);
    std::string options;
    const auto ext = target.extension().string();
    if (ext == ".mp3") options = "-c:a libmp3lame -b:a 192k";
    else if (ext == ".ogg") options = "-c:a libvorbis -q:a 5";
    else if (ext == ".m4a" || ext == ".aac") options = "-c:a aac -b:a 192k";
    else if (ext == ".wma") options = "-c:a wmav2 -b:a 192k";
    const bool ok = encode(wav, target, options);
    std::filesystem::remove(wav);
    return ok;
}

// A read-only fixture file made once and shared by every test that asks for the same name, in
// every process (CTest runs each test in one of its own): encoding through ffmpeg is slow. The
// files live beside the test program; the name must say what the file holds.
inline const std::filesystem::path* sharedAudio(const std::string& name, const std::function<Pcm()>& make)
{
    static std::map<std::string, std::optional<std::filesystem::path>> made;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto [it, added] = made.try_emplace(name);
    if (!added) return it->second ? &*it->second : nullptr;
    std::error_code ec;
    const auto folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "fixtures";
    std::filesystem::create_directories(folder, ec);
    const auto path = folder / name;
    if (!std::filesystem::exists(path, ec)) {
        // Made under a name of this process and renamed, so that a test running beside this one
        // never reads a half-written file.
        const auto part = folder / ("part-" + std::to_string(::getpid()) + "-" + name);
        if (!writeAudio(part, make())) return nullptr;
        std::filesystem::rename(part, path, ec);
        if (ec) return nullptr;
    }
    it->second = path;
    return &*it->second;
}

} // namespace kvtest

#pragma once
// Benchmarks over whole files: the same music written once per run in several formats, in a
// temporary folder, with a settings database and audio log of their own and no sound card.
#include "core/settings/SettingsService.h"

#include "../tests/support/AudioFixtures.h"
#include "../tests/support/TempDir.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kvbench {

// No sound card: "Default" renders silently in real time.
inline const int kSilentDevices = (::setenv("KORVALINDE_AUDIO", "null", 0), 0);

template <std::size_t N>
struct MusicFiles {
    kvtest::TempDir home{true}; // settings database and audio log
    kvtest::TempDir dir;
    std::array<std::string, N> paths;
    bool ok = true;

    MusicFiles(const std::array<const char*, N>& formats, int rate, double seconds)
    {
        kv::SettingsService::Initialize();
        const auto music = kvtest::musicLike(rate, seconds);
        for (std::size_t i = 0; i < N; ++i) {
            paths[i] = (dir / (std::string("music") + formats[i])).string();
            ok = kvtest::writeAudio(paths[i], music) && ok;
        }
        if (!ok) std::fprintf(stderr, "could not encode the test files (is ffmpeg installed?)\n");
    }
};

// A file changed on disk now: the next stream of it scans it again.
inline void Touch(const std::string& file)
{
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now());
}

} // namespace kvbench

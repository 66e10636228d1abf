/*
 * Creates a uniquely named directory under the system's temporary folder and deletes it with its
 * contents when the object dies. On request it also points XDG_DATA_HOME there for its lifetime.
 * In that case the destructor first flushes pending settings writes, then restores the
 * environment, and only then removes the folder.
 */
#pragma once
// A fresh folder per test, removed afterwards; optionally made the XDG data folder.
#include "core/settings/SettingsService.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace kvtest {

class TempDir {
public:
    explicit TempDir(bool asXdgDataHome = false)
    {
        std::random_device rd;
        auto base = std::filesystem::temp_directory_path();
        for (;;) {
            path_ = base / ("kvtest-" + std::to_string(rd()) + std::to_string(rd()));
            // False means the name is already taken, so another is drawn; a real failure throws
            // and ends the loop.
            if (std::filesystem::create_directory(path_)) break;
        }
        if (asXdgDataHome) {
            // Copied before setenv replaces the value it points to.
            if (const char* old = std::getenv("XDG_DATA_HOME")) savedXdg_ = old, hadXdg_ = true;
            ::setenv("XDG_DATA_HOME", path_.c_str(), 1);
            restoreXdg_ = true;
        }
    }
    ~TempDir()
    {
        if (restoreXdg_) {
            // Settings saved in the background reach this folder's database before it goes.
            kv::SettingsService::FlushWrites();
            if (hadXdg_) ::setenv("XDG_DATA_HOME", savedXdg_.c_str(), 1);
            else ::unsetenv("XDG_DATA_HOME");
        }
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
    std::string savedXdg_;
    bool hadXdg_ = false;
    bool restoreXdg_ = false;
};

} // namespace kvtest

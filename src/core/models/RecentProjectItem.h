#pragma once
// One entry of the recent-projects list as the welcome window shows it.
#include <filesystem>
#include <string>

namespace kv {

class RecentProjectItem {
public:
    std::string FileName; // file-name part of the path, extension included
    std::string FullPath; // the stored path

    static RecentProjectItem FromPath(const std::string& path)
    {
        return RecentProjectItem{std::filesystem::path(path).filename().string(), path};
    }
};

} // namespace kv

#pragma once
// Settings table and media-library index in one SQLite database; every call opens its own connection.
#include <string>
#include <vector>

namespace kv {

class SettingsService {
public:
    static std::string GetDatabasePath();
    static void Initialize();
    static std::string GetSetting(const std::string& key, const std::string& defaultValue = {});
    static void SaveSetting(const std::string& key, const std::string& value);
    static std::vector<std::string> GetRecentProjects();
    static void AddRecentProject(const std::string& filePath);
};

} // namespace kv

#include "core/settings/SettingsService.h"

// Placeholder bodies until the SQLite store lands.
namespace kv {
std::string SettingsService::GetDatabasePath() { return {}; }
void SettingsService::Initialize() {}
std::string SettingsService::GetSetting(const std::string&, const std::string& defaultValue) { return defaultValue; }
void SettingsService::SaveSetting(const std::string&, const std::string&) {}
std::vector<std::string> SettingsService::GetRecentProjects() { return {}; }
void SettingsService::AddRecentProject(const std::string&) {}
} // namespace kv

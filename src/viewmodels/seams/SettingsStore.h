#pragma once
// Key/value settings as the view models use them; the default store is the settings database.
#include "core/settings/SettingsService.h"

#include <string>
#include <vector>

namespace kv {

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    // Creates or migrates the store.
    virtual void Initialize() = 0;
    virtual std::string GetSetting(const std::string& key, const std::string& defaultValue) = 0;
    virtual void SaveSetting(const std::string& key, const std::string& value) = 0;
    // A read that tells a failure from a missing key and does not wait for a locked store. Stores
    // that cannot fail take a missing or empty value as missing.
    virtual SettingsService::Lookup TryGetSetting(const std::string& key)
    {
        std::string value = GetSetting(key, {});
        if (value.empty()) return {};
        return {false, std::move(value)};
    }
    // Moves or adds the project path to the front of the recent projects.
    virtual void AddRecentProject(const std::string& filePath) = 0;
    // The recent projects, newest first.
    virtual std::vector<std::string> GetRecentProjects() = 0;
    virtual void SaveRecentProjects(const std::vector<std::string>& list) = 0;
};

class DatabaseSettingsStore final : public ISettingsStore {
public:
    void Initialize() override;
    std::string GetSetting(const std::string& key, const std::string& defaultValue) override;
    void SaveSetting(const std::string& key, const std::string& value) override;
    SettingsService::Lookup TryGetSetting(const std::string& key) override;
    void AddRecentProject(const std::string& filePath) override;
    std::vector<std::string> GetRecentProjects() override;
    void SaveRecentProjects(const std::vector<std::string>& list) override;
};

// The process-wide store for code that is given none. Installing nullptr restores the database.
ISettingsStore& SettingsStore();
void InstallSettingsStore(ISettingsStore* store);

} // namespace kv

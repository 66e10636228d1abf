/*
 * Forwards the settings interface to the static SettingsService and keeps the pointer to the store
 * in force. Calls through SettingsStore reach whichever store was installed last.
 */
#include "viewmodels/seams/SettingsStore.h"

#include "core/settings/SettingsService.h"

namespace kv {

void DatabaseSettingsStore::Initialize() { SettingsService::Initialize(); }

std::string DatabaseSettingsStore::GetSetting(const std::string& key, const std::string& defaultValue)
{
    return SettingsService::GetSetting(key, defaultValue);
}

void DatabaseSettingsStore::SaveSetting(const std::string& key, const std::string& value)
{
    SettingsService::SaveSetting(key, value);
}

SettingsService::Lookup DatabaseSettingsStore::TryGetSetting(const std::string& key)
{
    return SettingsService::TryGetSetting(key);
}

void DatabaseSettingsStore::AddRecentProject(const std::string& filePath)
{
    SettingsService::AddRecentProject(filePath);
}

std::vector<std::string> DatabaseSettingsStore::GetRecentProjects() { return SettingsService::GetRecentProjects(); }

void DatabaseSettingsStore::SaveRecentProjects(const std::vector<std::string>& list)
{
    SettingsService::SaveRecentProjects(list);
}

namespace {
DatabaseSettingsStore g_database;
// Points at the database from the start and is never null, so SettingsStore can dereference it
// unchecked.
ISettingsStore* g_store = &g_database;
} // namespace

ISettingsStore& SettingsStore() { return *g_store; }

// Ownership stays with the caller, who must keep the store alive while it is installed. References
// obtained earlier still refer to the previous store.
void InstallSettingsStore(ISettingsStore* store) { g_store = store ? store : &g_database; }

} // namespace kv

#pragma once
// Fakes of what the view models reach outside themselves: settings, link, audio engine, theme.
#include "FakeAudioEngine.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/seams/ShowLink.h"
#include "viewmodels/themes/ThemeService.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kvtest {

class MemorySettingsStore final : public kv::ISettingsStore {
public:
    void Initialize() override { ++initializeCount; }
    void AddRecentProject(const std::string& filePath) override { recentProjects.push_back(filePath); }
    std::vector<std::string> GetRecentProjects() override { return recentProjects; }
    void SaveRecentProjects(const std::vector<std::string>& list) override { recentProjects = list; }
    std::string GetSetting(const std::string& key, const std::string& defaultValue) override
    {
        auto it = values.find(key);
        return it == values.end() ? defaultValue : it->second;
    }
    void SaveSetting(const std::string& key, const std::string& value) override
    {
        values[key] = value;
        writes.emplace_back(key, value);
    }
    kv::SettingsService::Lookup TryGetSetting(const std::string& key) override
    {
        ++tryReads;
        if (failReads) return {true, std::nullopt};
        auto it = values.find(key);
        if (it == values.end()) return {};
        return {false, it->second};
    }
    std::map<std::string, std::string> values;
    // TryGetSetting fails as a locked or unreadable database would.
    bool failReads = false;
    int tryReads = 0;
    std::vector<std::pair<std::string, std::string>> writes;
    std::vector<std::string> recentProjects;
    int initializeCount = 0;

    // Keys written, in order, without their values.
    std::vector<std::string> WrittenKeys() const
    {
        std::vector<std::string> keys;
        for (const auto& [k, v] : writes) keys.push_back(k);
        return keys;
    }
};

class RecordingShowLink final : public kv::IShowLink {
public:
    bool IsEnabled() const override { return enabled; }
    bool IsHost() const override { return host; }
    void SendMessageAsync(const std::string& message) override { sent.push_back(message); }
    void Initialize(QObject* mainViewModel) override
    {
        mainVm = mainViewModel;
        events.push_back("Initialize");
    }
    void Start() override { events.push_back("Start"); }
    int SubscribeMessageReceived(MessageHandler handler) override
    {
        events.push_back("Subscribe");
        handlers[nextId] = std::move(handler);
        return nextId++;
    }
    void UnsubscribeMessageReceived(int id) override
    {
        events.push_back("Unsubscribe");
        handlers.erase(id);
    }
    // A line arriving from the partner, as the link's reader thread would hand it over.
    void Receive(const std::string& line)
    {
        auto copy = handlers;
        for (auto& [id, h] : copy) h(line);
    }

    bool enabled = false;
    bool host = false;
    std::vector<std::string> sent;
    std::vector<std::string> events;
    QObject* mainVm = nullptr;
    std::map<int, MessageHandler> handlers;
    int nextId = 1;
};

// The engine fake records every call as text, e.g. "Stop 7 8", "Free 7 8", "Loop 7 1".
using RecordingAudioEngine = FakeAudioEngine;

// A running application as the theme code sees it, for the services of a view model under test. Its
// resources start empty; what a theme switch asks of the application is recorded.
class FakeThemeApplication final : public kv::IThemeApplication {
public:
    FakeThemeApplication() = default;
    FakeThemeApplication(const FakeThemeApplication&) = delete;
    FakeThemeApplication& operator=(const FakeThemeApplication&) = delete;

    kv::ThemeResources& Resources() override { return resources; }
    void SetRequestedThemeVariant(kv::ThemeVariant variant) override { variants.push_back(variant); }
    std::optional<kv::WindowState> MainWindowState() const override { return mainWindow; }

    // Sets a key of the resources, as an applied theme would.
    void Set(const char* key, const kv::ThemeValue& value) { resources.Set(QString::fromLatin1(key), value); }

    kv::ThemeResources resources;
    std::vector<kv::ThemeVariant> variants; // one per applied theme
    std::optional<kv::WindowState> mainWindow;
};

// Installs a settings store as the process-wide one for the lifetime of the object.
class ScopedSettingsStore {
public:
    explicit ScopedSettingsStore(kv::ISettingsStore& store) { kv::InstallSettingsStore(&store); }
    ~ScopedSettingsStore() { kv::InstallSettingsStore(nullptr); }
    ScopedSettingsStore(const ScopedSettingsStore&) = delete;
    ScopedSettingsStore& operator=(const ScopedSettingsStore&) = delete;
};

} // namespace kvtest

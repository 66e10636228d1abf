#pragma once
// Fakes of what the view models reach outside themselves: settings, link, audio engine, theme.
#include "FakeAudioEngine.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/seams/ShowLink.h"
#include "viewmodels/seams/ThemeResources.h"

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kvtest {

class MemorySettingsStore final : public kv::ISettingsStore {
public:
    void Initialize() override { ++initializeCount; }
    void AddRecentProject(const std::string& filePath) override { recentProjects.push_back(filePath); }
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
    std::map<std::string, std::string> values;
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

// A theme dictionary installed for the lifetime of the object.
class FakeThemeResources final : public kv::IThemeResources {
public:
    FakeThemeResources() { kv::InstallThemeResources(this); }
    ~FakeThemeResources() override { kv::InstallThemeResources(nullptr); }
    FakeThemeResources(const FakeThemeResources&) = delete;
    FakeThemeResources& operator=(const FakeThemeResources&) = delete;

    std::optional<kv::ThemeResourceValue> Find(const QString& key) const override
    {
        auto it = entries.find(key);
        if (it == entries.end()) return std::nullopt;
        return it.value();
    }
    QHash<QString, kv::ThemeResourceValue> entries;
};

// A theme switch installed for the lifetime of the object: records the names and, like the real
// one, sets the dashboard values of the view model.
class FakeThemeService final : public kv::IThemeService {
public:
    FakeThemeService() { kv::InstallThemeService(this); }
    ~FakeThemeService() override { kv::InstallThemeService(nullptr); }
    FakeThemeService(const FakeThemeService&) = delete;
    FakeThemeService& operator=(const FakeThemeService&) = delete;

    void ApplyTheme(const QString& themeName, kv::MainWindowViewModel& viewModel) override
    {
        applied.push_back(themeName);
        if (onApply) onApply(themeName, viewModel);
    }
    std::vector<QString> applied;
    std::function<void(const QString&, kv::MainWindowViewModel&)> onApply;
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

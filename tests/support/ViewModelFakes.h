#pragma once
// Fakes of what the view models reach outside themselves: settings, link, audio engine, theme.
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/seams/ShowLink.h"
#include "viewmodels/seams/ThemeResources.h"

#include <QHash>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace kvtest {

class MemorySettingsStore final : public kv::ISettingsStore {
public:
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
};

class RecordingShowLink final : public kv::IShowLink {
public:
    bool IsEnabled() const override { return enabled; }
    bool IsHost() const override { return host; }
    void SendMessageAsync(const std::string& message) override { sent.push_back(message); }
    bool enabled = false;
    bool host = false;
    std::vector<std::string> sent;
};

// Records every engine call as text, e.g. "Stop 7 8", "Free 7 8", "Loop 7 1".
class RecordingAudioEngine final : public kv::IAudioEngineFacade {
public:
    RecordingAudioEngine() { kv::InstallAudioEngineFacade(this); }
    ~RecordingAudioEngine() override { kv::InstallAudioEngineFacade(nullptr); }
    RecordingAudioEngine(const RecordingAudioEngine&) = delete;
    RecordingAudioEngine& operator=(const RecordingAudioEngine&) = delete;

    bool Stop(int handle, int monitorHandle) override { return Record("Stop", handle, monitorHandle); }
    bool FreeStream(int handle, int monitorHandle) override { return Record("Free", handle, monitorHandle); }
    bool SetLoopFlag(int handle, bool loop) override { return Record("Loop", handle, loop ? 1 : 0); }
    // Files listed in `durations` open, with that length in seconds; others fail.
    int CreateStream(const std::string& path, const kv::SoundButton*, int deviceIndex) override
    {
        calls.push_back("Create " + path + " " + std::to_string(deviceIndex));
        auto it = durations.find(path);
        if (it == durations.end()) return 0;
        int handle = nextHandle++;
        streamDurations[handle] = it->second;
        return handle;
    }
    double GetDuration(int handle) override
    {
        auto it = streamDurations.find(handle);
        return it == streamDurations.end() ? 0.0 : it->second;
    }

    std::vector<std::string> calls;
    std::map<std::string, double> durations;
    std::map<int, double> streamDurations;
    int nextHandle = 1;

private:
    bool Record(const char* what, int a, int b)
    {
        calls.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
        return true;
    }
};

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

// Installs a settings store as the process-wide one for the lifetime of the object.
class ScopedSettingsStore {
public:
    explicit ScopedSettingsStore(kv::ISettingsStore& store) { kv::InstallSettingsStore(&store); }
    ~ScopedSettingsStore() { kv::InstallSettingsStore(nullptr); }
    ScopedSettingsStore(const ScopedSettingsStore&) = delete;
    ScopedSettingsStore& operator=(const ScopedSettingsStore&) = delete;
};

} // namespace kvtest

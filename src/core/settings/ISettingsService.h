/*
 * Puts a virtual interface in front of static functions, so code can be handed a settings object
 * and a test can hand it another. The forwarding class keeps no state: two instances reach the
 * same database, the same writer thread and the same values still waiting to be written.
 * Initialize belongs before the other calls, since it creates the tables they query; without the
 * Settings table, GetSetting logs an error and returns the default.
 */
#pragma once
// The settings store as the service container hands it out. `SettingsServiceInstance` forwards
// every operation to the class-level operations of `SettingsService`; tests may substitute fakes.
#include "core/settings/SettingsService.h"

namespace kv {

class ISettingsService {
public:
    // Lets an implementation be deleted through an ISettingsService pointer with its own
    // destructor run.
    virtual ~ISettingsService() = default;
    virtual void Initialize() = 0;
    // Gives defaultValue for a missing key, a stored NULL and a failed read alike, so the result
    // cannot tell these apart.
    virtual std::string GetSetting(const std::string& key, const std::string& defaultValue) = 0;
    // The value is held in memory before its write is queued, so a GetSetting right after returns
    // it even though the disk may not have it yet.
    virtual void SaveSetting(const std::string& key, const std::string& value) = 0;
    virtual std::vector<MediaLibrary> GetMediaLibraries() = 0;
    virtual void AddMediaLibrary(const std::string& path) = 0;
    virtual void DeleteMediaLibrary(const std::string& path) = 0;
    // The size is 64-bit because a library over 2,147,483,647 bytes, about 2 GiB, would overflow a
    // 32-bit int.
    virtual void UpdateMediaLibraryStats(const std::string& path, int fileCount, std::int64_t totalSizeBytes,
                                         const std::string& lastIndexed, std::int64_t indexDurationMs) = 0;
    virtual void ClearLibraryFiles(const std::string& libraryPath) = 0;
    virtual void AddLibraryFiles(const std::vector<LibraryFile>& files) = 0;
    virtual bool ReplaceLibraryFiles(const std::string& libraryPath, const std::vector<LibraryFile>& files) = 0;
    virtual std::vector<LibraryFile> SearchLibraryFiles(const std::string& query, const std::string& library) = 0;
    virtual std::optional<LibraryFile> GetLibraryFile(const std::string& filePath) = 0;
    // An empty optional keeps "no value" apart from a real loudness of 0.0.
    virtual std::optional<double> GetFileLoudness(const std::string& filePath) = 0;
    virtual void UpdateFileLoudnessAndTags(const std::string& filePath, double loudnessLUFS,
                                           const std::string& tags) = 0;
};

class SettingsServiceInstance final : public ISettingsService {
public:
    // The SettingsService:: qualifier matters in these overrides: a bare Initialize() would call
    // itself without end. The call blocks until the writer thread has finished the setup.
    void Initialize() override { SettingsService::Initialize(); }
    std::string GetSetting(const std::string& key, const std::string& defaultValue) override
    {
        return SettingsService::GetSetting(key, defaultValue);
    }
    void SaveSetting(const std::string& key, const std::string& value) override
    {
        SettingsService::SaveSetting(key, value);
    }
    std::vector<MediaLibrary> GetMediaLibraries() override { return SettingsService::GetMediaLibraries(); }
    void AddMediaLibrary(const std::string& path) override { SettingsService::AddMediaLibrary(path); }
    void DeleteMediaLibrary(const std::string& path) override { SettingsService::DeleteMediaLibrary(path); }
    void UpdateMediaLibraryStats(const std::string& path, int fileCount, std::int64_t totalSizeBytes,
                                 const std::string& lastIndexed, std::int64_t indexDurationMs) override
    {
        SettingsService::UpdateMediaLibraryStats(path, fileCount, totalSizeBytes, lastIndexed, indexDurationMs);
    }
    void ClearLibraryFiles(const std::string& libraryPath) override { SettingsService::ClearLibraryFiles(libraryPath); }
    void AddLibraryFiles(const std::vector<LibraryFile>& files) override { SettingsService::AddLibraryFiles(files); }
    bool ReplaceLibraryFiles(const std::string& libraryPath, const std::vector<LibraryFile>& files) override
    {
        return SettingsService::ReplaceLibraryFiles(libraryPath, files);
    }
    std::vector<LibraryFile> SearchLibraryFiles(const std::string& query, const std::string& library) override
    {
        return SettingsService::SearchLibraryFiles(query, library);
    }
    std::optional<LibraryFile> GetLibraryFile(const std::string& filePath) override
    {
        return SettingsService::GetLibraryFile(filePath);
    }
    std::optional<double> GetFileLoudness(const std::string& filePath) override
    {
        return SettingsService::GetFileLoudness(filePath);
    }
    void UpdateFileLoudnessAndTags(const std::string& filePath, double loudnessLUFS, const std::string& tags) override
    {
        SettingsService::UpdateFileLoudnessAndTags(filePath, loudnessLUFS, tags);
    }
};

} // namespace kv

/*
 * Turns audio folders into index records and totals, and formats the resulting figures and stamps
 * as text for a culture. A full scan lists the tree, keeps the audio files with usable paths, has
 * the engine measure each one, and hands the whole batch to the settings before the totals. The
 * lighter count walks the same listing with the same filter but needs neither engine nor settings.
 * No state is kept between calls.
 */
#include "viewmodels/tools/librarymanager/LibraryRules.h"

#include "core/library/FileListing.h"
#include "core/settings/ISettingsService.h"
#include "core/util/AudioFileTypes.h"
#include "core/util/Console.h"
#include "core/util/Utf8.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/tools/welcome/WelcomeRules.h"

#include <QFileInfo>

#include <chrono>
#include <exception>
#include <filesystem>
#include <vector>

namespace kv {

namespace fs = std::filesystem;

namespace {
QString TwoDigits(int value) { return QString::number(value).rightJustified(2, u'0'); }
} // namespace

QString IndexedTimeText(const QDateTime& time, const QLocale& culture)
{
    // The date and the time both come from this one converted value, so they roll over together:
    // 23:30 UTC at UTC+2 reads 01:30 on the next day.
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    const QString date = CultureDateSeparator(culture);
    return TwoDigits(d.month()) + date + TwoDigits(d.day()) + date + QString::number(d.year()).rightJustified(4, u'0')
         + u' ' + TwoDigits(t.hour()) + CultureTimeSeparator(culture) + TwoDigits(t.minute());
}

std::optional<QString> LatestIndexedText(const QStringList& texts, const QCollator& collator)
{
    std::optional<QString> latest;
    // Only a strictly greater text replaces the current one, so the first of several equal texts
    // stays.
    for (const QString& text : texts)
        if (!text.isEmpty() && (!latest || collator.compare(text, *latest) > 0)) latest = text;
    return latest;
}

QString LibrarySizeText(std::int64_t totalSizeBytes, const QLocale& culture)
{
    // Dividing as double keeps the fraction: 13107200 bytes give 12.5, where integer division
    // would give 12.
    return CultureFixedDecimal(static_cast<double>(totalSizeBytes) / 1024.0 / 1024.0, 1, culture) + QStringLiteral(" MB");
}

QString IndexSecondsText(std::int64_t indexDurationMs, const QLocale& culture)
{
    // The double nearest to 1.15 lies just below it, which is why 1150 ms rounds down to 1.1.
    return CultureFixedDecimal(static_cast<double>(indexDurationMs) / 1000.0, 1, culture);
}

std::optional<double> MeasureFileSeconds(IAudioEngineFacade& engine, const std::string& filePath)
{
    const int stream = engine.CreateStream(filePath, nullptr, -1);
    // Handle 0 means there is no stream, so there is nothing to measure or free.
    if (stream == 0) return std::nullopt;
    const double seconds = engine.GetDuration(stream);
    engine.FreeStream(stream, 0);
    return seconds;
}

// The whole path is tested, so a folder with a badly encoded name rules out each file below it.
bool IsUsableFilePath(const fs::path& file) { return utf8::IsWellFormed(file.native()); }

bool HasUnusableName(const QString& path)
{
    // A file whose real name contains U+FFFD exists on disk and is therefore not reported.
    return path.contains(QChar(utf8::ReplacementCharacter)) && !QFileInfo::exists(path);
}

// Exceptions from the engine are not caught here; during a scan they reach the handler in
// ScanLibraryFolder and end the whole scan.
LibraryFile IndexLibraryFile(const fs::path& file, const std::string& libraryPath, IAudioEngineFacade& engine)
{
    LibraryFile record;
    record.FilePath = file.string();
    record.LibraryPath = libraryPath;
    record.FileName = file.filename().string();
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    // On an error file_size returns the largest uintmax_t, which the cast would turn into -1.
    record.FileSize = error ? 0 : static_cast<std::int64_t>(size);
    record.DurationSeconds = MeasureFileSeconds(engine, record.FilePath).value_or(0.0);
    record.LoudnessLUFS = engine.CalculateFullLoudnessLUFS(record.FilePath);
    record.AutoTags = engine.AnalyzeAcousticFeaturesAndTag(record.FilePath);
    return record;
}

std::optional<LibraryScanFigures> ScanLibraryFolder(const std::string& libraryPath, IAudioEngineFacade& engine,
                                                    ISettingsService& settings,
                                                    const std::function<std::string()>& stamp, std::string* failure)
{
    // A steady clock keeps the duration right when the system time is changed during a scan.
    const auto started = std::chrono::steady_clock::now();
    std::error_code error;
    if (!fs::is_directory(fs::path(libraryPath), error)) return std::nullopt;
    try {
        std::vector<LibraryFile> records;
        std::int64_t totalSize = 0;
        int unusable = 0;
        for (const fs::path& file : ListFilesRecursively(fs::path(libraryPath))) {
            if (!HasAudioFileExtension(file.filename().string())) continue;
            // Tested after the extension, so only audio files count as unusable.
            if (!IsUsableFilePath(file)) {
                ++unusable;
                WriteConsoleLine("Skipping a file whose name is not UTF-8: " + utf8::ClipForMessage(file.string()));
                continue;
            }
            records.push_back(IndexLibraryFile(file, libraryPath, engine));
            totalSize += records.back().FileSize;
            // Gone since it was listed (a dangling link stays a file): the tree is being removed or
            // moved, and what was measured is no longer the library.
            if (!fs::exists(fs::symlink_status(file, error)))
                throw fs::filesystem_error("Vanished during the scan", file,
                                           std::make_error_code(std::errc::no_such_file_or_directory));
        }
        // With no audio files the check inside the loop never runs; without this one, a folder
        // removed meanwhile could replace the stored index with an empty one.
        if (!fs::is_directory(fs::path(libraryPath), error))
            throw fs::filesystem_error("Vanished during the scan", fs::path(libraryPath),
                                       std::make_error_code(std::errc::no_such_file_or_directory));
        // The figures change only with the index they describe.
        if (!settings.ReplaceLibraryFiles(libraryPath, records)) {
            if (failure) *failure = "The index could not be stored.";
            return std::nullopt;
        }
        LibraryScanFigures figures;
        figures.FileCount = static_cast<int>(records.size());
        figures.TotalSizeBytes = totalSize;
        figures.UnusableNames = unusable;
        // Calling an empty std::function would throw, so a missing stamp gives an empty text.
        figures.LastIndexed = stamp ? stamp() : std::string();
        // Read after the index was stored, so the duration includes that write.
        figures.IndexDurationMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        settings.UpdateMediaLibraryStats(libraryPath, figures.FileCount, figures.TotalSizeBytes, figures.LastIndexed,
                                         figures.IndexDurationMs);
        return figures;
    } catch (const std::exception& e) {
        WriteConsoleLine("Error scanning directory " + libraryPath + ": " + e.what());
        if (failure) *failure = e.what();
        return std::nullopt;
    }
}

std::optional<FolderAudioFigures> CountFolderAudioFiles(const std::string& folder)
{
    std::error_code error;
    if (!fs::is_directory(fs::path(folder), error)) return std::nullopt;
    FolderAudioFigures figures;
    try {
        for (const fs::path& file : ListFilesRecursively(fs::path(folder))) {
            if (!HasAudioFileExtension(file.filename().string()) || !IsUsableFilePath(file)) continue;
            ++figures.FileCount;
            const std::uintmax_t size = fs::file_size(file, error);
            // Each file_size call sets or clears the error anew, so one unreadable file does not
            // affect the next.
            if (!error) figures.TotalSizeBytes += static_cast<std::int64_t>(size);
        }
    } catch (const std::exception&) {
        // Partial totals are dropped: if the listing fails after 50 files, the result is 0, not
        // 50.
        return FolderAudioFigures{};
    }
    return figures;
}

} // namespace kv

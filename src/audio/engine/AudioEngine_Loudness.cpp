// Loudness normalisation of cue streams: the quick estimate, kept per file, the gain toward the
// target, and the background preparation of the files of the page on show.
#include "audio/engine/AudioEngine.h"

#include "audio/analysis/LoudnessMeter.h"
#include "audio/lib/StampedCache.h"
#include "core/settings/SettingsService.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace kv {

namespace {

constexpr double kFailedLoudness = -16.0;
constexpr std::size_t kMaxEstimateFloats = 524288;

audio::StampedCache<double>& EstimateCache()
{
    // One entry per file of a large show many times over.
    static audio::StampedCache<double> cache(4096);
    return cache;
}

// The media library's measured loudness of each file (none when it has not measured the file),
// as read when the file was last prepared or streamed: a fire of a prepared file reads no
// database on the UI thread. Read again each time the file is prepared.
audio::StampedCache<std::optional<double>>& StoredLoudnessCache()
{
    static audio::StampedCache<std::optional<double>> cache(4096);
    return cache;
}

std::optional<double> ReadStoredLoudness(const std::string& filePath, SettingsService::FileLoudnessReader& reader)
{
    const std::optional<audio::FileStamp> stamp = audio::stampFile(filePath);
    const std::optional<double> stored = reader.Read(filePath);
    if (stamp) StoredLoudnessCache().store(*stamp, stored);
    return stored;
}

std::optional<double> ReadStoredLoudness(const std::string& filePath)
{
    SettingsService::FileLoudnessReader reader;
    return ReadStoredLoudness(filePath, reader);
}

double Estimate(const std::string& filePath, bool prescan)
{
    std::error_code ec;
    if (filePath.empty() || !std::filesystem::is_regular_file(filePath, ec)) return kFailedLoudness;
    const std::optional<audio::FileStamp> stamp = audio::stampFile(filePath);
    if (stamp)
        if (const auto known = EstimateCache().find(*stamp)) return *known;
    // With the exact length found on the way (and kept by the library), a cue of the file opens
    // without that pass too.
    const std::uint32_t flags = audio::kStreamDecode | audio::kSampleFloat | audio::kUnicodePath | (prescan ? audio::kStreamPrescan : 0);
    const audio::Handle h = audio::streamCreateFile(filePath, flags);
    if (!h) return kFailedLoudness;
    double result = kFailedLoudness;
    try {
        audio::ChannelInfo info;
        if (audio::channelGetInfo(h, info) && info.channels > 0 && info.sampleRate > 0) {
            const auto window = static_cast<std::int64_t>(
                std::min(static_cast<std::size_t>(info.sampleRate) * 3 * static_cast<std::size_t>(info.channels), kMaxEstimateFloats)
                / static_cast<std::size_t>(info.channels));
            const LoudnessReading r = MeasureLoudness(h, window);
            if (r.ok && r.frames > 0) {
                const double lufs = r.frames * 10 >= static_cast<std::int64_t>(r.sampleRate) * 4 ? r.gated : r.ungated;
                result = std::isfinite(lufs) ? std::clamp(lufs, -70.0, 0.0) : -70.0;
            }
        }
    } catch (const std::exception&) {
        result = kFailedLoudness;
    }
    audio::streamFree(h);
    // Kept only for the file that was measured: one changed meanwhile is measured again next time.
    if (stamp && result != kFailedLoudness && audio::stampFile(filePath) == stamp) EstimateCache().store(*stamp, result);
    return result;
}

// One worker that measures the files of the page on show and opens them ahead of their streams,
// newest page first; it sleeps while there is nothing to do.
class FilePreparer {
public:
    static FilePreparer& Instance()
    {
        static FilePreparer preparer;
        return preparer;
    }

    // After the files queued already: a file whose ready decoder a stream has just taken.
    void QueueLast(const std::string& path)
    {
        {
            std::lock_guard lock(mutex_);
            if (std::find(pending_.begin(), pending_.end(), path) == pending_.end()) pending_.push_back(path);
        }
        wake_.notify_one();
    }

    void Queue(const std::vector<std::string>& paths)
    {
        {
            std::lock_guard lock(mutex_);
            // A page shown replaces the one before: its files come first.
            std::deque<std::string> next(paths.begin(), paths.end());
            for (auto& p : pending_)
                if (std::find(next.begin(), next.end(), p) == next.end()) next.push_back(std::move(p));
            pending_.swap(next);
        }
        wake_.notify_one();
    }

    bool WaitIdle(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, timeout, [&] { return pending_.empty() && !busy_; });
    }

private:
    FilePreparer()
    {
        // The library and the caches outlive this worker: made first, they are destroyed last.
        (void)audio::getConfig(audio::kConfigUnicode);
        (void)EstimateCache();
        (void)StoredLoudnessCache();
        thread_ = std::thread([this] { Run(); });
    }
    ~FilePreparer()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            pending_.clear();
        }
        wake_.notify_one();
        thread_.join();
    }

    void Run()
    {
        std::unique_lock lock(mutex_);
        // One database connection for a run of files, closed when the queue runs dry.
        std::optional<SettingsService::FileLoudnessReader> reader;
        for (;;) {
            if (pending_.empty()) reader.reset();
            wake_.wait(lock, [&] { return stop_ || !pending_.empty(); });
            if (stop_) return;
            const std::string path = std::move(pending_.front());
            pending_.pop_front();
            busy_ = true;
            lock.unlock();
            // A missing file has nothing to measure or open; its stored loudness is read when it is back.
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec)) {
                if (!reader) reader.emplace();
                ReadStoredLoudness(path, *reader);
                Prepare(path);
            }
            lock.lock();
            busy_ = false;
            if (pending_.empty()) idle_.notify_all();
        }
    }

    static void Prepare(const std::string& path)
    {
        Estimate(path, true);
        // A fire on both outputs takes two decoders; one short would send it through a worker.
        const std::size_t wanted = AudioEngine::MonitorDeviceIndex() >= 0 ? 2 : 1;
        for (std::size_t n = audio::streamPreparedCount(path); n < wanted; ++n)
            if (!audio::streamPrepareFile(path)) break;
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::string> pending_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace

double AudioEngine::EstimateFileLoudness(const std::string& filePath)
{
    return Estimate(filePath, false);
}

void AudioEngine::PrepareFiles(const std::vector<std::string>& filePaths)
{
    if (!filePaths.empty()) FilePreparer::Instance().Queue(filePaths);
}

void AudioEngine::PrepareFileAgain(const std::string& filePath)
{
    FilePreparer::Instance().QueueLast(filePath);
}

bool AudioEngine::WaitForPreparedFiles(std::chrono::milliseconds timeout)
{
    return FilePreparer::Instance().WaitIdle(timeout);
}

bool AudioEngine::IsReadyToStream(const std::string& filePath, int streams)
{
    if (filePath.empty() || audio::streamPreparedCount(filePath) < static_cast<std::size_t>(std::max(streams, 1)))
        return false;
    const std::optional<audio::FileStamp> stamp = audio::stampFile(filePath);
    if (!stamp) return false;
    const std::optional<std::optional<double>> stored = StoredLoudnessCache().find(*stamp);
    return stored && (stored->has_value() || EstimateCache().find(*stamp).has_value());
}

float AudioEngine::CalculateLoudnessNormalizationGain(const std::string& filePath)
{
    const std::optional<audio::FileStamp> stamp = audio::stampFile(filePath);
    const std::optional<std::optional<double>> known = stamp ? StoredLoudnessCache().find(*stamp) : std::nullopt;
    const std::optional<double> stored = known ? *known : ReadStoredLoudness(filePath);
    const double loudness = stored ? *stored : EstimateFileLoudness(filePath);
    const double db = std::clamp(static_cast<double>(TargetLoudnessLUFS.load()) - loudness, -24.0, 8.0);
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

} // namespace kv

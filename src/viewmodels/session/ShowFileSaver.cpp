/*
 * Saves show files one at a time through a small state machine that the owner's thread and an
 * executor thread share. SaveInBackground wraps the records in a job and hands it to the executor,
 * where Run claims it, calls Write and reports the outcome. SaveNow drops or waits for that job
 * and then writes directly, while Finish claims a queued job itself. Job phases and the memory of
 * the last write are guarded by one mutex, and waiters sleep on its condition variable.
 */
#include "viewmodels/session/ShowFileSaver.h"

#include "core/projectfile/PersistenceService.h"
#include "viewmodels/seams/Runtime.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>

namespace kv {

struct ShowFileSaver::Shared {
    std::mutex Mutex;
    std::condition_variable Settled;
    // What this saver last wrote, and how the file looked right after.
    std::filesystem::path LastPath;
    std::string LastText;
    std::uintmax_t LastSize = 0;
    std::optional<std::filesystem::file_time_type> LastTime;
};

// Goes from Queued to Running to Settled, or straight from Queued to Settled when SaveNow drops
// it; in that case OnDone is not called. The other fields are filled in before the hand-over and
// only read afterwards.
struct ShowFileSaver::Job {
    enum class Phase { Queued, Running, Settled };
    Phase State = Phase::Queued;
    std::filesystem::path Path;
    SetDto Set;
    Done OnDone;
};

namespace {

using Shared = ShowFileSaver::Shared;
using Job = ShowFileSaver::Job;

// The file is still the one written last: same size and time of change.
bool IsAsWritten(const Shared& shared)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(shared.LastPath, ec);
    if (ec || size != shared.LastSize) return false;
    const auto time = std::filesystem::last_write_time(shared.LastPath, ec);
    return !ec && shared.LastTime && time == *shared.LastTime;
}

// Serialises and writes; with `skipUnchanged` nothing is written when the file already holds the text.
ShowFileSaver::Outcome Write(Shared& shared, const std::filesystem::path& path, const SetDto& set, bool skipUnchanged)
{
    std::string text = PersistenceService::SerializeSet(set);
    {
        std::lock_guard lock(shared.Mutex);
        if (skipUnchanged && path == shared.LastPath && text == shared.LastText && IsAsWritten(shared))
            return ShowFileSaver::Outcome::Unchanged;
    }
    // Written without holding the mutex, so IsBusy need not wait for the disk. If this throws, the
    // record of the last write stays as it was.
    PersistenceService::WriteSetText(path, text);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const auto time = std::filesystem::last_write_time(path, ec);
    std::lock_guard lock(shared.Mutex);
    shared.LastPath = path;
    shared.LastText = std::move(text);
    shared.LastSize = size;
    // Without a time IsAsWritten returns false, so the next save writes again even when the text
    // is equal.
    shared.LastTime = ec ? std::nullopt : std::optional(time);
    return ShowFileSaver::Outcome::Written;
}

// Runs a queued job on this thread; a job already taken by another thread or dropped is left alone.
void Run(Shared& shared, Job& job)
{
    {
        std::lock_guard lock(shared.Mutex);
        if (job.State != Job::Phase::Queued) return;
        job.State = Job::Phase::Running;
    }
    ShowFileSaver::Result result;
    try {
        result.What = Write(shared, job.Path, job.Set, true);
    } catch (const std::exception& e) {
        result = {ShowFileSaver::Outcome::Failed, e.what()};
    }
    // Called before the job settles, so a waiting Finish returns only after the callback has. The
    // callback must not call Finish or SaveNow: they would wait for this same job.
    if (job.OnDone) job.OnDone(result);
    {
        std::lock_guard lock(shared.Mutex);
        job.State = Job::Phase::Settled;
    }
    shared.Settled.notify_all();
}

} // namespace

ShowFileSaver::ShowFileSaver(IExecutor& executor) : executor_(executor), shared_(std::make_shared<Shared>()) {}

ShowFileSaver::~ShowFileSaver() { Finish(); }

bool ShowFileSaver::IsBusy() const
{
    std::lock_guard lock(shared_->Mutex);
    return job_ && job_->State != Job::Phase::Settled;
}

bool ShowFileSaver::SaveInBackground(std::filesystem::path path, SetDto set, Done done)
{
    if (IsBusy()) return false;
    auto job = std::make_shared<Job>();
    job->Path = std::move(path);
    job->Set = std::move(set);
    job->OnDone = std::move(done);
    job_ = job;
    // The task owns the shared state and the job and does not capture the saver, so it may start
    // after the saver is gone; it then finds the job settled and returns.
    executor_.Run([shared = shared_, job] { Run(*shared, *job); });
    return true;
}

void ShowFileSaver::SaveNow(const std::filesystem::path& path, const SetDto& set)
{
    {
        std::unique_lock lock(shared_->Mutex);
        // A queued save would only write an older show.
        if (job_ && job_->State == Job::Phase::Queued) job_->State = Job::Phase::Settled;
        shared_->Settled.wait(lock, [this] { return !job_ || job_->State == Job::Phase::Settled; });
    }
    Write(*shared_, path, set, false);
}

void ShowFileSaver::Finish()
{
    const std::shared_ptr<Job> job = job_;
    if (!job) return;
    // Does the save here if the job is still queued; otherwise it returns at once and the wait
    // below covers a running one.
    Run(*shared_, *job);
    std::unique_lock lock(shared_->Mutex);
    shared_->Settled.wait(lock, [&] { return job->State == Job::Phase::Settled; });
}

} // namespace kv

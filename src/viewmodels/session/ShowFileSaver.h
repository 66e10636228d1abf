#pragma once
// Show files written off the UI thread. The UI thread takes the show's records (a snapshot) and hands
// them over; a worker of the executor serialises them and writes the file atomically, so the file on
// disk is always a whole show, unless the text equals what this saver last wrote there and the file is
// still as it was written. One background save is queued or running at a time. A save made on the
// calling thread (SaveNow) takes the place of a queued one and waits for a running one, so an older show
// never lands over a newer one. Finish, and the destructor, let a queued or running save complete (a
// queued one runs on the calling thread).
// Thread contract: every member is called on the owner's thread; `done` runs on the thread that did the
// work, before Finish returns.
#include "core/projectfile/Dtos.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace kv {

class IExecutor;

class ShowFileSaver {
public:
    enum class Outcome { Written, Unchanged, Failed };
    struct Result {
        Outcome What = Outcome::Written;
        std::string Error; // "Failed to save set: ..." when it failed
    };
    using Done = std::function<void(const Result&)>;

    explicit ShowFileSaver(IExecutor& executor);
    ~ShowFileSaver();
    ShowFileSaver(const ShowFileSaver&) = delete;
    ShowFileSaver& operator=(const ShowFileSaver&) = delete;

    // A background save is queued or running.
    bool IsBusy() const;
    // Queues the save of `set` to `path` and returns at once; false, and nothing queued, while IsBusy().
    bool SaveInBackground(std::filesystem::path path, SetDto set, Done done);
    // Writes `set` to `path` on this thread, whatever the file holds; raises as PersistenceService::SaveSet.
    void SaveNow(const std::filesystem::path& path, const SetDto& set);
    // Returns when no background save is queued or running.
    void Finish();

    struct Shared;
    struct Job;

private:
    IExecutor& executor_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<Job> job_;
};

} // namespace kv

#pragma once
// The one writer of the settings database. Every write the program makes runs here, one after the
// other in the order asked, on one thread with one connection, so no write of ours waits for, or is
// refused because of, another of ours. The database is kept in WAL mode: reads on their own
// connections neither wait for this writer nor hold it up.
//
// Threads: Post returns at once (the way of the UI thread); Run waits for its write (workers only;
// on the writer's own thread it runs in place). The connection stays open between writes (so the
// WAL stays in place and readers never meet its reset); a database file replaced or removed since
// the last write is opened afresh. Failure: Run hands a job's failure to its caller; a posted job
// catches its own.
#include "core/settings/Database.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kv {

class SettingsWriter {
public:
    // The writer's connection, as a job sees it.
    class Session {
    public:
        // The connection to the database at `path`, opened (in WAL mode) when none is open, or the
        // open one is another path's, or the file at the path is no longer the one it opened.
        sqlite::Connection& Open(const std::string& path);
        // Closes the connection, e.g. before the file is moved away.
        void Close();

    private:
        std::unique_ptr<sqlite::Connection> connection_;
        std::string path_;
        std::uint64_t device_ = 0;
        std::uint64_t inode_ = 0;
    };
    using Job = std::function<void(Session&)>;

    // The process's writer; never destroyed, so work still running at exit finds it.
    static SettingsWriter& Instance();

    void Post(Job job);
    void Run(const Job& job);
    // Waits until every job posted before has run.
    void Flush();

    // Runs `body` on the writer's connection to the database at `path` and waits for it. A failure
    // writes `failurePrefix` and its message on the console, is reported, and gives false.
    bool Write(const std::string& path, const std::string& failurePrefix,
               const std::function<void(sqlite::Connection&)>& body);

    // Told, on the writer's thread, when a write fails after the writes before it went through (a
    // full disk, a read-only or damaged file): once per run of failures, not at every write. The
    // handler must not write settings itself.
    using FailureHandler = std::function<void(const std::string& message)>;
    void SetFailureHandler(FailureHandler handler);
    void NoteSuccess();
    void NoteFailure(const std::string& message);

private:
    SettingsWriter();
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> queue_;
    std::uint64_t posted_ = 0;
    std::uint64_t finished_ = 0;
    std::thread::id id_;
    std::mutex failureMutex_;
    FailureHandler failureHandler_;
    bool failing_ = false;
};

} // namespace kv

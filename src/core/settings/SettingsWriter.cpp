#include "core/settings/SettingsWriter.h"

#include "core/util/Console.h"

#include <sys/stat.h>

#include <exception>
#include <future>
#include <utility>

namespace kv {

sqlite::Connection& SettingsWriter::Session::Open(const std::string& path)
{
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (connection_ && path_ == path && exists && info.st_dev == device_ && info.st_ino == inode_) return *connection_;
    Close();
    auto connection = std::make_unique<sqlite::Connection>(path);
    try {
        // Kept in the file: readers that open it later read beside the writer, never behind it.
        connection->Prepare("PRAGMA journal_mode = WAL;").Run();
    } catch (const sqlite::DatabaseError&) {
        // A read-only or damaged file: the write itself will say what is wrong.
    }
    connection_ = std::move(connection);
    path_ = path;
    if (::stat(path.c_str(), &info) == 0) {
        device_ = static_cast<std::uint64_t>(info.st_dev);
        inode_ = static_cast<std::uint64_t>(info.st_ino);
    }
    return *connection_;
}

void SettingsWriter::Session::Close()
{
    connection_.reset();
    path_.clear();
}

SettingsWriter& SettingsWriter::Instance()
{
    static auto* writer = new SettingsWriter();
    return *writer;
}

SettingsWriter::SettingsWriter()
{
    std::thread thread([this] { Loop(); });
    id_ = thread.get_id();
    thread.detach();
}

void SettingsWriter::Post(Job job)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
        ++posted_;
    }
    wake_.notify_one();
}

void SettingsWriter::Run(const Job& job)
{
    if (std::this_thread::get_id() == id_) {
        // A job that writes again: in place, as the queue would wait for this job forever.
        Session session;
        job(session);
        return;
    }
    auto result = std::make_shared<std::promise<void>>();
    std::future<void> done = result->get_future();
    Post([&job, result](Session& session) {
        try {
            job(session);
            result->set_value();
        } catch (...) {
            result->set_exception(std::current_exception());
        }
    });
    done.get();
}

void SettingsWriter::Flush()
{
    if (std::this_thread::get_id() == id_) return;
    std::unique_lock lock(mutex_);
    const std::uint64_t target = posted_;
    done_.wait(lock, [&] { return finished_ >= target; });
}

bool SettingsWriter::Write(const std::string& path, const std::string& failurePrefix,
                           const std::function<void(sqlite::Connection&)>& body)
{
    try {
        Run([&](Session& session) { body(session.Open(path)); });
    } catch (const std::exception& e) {
        WriteConsoleLine(failurePrefix + e.what());
        NoteFailure(e.what());
        return false;
    }
    NoteSuccess();
    return true;
}

void SettingsWriter::SetFailureHandler(FailureHandler handler)
{
    std::lock_guard lock(failureMutex_);
    failureHandler_ = std::move(handler);
}

void SettingsWriter::NoteSuccess()
{
    std::lock_guard lock(failureMutex_);
    failing_ = false;
}

void SettingsWriter::NoteFailure(const std::string& message)
{
    // Under the lock: once SetFailureHandler has replaced a handler, that one is never called again.
    std::lock_guard lock(failureMutex_);
    if (failing_) return;
    failing_ = true;
    if (failureHandler_) failureHandler_(message);
}

void SettingsWriter::Loop()
{
    Session session;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !queue_.empty(); });
        Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        try {
            job(session);
        } catch (...) {
            // Posted jobs report their own failures; nothing may end the writer.
        }
        job = nullptr;
        lock.lock();
        ++finished_;
        done_.notify_all();
    }
}

}  // namespace kv

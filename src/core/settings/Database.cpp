/*
 * Wraps the SQLite C API in owning types that turn error codes into DatabaseError. A Connection
 * prepares Statements; a Statement is bound by parameter name, stepped, and its columns read while
 * Step has returned true. A Statement keeps a pointer to its Connection and a Transaction a
 * reference, so the Connection must outlive both. A Transaction that is not committed rolls back
 * when destroyed.
 */
#include "core/settings/Database.h"

#include <sqlite3.h>

namespace kv::sqlite {

Connection::Connection(const std::string& path, int busyTimeoutMs)
{
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. The message is copied first
        // because it belongs to that handle, and the handle is closed here because no destructor
        // runs after a constructor throws.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(rc, message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
}

Connection::~Connection()
{
    sqlite3_close_v2(db_);
}

void Connection::Fail(int code) const
{
    throw DatabaseError(code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
}

// Only the first statement in the text is run, because preparing stops at its end and the rest is
// not looked at.
void Connection::Execute(std::string_view sql)
{
    Prepare(sql).Run();
}

Statement Connection::Prepare(std::string_view sql)
{
    return Statement(*this, sql);
}

Statement::Statement(Connection& connection, std::string_view sql) : connection_(&connection)
{
    const int rc = sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) connection.Fail(rc);
}

Statement::Statement(Statement&& other) noexcept : connection_(other.connection_), stmt_(other.stmt_)
{
    // Leaves the source with nothing to finalize; sqlite3_finalize accepts null.
    other.stmt_ = nullptr;
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

// The name includes its prefix character, as in ":id". SQLite numbers parameters from 1, so 0
// means not found.
int Statement::index(const char* name) const
{
    const int i = sqlite3_bind_parameter_index(stmt_, name);
    if (i == 0) throw DatabaseError(SQLITE_RANGE, std::string("The statement has no parameter ") + name);
    return i;
}

void Statement::Bind(const char* name, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before Step.
    const int rc = sqlite3_bind_text64(stmt_, index(name), text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) connection_->Fail(rc);
}

void Statement::Bind(const char* name, std::int64_t value)
{
    const int rc = sqlite3_bind_int64(stmt_, index(name), value);
    if (rc != SQLITE_OK) connection_->Fail(rc);
}

void Statement::Bind(const char* name, double value)
{
    const int rc = sqlite3_bind_double(stmt_, index(name), value);
    if (rc != SQLITE_OK) connection_->Fail(rc);
}

void Statement::BindNull(const char* name)
{
    const int rc = sqlite3_bind_null(stmt_, index(name));
    if (rc != SQLITE_OK) connection_->Fail(rc);
}

bool Statement::Step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    connection_->Fail(rc);
}

void Statement::Run()
{
    while (Step()) {
    }
}

// Makes the statement ready to run again; bound values stay until they are bound anew.
void Statement::Reset()
{
    sqlite3_reset(stmt_);
}

bool Statement::IsNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::ColumnInt64(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

double Statement::ColumnDouble(int column) const
{
    return sqlite3_column_double(stmt_, column);
}

// NULL and empty text both come back as an empty string; IsNull tells them apart and should be
// asked first, as reading a column may convert it.
std::string Statement::ColumnText(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!text) return {};
    // The byte count is asked for after the text, so it fits the UTF-8 form and keeps embedded NUL
    // characters.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    // Take the write lock up front: a deferred transaction that upgrades later can fail at once
    // instead of waiting for the busy timeout.
    connection_.Execute("BEGIN IMMEDIATE;");
}

Transaction::~Transaction()
{
    // Calls SQLite directly because Execute can throw, which a destructor must not do.
    if (open_) sqlite3_exec(connection_.handle(), "ROLLBACK;", nullptr, nullptr, nullptr);
}

void Transaction::Commit()
{
    connection_.Execute("COMMIT;");
    // Reached only if COMMIT succeeded; after a failure the destructor still rolls back.
    open_ = false;
}

} // namespace kv::sqlite

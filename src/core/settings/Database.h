#pragma once
// A thin RAII layer over the SQLite C API: a connection that closes itself, statements with
// parameters bound by name ("$key"), and a transaction that rolls back unless committed.
// Every failure throws DatabaseError carrying SQLite's own message.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kv::sqlite {

class DatabaseError : public std::runtime_error {
public:
    DatabaseError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// How long a connection waits for another connection's lock before giving up with "database is locked".
inline constexpr int BusyTimeoutMs = 5000;

class Statement;

class Connection {
public:
    // Opens (creating when missing) the database file, read-write, with the busy timeout set
    // (0: a lock held elsewhere fails at once with "database is locked").
    explicit Connection(const std::string& path, int busyTimeoutMs = BusyTimeoutMs);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement without parameters or results.
    void Execute(std::string_view sql);
    Statement Prepare(std::string_view sql);

    sqlite3* handle() const { return db_; }
    [[noreturn]] void Fail(int code) const;

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(Connection& connection, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    void Bind(const char* name, std::string_view text);
    void Bind(const char* name, std::int64_t value);
    void Bind(const char* name, int value) { Bind(name, static_cast<std::int64_t>(value)); }
    void Bind(const char* name, double value);
    void BindNull(const char* name);

    // Advances to the next row: true while there is one.
    bool Step();
    // Runs to completion, ignoring any rows.
    void Run();
    // Makes the statement ready to run again; bindings are kept and may be replaced one by one.
    void Reset();

    bool IsNull(int column) const;
    std::int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const; // NULL reads as an empty text

private:
    int index(const char* name) const;

    Connection* connection_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Connection& connection_;
    bool open_ = true;
};

} // namespace kv::sqlite

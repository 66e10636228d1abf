#pragma once
// A fresh settings database per test: the XDG data folder points into a temporary folder.
#include "core/settings/Database.h"
#include "core/settings/SettingsService.h"
#include "Console.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvtest {

class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture() : dataHome_(true) {}

    std::string dbPath() const { return (dataHome_.path() / "Korvalinde" / "settings.db").string(); }

    // Names of the user tables, or of the columns of one table, straight from the database.
    std::vector<std::string> tables() const
    {
        kv::sqlite::Connection db(dbPath());
        auto stmt = db.Prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;");
        std::vector<std::string> names;
        while (stmt.Step()) names.push_back(stmt.ColumnText(0));
        return names;
    }
    std::vector<std::string> columns(const std::string& table) const
    {
        kv::sqlite::Connection db(dbPath());
        auto stmt = db.Prepare("SELECT name FROM pragma_table_info($table);");
        stmt.Bind("$table", table);
        std::vector<std::string> names;
        while (stmt.Step()) names.push_back(stmt.ColumnText(0));
        return names;
    }
    void exec(const std::string& sql) const
    {
        kv::sqlite::Connection db(dbPath());
        db.Execute(sql);
    }

    template <class F>
    static std::string console(F&& f) { return kvtest::Console(std::forward<F>(f)); }

    TempDir dataHome_;
};

} // namespace kvtest

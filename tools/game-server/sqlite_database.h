// SqlDatabase on one SQLite file in WAL mode: readers never block the writer, and a commit is
// on disk before it returns (synchronous FULL), so an acknowledged report survives a crash.
#pragma once

#include <map>
#include <string>

#include "tools/game-server/sql_database.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteDatabase : public SqlDatabase {
public:
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void Execute(const std::string& sql) override;
    void Prepare(const std::string& name, const std::string& sql) override;
    std::vector<SqlRow> Run(const std::string& name, const std::vector<SqlValue>& params) override;
    void Begin() override { Execute("BEGIN IMMEDIATE"); }
    std::string IdColumnType() const override { return "INTEGER PRIMARY KEY"; }

private:
    [[noreturn]] void Fail(const std::string& what) const;

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

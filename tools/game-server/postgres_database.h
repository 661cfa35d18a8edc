// SqlDatabase on a PostgreSQL server through libpq, given a postgresql:// connection URL.
// Statements are prepared on the server once per connection; parameters travel as text. A
// connection the server dropped (a restart of the database) is opened again, and its
// statements prepared again, before the next statement; the one that found it broken fails.
#pragma once

#include <map>
#include <string>

#include "tools/game-server/sql_database.h"

struct pg_conn;

class PostgresDatabase : public SqlDatabase {
public:
    explicit PostgresDatabase(const std::string& url);
    ~PostgresDatabase() override;
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    void Execute(const std::string& sql) override;
    void Prepare(const std::string& name, const std::string& sql) override;
    std::vector<SqlRow> Run(const std::string& name, const std::vector<SqlValue>& params) override;
    void Begin() override { Execute("BEGIN"); }
    std::string IdColumnType() const override {
        return "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
    }

    // "?1" to "$1": the numbered parameters of the shared statement texts.
    static std::string Numbered(const std::string& sql);
    // The URL without its password, for messages.
    static std::string Redacted(const std::string& url);

private:
    void ReconnectIfLost();
    void PrepareOnServer(const std::string& name, const std::string& sql);

    pg_conn* conn_ = nullptr;
    std::map<std::string, std::string> prepared_;
};

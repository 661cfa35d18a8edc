// The little the report store needs from a database: plain statements, prepared statements
// with numbered parameters written ?1, ?2, ... and rows of text. One object is one connection,
// used by one thread at a time. Every failure throws SqlError with the database's message.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

class SqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// NULL, a number or a text.
using SqlValue = std::variant<std::monostate, std::int64_t, std::string>;
// One result row; a NULL field is nothing.
using SqlRow = std::vector<std::optional<std::string>>;

class SqlDatabase {
public:
    virtual ~SqlDatabase() = default;

    virtual void Execute(const std::string& sql) = 0;
    virtual void Prepare(const std::string& name, const std::string& sql) = 0;
    virtual std::vector<SqlRow> Run(const std::string& name,
                                    const std::vector<SqlValue>& params) = 0;

    // A write transaction, taken at once so that a second writer waits instead of failing.
    virtual void Begin() = 0;
    void Commit() { Execute("COMMIT"); }
    void Rollback() { Execute("ROLLBACK"); }

    // The column type of a table's own growing id.
    virtual std::string IdColumnType() const = 0;
};

/*
 * Runs the store's SQL on one libpq connection. Statements are prepared under a name and later run
 * by that name, with values passed separately from the SQL text. The object remembers each
 * prepared statement, because a new session knows none of them. Execute(), Prepare() and Run() all
 * begin with ReconnectIfLost(), and a failure at any step surfaces as SqlError.
 */
#include "tools/game-server/postgres_database.h"

#include <libpq-fe.h>

#include <memory>
#include <regex>

namespace {

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Must follow its call directly, as PQerrorMessage() describes the connection's latest operation.
// A null result, which libpq returns when out of memory, reads as a fatal error and throws too.
void Check(pg_conn* conn, const Result& result, const std::string& what) {
    const ExecStatusType status = PQresultStatus(result.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    throw SqlError(what + ": " + PQerrorMessage(conn));
}

}  // namespace

PostgresDatabase::PostgresDatabase(const std::string& url) {
    conn_ = PQconnectdb(url.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        // Copied before PQfinish(), which frees the connection and the text with it.
        std::string message = PQerrorMessage(conn_);
        PQfinish(conn_);
        conn_ = nullptr;
        throw SqlError("Cannot connect to " + Redacted(url) + ": " + message);
    }
    // Schema statements of a second process would otherwise chatter on stderr.
    Execute("SET client_min_messages TO WARNING");
}

PostgresDatabase::~PostgresDatabase() { PQfinish(conn_); }

// Turns ?1 into $1, PostgreSQL's form. Placeholders must therefore carry numbers, and a ? inside a
// quoted literal would be changed as well.
std::string PostgresDatabase::Numbered(const std::string& sql) {
    std::string out = sql;
    for (char& c : out) {
        if (c == '?') c = '$';
    }
    return out;
}

std::string PostgresDatabase::Redacted(const std::string& url) {
    static const std::regex password(R"(^(postgres(?:ql)?://[^:/@]*):[^@]*@)");
    return std::regex_replace(url, password, "$1:***@");
}

// The status shows only a loss libpq has already noticed. The statement that runs into the loss
// still fails; the next call reconnects.
void PostgresDatabase::ReconnectIfLost() {
    if (PQstatus(conn_) == CONNECTION_OK) return;
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK) {
        throw SqlError(std::string("The database connection is lost: ") + PQerrorMessage(conn_));
    }
    // A reset opens a fresh session, so the setting and the prepared statements must be sent
    // again. The nested check inside Execute() finds the connection good and returns at once.
    Execute("SET client_min_messages TO WARNING");
    for (const auto& [name, sql] : prepared_) PrepareOnServer(name, sql);
}

void PostgresDatabase::Execute(const std::string& sql) {
    ReconnectIfLost();
    Result result(PQexec(conn_, sql.c_str()));
    Check(conn_, result, sql.substr(0, 40));
}

void PostgresDatabase::Prepare(const std::string& name, const std::string& sql) {
    ReconnectIfLost();
    PrepareOnServer(name, sql);
    // Recorded only once the server has accepted it, so a refused statement is not replayed at
    // every reconnect.
    prepared_[name] = sql;
}

void PostgresDatabase::PrepareOnServer(const std::string& name, const std::string& sql) {
    Result result(PQprepare(conn_, name.c_str(), Numbered(sql).c_str(), 0, nullptr));
    Check(conn_, result, "Cannot prepare " + name);
}

std::vector<SqlRow> PostgresDatabase::Run(const std::string& name,
                                          const std::vector<SqlValue>& params) {
    ReconnectIfLost();
    std::vector<std::optional<std::string>> texts;
    texts.reserve(params.size());
    for (const SqlValue& param : params) {
        if (const auto* number = std::get_if<std::int64_t>(&param)) {
            texts.emplace_back(std::to_string(*number));
        } else if (const auto* text = std::get_if<std::string>(&param)) {
            texts.emplace_back(*text);
        } else {
            texts.emplace_back(std::nullopt);
        }
    }
    // These pointers lead into the strings of `texts`, so they are collected only when that list
    // is complete, and it must outlive the call below.
    std::vector<const char*> values;
    for (const auto& text : texts) values.push_back(text ? text->c_str() : nullptr);
    // The null arrays and the final 0 select text format both ways, so a number comes back as its
    // digits.
    Result result(PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()),
                                 values.data(), nullptr, nullptr, 0));
    Check(conn_, result, "Cannot run " + name);
    std::vector<SqlRow> rows;
    const int count = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    for (int r = 0; r < count; ++r) {
        SqlRow row;
        for (int c = 0; c < columns; ++c) {
            // Asked first, because PQgetvalue() returns an empty string for NULL and the
            // difference would be lost.
            if (PQgetisnull(result.get(), r, c)) {
                row.emplace_back(std::nullopt);
            } else {
                row.emplace_back(
                    std::string(PQgetvalue(result.get(), r, c),
                                static_cast<std::size_t>(PQgetlength(result.get(), r, c))));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

/*
 * Runs SQL on one SQLite connection and keeps its compiled statements by name. The constructor
 * opens the file and sets up the connection; Prepare compiles a statement once, and Run then binds
 * values to it, steps through it and copies the rows out as text. Connection and statements are
 * shared state without a lock, so calls must not overlap. Failures are thrown as SqlError with
 * SQLite's message.
 */
#include "tools/game-server/sqlite_database.h"

#include <sqlite3.h>

namespace {

// How long a statement waits for another process's write lock (the operator CLI).
constexpr int BUSY_TIMEOUT_MS = 10000;

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle, which carries the message and has to be
        // closed. The text is copied first, because closing frees it.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqlError("Cannot open the database " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
    Execute("PRAGMA journal_mode=WAL");
    // With WAL, FULL syncs the log at each commit, so a committed transaction outlasts a power
    // cut; NORMAL could lose the latest ones.
    Execute("PRAGMA synchronous=FULL");
    // SQLite leaves foreign keys unchecked by default and the setting belongs to the connection,
    // so it is made at each open.
    Execute("PRAGMA foreign_keys=ON");
}

SqliteDatabase::~SqliteDatabase() {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    for (auto& [name, statement] : statements_) sqlite3_finalize(statement);
    // The last connection to close folds the WAL back into the database file.
    sqlite3_close(db_);
}

void SqliteDatabase::Fail(const std::string& what) const {
    throw SqlError(what + ": " + sqlite3_errmsg(db_));
}

void SqliteDatabase::Execute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        // The message is allocated by SQLite and must be freed here, after it has been copied.
        sqlite3_free(error);
        throw SqlError(sql.substr(0, 40) + ": " + message);
    }
}

void SqliteDatabase::Prepare(const std::string& name, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        Fail("Cannot prepare " + name);
    }
    // The old statement is dropped only once the new one has compiled, so a failed Prepare leaves
    // the name as it was.
    if (auto old = statements_.find(name); old != statements_.end()) sqlite3_finalize(old->second);
    statements_[name] = statement;
}

std::vector<SqlRow> SqliteDatabase::Run(const std::string& name,
                                        const std::vector<SqlValue>& params) {
    auto found = statements_.find(name);
    if (found == statements_.end()) throw SqlError("No prepared statement " + name);
    sqlite3_stmt* statement = found->second;
    // A statement can be bound only after a reset, and a reset alone keeps the old values;
    // clearing them makes any parameter not given NULL.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite counts parameters from 1, so params[0] is ?1.
        const int index = static_cast<int>(i) + 1;
        int result = SQLITE_OK;
        if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
            result = sqlite3_bind_int64(statement, index, *number);
        } else if (const auto* text = std::get_if<std::string>(&params[i])) {
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
            result = sqlite3_bind_text(statement, index, text->data(),
                                       static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
            result = sqlite3_bind_null(statement, index);
        }
        if (result != SQLITE_OK) Fail("Cannot bind parameter of " + name);
    }
    std::vector<SqlRow> rows;
    while (true) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) {
            sqlite3_reset(statement);
            Fail("Cannot run " + name);
        }
        SqlRow row;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                row.emplace_back(std::nullopt);
                continue;
            }
            // The text is fetched before its length, because fetching may convert the value, such
            // as a number to its digits, and the length must be that of the result. Both pointer
            // and length hold only until the next step, hence the copy.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            row.emplace_back(
                std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(statement);
    return rows;
}

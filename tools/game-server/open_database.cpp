#include "tools/game-server/open_database.h"

#include "tools/game-server/postgres_database.h"
#include "tools/game-server/sqlite_database.h"

bool IsPostgresUrl(const std::string& target) {
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
}

std::unique_ptr<SqlDatabase> OpenDatabase(const std::string& target) {
    if (IsPostgresUrl(target)) return std::make_unique<PostgresDatabase>(target);
    return std::make_unique<SqliteDatabase>(target);
}

std::string DisplayedTarget(const std::string& target) {
    return IsPostgresUrl(target) ? PostgresDatabase::Redacted(target) : target;
}

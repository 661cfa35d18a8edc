// The database an operator names with --db: a postgresql:// (or postgres://) URL picks
// PostgreSQL, anything else is the path of a SQLite file.
#pragma once

#include <memory>
#include <string>

#include "tools/game-server/sql_database.h"

bool IsPostgresUrl(const std::string& target);
std::unique_ptr<SqlDatabase> OpenDatabase(const std::string& target);
// The target as it may be shown: a URL's password is masked.
std::string DisplayedTarget(const std::string& target);

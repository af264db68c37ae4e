// Migrations: the schema, as numbered SQL files applied in order at start-up.
#pragma once

#include <string>
#include <vector>

#include "server/Pg.h"

namespace hexpeg::server {

struct Migration {
    int version = 0;
    std::string name;
    std::string sql;
};

/// The migrations built into this server, in version order.
const std::vector<Migration>& BuiltInMigrations();

/// Applies every migration above the store's recorded version, each in one transaction with
/// its version recorded; servers starting together apply each one once. Returns the version.
int ApplyMigrations(PgConnection& connection, const std::vector<Migration>& migrations);

}  // namespace hexpeg::server

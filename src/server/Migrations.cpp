/*
 * Brings the database schema up to date by running each built-in SQL file whose version is not yet
 * in schema_migrations. The list is parsed once per process, and each file runs in its own
 * transaction, so a failure leaves the earlier ones applied and recorded.
 */
#include "server/Migrations.h"

#include "server/MigrationFiles.h"  // generated from src/server/migrations/*.sql

namespace hexpeg::server {

const std::vector<Migration>& BuiltInMigrations() {
    static const std::vector<Migration> migrations = [] {
        std::vector<Migration> list;
        for (const auto& file : kMigrationFiles) {
            // Files are named NNNN_what.sql.
            const std::string name = file.name;
            // stoi drops leading zeros, so 0012_seats.sql becomes version 12; a name that does not
            // start with a number throws.
            list.push_back({std::stoi(name.substr(0, name.find('_'))), name, file.sql});
        }
        return list;
    }();
    return migrations;
}

int ApplyMigrations(PgConnection& connection, const std::vector<Migration>& migrations) {
    connection.Exec(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
        "name TEXT NOT NULL, applied_at TIMESTAMPTZ NOT NULL DEFAULT now())");
    int current = 0;
    for (const auto& migration : migrations) {
        PgTransaction tx(connection);
        // One server at a time past this point; the others then see the version recorded.
        tx.Exec("LOCK TABLE schema_migrations IN EXCLUSIVE MODE");
        // Asked only once the lock is held: asked earlier, two servers could both find no row and
        // both run the script.
        auto applied =
            tx.Exec("SELECT 1 FROM schema_migrations WHERE version = $1", {migration.version});
        if (applied.rows() == 0) {
            tx.ExecScript(migration.sql);
            tx.Exec("INSERT INTO schema_migrations (version, name) VALUES ($1, $2)",
                    {migration.version, migration.name});
        }
        tx.Commit();
        current = migration.version;
    }
    return current;
}

}  // namespace hexpeg::server

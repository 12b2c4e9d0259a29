#pragma once

#include <string>
#include <vector>

#include <pqxx/connection>

namespace server {

// One schema step: "0003_boards.sql" and its SQL. The number before the first "_" is its version.
struct MigrationFile {
    std::string name;
    std::string sql;
};

// The migrations built into the binary, in version order.
const std::vector<MigrationFile>& EmbeddedMigrations();

// Applies every migration the database has not had yet, each recorded in schema_migrations,
// all in one transaction under an advisory lock, so instances starting together apply each step
// once. Throws std::runtime_error when the database holds a version this server does not know
// (a newer server migrated it) or a file name has no version.
// Returns the names applied now.
std::vector<std::string> ApplyMigrations(pqxx::connection& connection,
                                         const std::vector<MigrationFile>& files = EmbeddedMigrations());

}  // namespace server

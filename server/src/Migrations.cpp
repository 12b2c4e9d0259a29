/*
 * Brings the database schema up to the steps this binary knows. ApplyMigrations takes a lock,
 * reads the versions recorded, checks them against the given files and runs the rest in the order
 * given. It is one transaction, so an error in any step leaves the schema and its record as they
 * were.
 */
#include "server/Migrations.h"

#include <algorithm>
#include <pqxx/pqxx>
#include <charconv>
#include <set>
#include <stdexcept>


namespace server {
namespace {

// Any fixed number: every instance of the server takes the same lock.
constexpr long long kMigrationLock = 0x6265617464756c;

// "0003_boards.sql" gives 3; the digits must run right up to the "_", and zero is refused.
int VersionOf(const std::string& name) {
    const auto end = name.find('_');
    int version = 0;
    const auto [ptr, error] = std::from_chars(name.data(), name.data() + std::min(end, name.size()), version);
    if (error != std::errc{} || ptr != name.data() + end || version <= 0)
        throw std::runtime_error("migration \"" + name + "\" does not start with a version number and \"_\"");
    return version;
}

}  // namespace

std::vector<std::string> ApplyMigrations(pqxx::connection& connection, const std::vector<MigrationFile>& files) {
    pqxx::work work(connection);
    // The lock is held until the transaction ends, and the versions are read after it, so an
    // instance that waited sees what the first one committed.
    work.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
    work.exec(
        "CREATE TABLE IF NOT EXISTS schema_migrations ("
        " version integer PRIMARY KEY, name text NOT NULL, applied_at timestamptz NOT NULL DEFAULT now())");
    std::set<int> applied;
    for (const auto& row : work.exec("SELECT version FROM schema_migrations")) applied.insert(row[0].as<int>());

    std::set<int> known;
    for (const MigrationFile& file : files) {
        if (!known.insert(VersionOf(file.name)).second)
            throw std::runtime_error("two migrations have the version of \"" + file.name + "\"");
    }
    for (int version : applied) {
        if (!known.count(version))
            throw std::runtime_error("the database has schema version " + std::to_string(version) +
                                     ", which this server does not know: it was migrated by a newer server");
    }
    std::vector<std::string> done;
    for (const MigrationFile& file : files) {
        const int version = VersionOf(file.name);
        // Membership decides, not the highest version: with 1 and 3 applied, a newly added 2 still
        // runs.
        if (applied.count(version)) continue;
        work.exec(file.sql);
        work.exec_params("INSERT INTO schema_migrations (version, name) VALUES ($1, $2)", version, file.name);
        done.push_back(file.name);
    }
    work.commit();
    return done;
}

}  // namespace server

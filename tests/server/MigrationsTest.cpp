/*
 * Applies the server's schema steps to an empty database and checks what is recorded, what is
 * refused and what a failure leaves behind. ApplyMigrations returns the names of the steps it ran,
 * so an empty result means the schema was up to date.
 */
#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include "ServerTestSupport.h"
#include "server/Migrations.h"

namespace {

using server_test::TestDatabase;

TEST(ServerMigrations, ApplyOnceInOrderAndRefuseANewerSchema) {
    TestDatabase database;
    pqxx::connection connection(database.Conninfo());
    const auto first = server::ApplyMigrations(connection);
    ASSERT_EQ(first.size(), server::EmbeddedMigrations().size());
    EXPECT_TRUE(server::ApplyMigrations(connection).empty()) << "a second start applies nothing";
    EXPECT_EQ(database.Query("SELECT count(*) FROM schema_migrations"), std::to_string(first.size()));

    // A step added later is applied alone, over the schema as it stands.
    auto files = server::EmbeddedMigrations();
    // The high number puts this step after the embedded ones.
    files.push_back({"9001_extra.sql", "CREATE TABLE extra (id integer)"});
    EXPECT_EQ(server::ApplyMigrations(connection, files), std::vector<std::string>{"9001_extra.sql"});

    // A database a newer server migrated is not touched by an older one.
    EXPECT_THROW(server::ApplyMigrations(connection), std::runtime_error);
    EXPECT_THROW(server::ApplyMigrations(connection, {{"no_version.sql", "SELECT 1"}}), std::runtime_error);
}

TEST(ServerMigrations, AFailingStepLeavesTheSchemaAsItWas) {
    TestDatabase database;
    pqxx::connection connection(database.Conninfo());
    auto files = server::EmbeddedMigrations();
    // The first statement is valid and the second fails, so the table half exists for a moment
    // inside the step.
    files.push_back({"9001_broken.sql", "CREATE TABLE half (id integer); SELECT no_such_function()"});
    EXPECT_THROW(server::ApplyMigrations(connection, files), pqxx::sql_error);
    // The accounts table is missing too: the embedded steps that ran before the broken one were
    // undone with it.
    EXPECT_EQ(database.Query("SELECT count(*) FROM pg_tables WHERE tablename IN ('half', 'accounts')"), "0");
    // The same connection can be used again, and it applies every embedded step from the start.
    EXPECT_EQ(server::ApplyMigrations(connection).size(), server::EmbeddedMigrations().size());
}

}  // namespace

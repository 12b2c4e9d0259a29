#include <gtest/gtest.h>

#include "ServerTestSupport.h"

namespace {

using server_test::Credentials;
using server_test::Reply;
using server_test::TestServer;

TEST(ServerRateLimits, LoginsPerNameAndAccountsPerAddressAreCapped) {
    TestServer server([](server::ApiSettings& settings) {
        settings.limits.loginsPerName = {3, 60};
        settings.limits.accountsPerAddress = {2, 3600};
    });
    EXPECT_EQ(server.Post("/api/v1/accounts", Credentials("Target", "right password")).status, 201);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(server.Post("/api/v1/sessions", Credentials("Target", "guess " + std::to_string(i))).status, 401);
    // A fourth guess at the same name, in any letter case, waits out the window even with the
    // right password.
    const Reply limited = server.Post("/api/v1/sessions", Credentials("TARGET", "right password"));
    EXPECT_EQ(limited.status, 429) << limited.body;
    EXPECT_GE(std::stoi(limited.retryAfter.empty() ? "0" : limited.retryAfter), 1);
    EXPECT_EQ(server.Post("/api/v1/accounts", Credentials("Other", "right password")).status, 201);

    // The address has used its two new accounts.
    EXPECT_EQ(server.Post("/api/v1/accounts", Credentials("Third", "right password")).status, 429);
}

// Behind the proxy the player's address is its X-Real-IP; without the proxy that header is the
// client's own word and must not buy it a fresh allowance.
TEST(ServerRateLimits, TheForwardedAddressCountsOnlyBehindTheProxy) {
    for (const bool behindProxy : {false, true}) {
        TestServer server([behindProxy](server::ApiSettings& settings) {
            settings.trustProxy = behindProxy;
            settings.limits.accountsPerAddress = {1, 3600};
        });
        EXPECT_EQ(server.Post("/api/v1/accounts", Credentials("First", "right password"), "", {{"X-Real-IP", "10.0.0.1"}}).status, 201);
        const int second = server.Post("/api/v1/accounts", Credentials("Second", "right password"), "", {{"X-Real-IP", "10.0.0.2"}}).status;
        EXPECT_EQ(second, behindProxy ? 201 : 429) << (behindProxy ? "behind the proxy" : "facing clients");
    }
}

TEST(ServerRateLimits, TheLimitsAreSharedByInstances) {
    TestServer first([](server::ApiSettings& settings) { settings.limits.loginsPerName = {2, 60}; });
    EXPECT_EQ(first.Post("/api/v1/accounts", Credentials("Shared", "right password")).status, 201);
    EXPECT_EQ(first.Post("/api/v1/sessions", Credentials("Shared", "right password")).status, 200);
    EXPECT_EQ(first.Post("/api/v1/sessions", Credentials("Shared", "right password")).status, 200);
    // A second instance on the same database counts the same window.
    server::ApiSettings settings;
    settings.database = first.Database().Conninfo();
    settings.port = 0;
    settings.limits.loginsPerName = {2, 60};
    server::ApiServer second(settings);
    const int port = second.Start();
    httplib::Client client("127.0.0.1", port);
    const auto reply = client.Post("/api/v1/sessions", Credentials("Shared", "right password"), "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 429);
    second.Stop();
}

TEST(ServerRateLimits, ReadsPerAddressAreCapped) {
    TestServer server([](server::ApiSettings& settings) { settings.limits.readsPerAddress = {5, 60}; });
    for (int i = 0; i < 5; ++i) EXPECT_EQ(server.Get("/api/v1/players/Nobody/bests").status, 404);
    EXPECT_EQ(server.Get("/api/v1/players/Nobody/bests").status, 429);
    EXPECT_EQ(server.Get("/healthz").status, 200) << "health checks are not reads of the boards";
}

}  // namespace

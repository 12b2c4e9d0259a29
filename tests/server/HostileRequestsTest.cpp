/*
 * Sends oversized bodies and malformed paths and queries to a real server, and checks that the
 * refusals are JSON with the right status and that the server and its tables are still there
 * afterwards. The last test reads the health and metrics routes, where an earlier request must
 * show up in the counters. Each test has its own server and database, so exact row counts can be
 * expected.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include "ServerTestSupport.h"

namespace {

using server_test::Reply;
using server_test::TestServer;

// Every way in that takes a body, with 10 MB of it: refused before it is read into a handler,
// answered with JSON, and the server goes on answering.
TEST(ServerHostileRequests, HugeBodiesAreRefusedAndTheServerGoesOn) {
    TestServer server;
    // With a valid login, the runs route has no reason to refuse the request except its size.
    const std::string token = server.Player("Bulky");
    // 10 << 20 is 10,485,760 letters inside otherwise valid JSON, so parsing is not what fails.
    const std::string huge = "{\"name\":\"" + std::string(10 << 20, 'a') + "\"}";
    for (const char* path : {"/api/v1/accounts", "/api/v1/sessions", "/api/v1/runs"}) {
        const Reply reply = server.Post(path, huge, token);
        // The server may close the connection before the client has finished sending; when the
        // answer arrives it is the refusal.
        if (reply.status != 0) {
            EXPECT_EQ(reply.status, 413) << path;
            EXPECT_TRUE(reply.json.IsObject() && reply.json.HasMember("error")) << reply.body;
        }
        // Asked on a new connection after each body, so the path in the message tells which one
        // stopped the server.
        EXPECT_EQ(server.Get("/healthz").status, 200) << "after " << path;
    }
    // The one account is Bulky, so no oversized registration got through.
    EXPECT_EQ(server.Database().Query("SELECT count(*) FROM accounts"), "1");
}

TEST(ServerHostileRequests, HostilePathsAndQueriesAreRefusedCleanly) {
    TestServer server;
    // The right length and letters for a chart hash, so in the rows that use it the fault lies in
    // what follows.
    const std::string hash(64, 'a');
    struct Case {
        std::string path;
        int status;
    };
    // 400 is for values that break a rule: top=0 and top=101 fall outside the range, and 1e3 is
    // not written in plain digits. 404 is for a well-formed name without an account and for an
    // unknown route. The last row is valid and gets 200 although its board has no runs.
    const Case cases[] = {
        {"/api/v1/boards/" + hash + "/0?around=x'%20OR%20'1'='1", 400},
        {"/api/v1/boards/" + hash + "/0?around=%FF%FEname", 400},
        {"/api/v1/boards/" + hash + "/0?top=0", 400},
        {"/api/v1/boards/" + hash + "/0?top=101", 400},
        {"/api/v1/boards/" + hash + "/0?top=1e3", 400},
        {"/api/v1/boards/" + hash + "/0?rate=1.01", 400},
        {"/api/v1/boards/" + hash + "/0?rate=NaN", 400},
        {"/api/v1/boards/" + hash + "/-1", 400},
        {"/api/v1/boards/" + hash + "/0;DROP%20TABLE%20runs", 400},
        {"/api/v1/boards/'%20OR%201=1--/0", 400},
        {"/api/v1/players/x';DELETE%20FROM%20accounts;--/bests", 400},
        {"/api/v1/players/%00abc/bests", 400},
        {"/api/v1/players/Nobody/bests", 404},
        {"/api/v1/nothing/here", 404},
        {"/api/v1/boards/" + hash + "/0?rate=1.0&top=5", 200},
    };
    for (const Case& c : cases) {
        const Reply reply = server.Get(c.path);
        EXPECT_EQ(reply.status, c.status) << c.path << " -> " << reply.body;
        EXPECT_TRUE(reply.json.IsObject()) << c.path << " -> " << reply.body;
    }
    // Both tables must still exist after the paths that carry SQL.
    EXPECT_EQ(server.Database().Query("SELECT count(*) FROM pg_tables WHERE tablename IN ('runs', 'accounts')"), "2");
}

TEST(ServerHostileRequests, HealthAndMetricsAnswer) {
    TestServer server;
    const Reply health = server.Get("/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_TRUE(health.json["ok"].GetBool());
    // Made to be counted: its 404 appears below as 4xx, under a route name and not under the path
    // with the player's name.
    server.Get("/api/v1/players/Nobody/bests");
    const Reply metrics = server.Get("/metrics");
    EXPECT_EQ(metrics.status, 200);
    EXPECT_NE(metrics.body.find("beatduel_http_requests_total{route=\"player_bests\",status=\"4xx\"} 1"),
              std::string::npos)
        << metrics.body;
    EXPECT_NE(metrics.body.find("beatduel_runs_pending 0"), std::string::npos) << metrics.body;
}

}  // namespace

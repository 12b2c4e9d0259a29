// How workers share the pending runs: each claim is one worker's, a claim lapses with its lease,
// and only the holder of the lease records a verdict. These drive the claims directly; the
// re-plays themselves are in the verification tests.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ServerTestSupport.h"
#include "server/Worker.h"

namespace {

using server_test::Reply;
using server_test::RunBody;
using server_test::RunFields;
using server_test::TestServer;

// These tests decide runs themselves; a worker that re-played one would be a fault.
class NoReplays : public server::RunVerifier {
public:
    server::Verdict Verify(const server::ClaimedRun&) override {
        ADD_FAILURE() << "the claim tests decide runs themselves";
        return {};
    }
};

server::Worker MakeWorker(TestServer& server, server::RunVerifier& verifier, int leaseSeconds, int maxAttempts = 3) {
    server::WorkerSettings settings;
    settings.database = server.Database().Conninfo();
    settings.lease = std::chrono::seconds(leaseSeconds);
    settings.maxAttempts = maxAttempts;
    settings.name = "lease-" + std::to_string(leaseSeconds);
    return server::Worker(settings, verifier);
}

std::int64_t Submit(TestServer& server, const std::string& token, RunFields run = {}) {
    const Reply reply = server.Post("/api/v1/runs", RunBody(run), token);
    EXPECT_EQ(reply.status, 202) << reply.body;
    return reply.json.IsObject() && reply.json.HasMember("runId") ? reply.json["runId"].GetInt64() : 0;
}

TEST(ServerWorkerClaims, EachClaimIsOneWorkersAndALapsedLeaseLosesTheVerdict) {
    TestServer server;
    const std::string token = server.Player("Claimer");
    const std::int64_t first = Submit(server, token), second = Submit(server, token), third = Submit(server, token);
    NoReplays verifier;
    server::Worker shortLease = MakeWorker(server, verifier, 1);
    server::Worker longLease = MakeWorker(server, verifier, 60);

    const auto a1 = shortLease.Claim();
    const auto b1 = longLease.Claim();
    const auto a2 = shortLease.Claim();
    ASSERT_TRUE(a1 && b1 && a2);
    EXPECT_EQ(a1->runId, first);
    EXPECT_EQ(b1->runId, second);
    EXPECT_EQ(a2->runId, third);
    EXPECT_FALSE(longLease.Claim()) << "every pending run is leased";

    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    // The short leases lapsed: their runs go to whoever claims next, oldest first.
    const auto b2 = longLease.Claim();
    ASSERT_TRUE(b2);
    EXPECT_EQ(b2->runId, first);
    EXPECT_EQ(b2->attempts, 2);
    EXPECT_NE(b2->claimId, a1->claimId);

    server::Verdict rejected;
    rejected.reason = "the first worker's late verdict";
    EXPECT_FALSE(shortLease.Finish(*a1, rejected)) << "a lapsed lease records nothing";
    server::Verdict verified;
    verified.verified = true;
    verified.score = 1234;
    EXPECT_TRUE(longLease.Finish(*b2, verified));
    EXPECT_FALSE(longLease.Finish(*b2, verified)) << "a run is decided once";
    EXPECT_EQ(server.Database().Query("SELECT count(*) FROM run_verdicts WHERE run_id = " + std::to_string(first)), "1");
    EXPECT_EQ(server.Database().Query("SELECT status || ' ' || verified_score FROM runs WHERE id = " + std::to_string(first)),
              "verified 1234");

    // A claim given back (the re-play failed on that machine) is claimable at once.
    longLease.Release(*b1);
    const auto again = shortLease.Claim();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->runId, second);
}

TEST(ServerWorkerClaims, ARunThatFailsEveryClaimIsRejectedAfterTheLast) {
    TestServer server;
    const std::string token = server.Player("Poison");
    const std::int64_t run = Submit(server, token);
    NoReplays verifier;
    server::Worker worker = MakeWorker(server, verifier, 1, 2);
    ASSERT_TRUE(worker.Claim());
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_TRUE(worker.Claim()) << "a second attempt";
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_FALSE(worker.Claim()) << "no third";
    const Reply status = server.Get("/api/v1/runs/" + std::to_string(run), token);
    EXPECT_STREQ(status.json["status"].GetString(), "rejected");
    EXPECT_NE(std::string(status.json["reason"].GetString()).find("could not be re-played"), std::string::npos)
        << status.body;
}

}  // namespace

// Board order, ranks, the neighbourhood of a player and a player's bests, over verdicts the test
// records itself (the re-plays that give real verdicts are in the verification tests).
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

// The worker needs a verifier to be constructed, but these tests call Claim and Finish themselves,
// so a call to this one is reported as a failure.
class NoReplays : public server::RunVerifier {
public:
    server::Verdict Verify(const server::ClaimedRun&) override {
        ADD_FAILURE() << "the board tests decide runs themselves";
        return {};
    }
};

const std::string kChart(64, 'b');

// Connects a server and a worker through one database: runs come in over HTTP, the worker claims
// them and stores the verdict, and the boards are read back over HTTP.
class ServerBoards : public testing::Test {
protected:
    ServerBoards() : worker_(Settings(), verifier_) {}

    // Called while the fixture is being constructed, so it may use only members declared before
    // worker_.
    server::WorkerSettings Settings() {
        server::WorkerSettings settings;
        settings.database = server_.Database().Conninfo();
        return settings;
    }

    // Submits a run and records the verdict on it at once.
    void Played(const std::string& name, long long score, bool verified = true, double rate = 1.0) {
        // A player is registered on the first run, and later runs reuse the token, so several
        // scores belong to one account.
        if (!tokens_.count(name)) tokens_[name] = server_.Player(name);
        // The run id and replay are left unset, and RunBody then makes new ones, so two runs by
        // one player are not taken for the same run.
        RunFields run;
        run.chartHash = kChart;
        run.rate = rate;
        run.claimedScore = score;
        const Reply reply = server_.Post("/api/v1/runs", RunBody(run), tokens_[name]);
        ASSERT_EQ(reply.status, 202) << reply.body;
        // Every earlier call finished its run, so the one just posted is the only one waiting to
        // be claimed.
        const auto claimed = worker_.Claim();
        // A failed ASSERT here leaves Played but not the test that called it.
        ASSERT_TRUE(claimed);
        server::Verdict verdict;
        verdict.verified = verified;
        verdict.score = score;
        verdict.accuracy = 90.5;
        if (!verified) verdict.reason = "made up";
        ASSERT_TRUE(worker_.Finish(*claimed, verdict));
        // Equal scores are ordered by when they were played: keep the times apart.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // "name:rank:score" of each entry.
    static std::vector<std::string> Lines(const rapidjson::Value& entries) {
        std::vector<std::string> lines;
        for (const auto& e : entries.GetArray())
            lines.push_back(std::string(e["name"].GetString()) + ":" + std::to_string(e["rank"].GetInt64()) + ":" +
                            std::to_string(e["score"].GetInt64()));
        return lines;
    }

    // The order matters: the worker's settings need the server's database, and its constructor
    // takes the verifier. Destruction runs the other way, so the worker goes before both.
    TestServer server_;
    NoReplays verifier_;
    server::Worker worker_;
    std::map<std::string, std::string> tokens_;
};

TEST_F(ServerBoards, VerifiedBestsInOrderWithSharedRanksAndAPlayersNeighbourhood) {
    Played("Ana", 500);
    Played("Ben", 900);
    Played("Cal", 900);
    Played("Dee", 300);
    Played("Eve", 700);
    Played("Fay", 100);
    Played("Gus", 800);
    Played("Hal", 999999, false);  // rejected: never on the board
    Played("Ana", 400);             // below Ana's best: the best stays
    Played("Dee", 650);             // above Dee's best: it moves up
    Played("Ben", 950, true, 1.5);  // another rate, another board

    const Reply top = server_.Get("/api/v1/boards/" + kChart + "/0?top=3");
    ASSERT_EQ(top.status, 200) << top.body;
    // Ben and Cal share rank 1, with Ben first because he played earlier. Two players are ahead of
    // Gus, so he is 3rd and rank 2 is skipped. Ben's 950 is missing because a request without a
    // rate reads the board for 1.0.
    EXPECT_EQ(Lines(top.json["entries"]), (std::vector<std::string>{"Ben:1:900", "Cal:1:900", "Gus:3:800"}));
    EXPECT_DOUBLE_EQ(top.json["entries"][0]["accuracy"].GetDouble(), 90.5);

    const Reply around = server_.Get("/api/v1/boards/" + kChart + "/0?around=fay");
    ASSERT_EQ(around.status, 200) << around.body;
    EXPECT_EQ(Lines(around.json["entries"]).size(), 7u) << "Hal's rejected run is not on the board";
    EXPECT_STREQ(around.json["player"]["name"].GetString(), "Fay");
    EXPECT_EQ(around.json["player"]["rank"].GetInt64(), 7);
    // Fay is last at 7, so the list is the five players above her and herself, which leaves Ben
    // out.
    EXPECT_EQ(Lines(around.json["around"]),
              (std::vector<std::string>{"Cal:1:900", "Gus:3:800", "Eve:4:700", "Dee:5:650", "Ana:6:500", "Fay:7:100"}));

    // Cal is second in order, with just Ben above and five players below, down to Fay. The top=1
    // limits the entries and not this neighbourhood.
    const Reply middle = server_.Get("/api/v1/boards/" + kChart + "/0?around=Cal&top=1");
    EXPECT_EQ(Lines(middle.json["around"]).front(), "Ben:1:900");
    EXPECT_EQ(Lines(middle.json["around"]).back(), "Fay:7:100");

    // Hal has an account but no verified run, so the player is null and the list empty.
    const Reply absent = server_.Get("/api/v1/boards/" + kChart + "/0?around=Hal");
    EXPECT_TRUE(absent.json["player"].IsNull());
    EXPECT_EQ(absent.json["around"].Size(), 0u);

    // 1.50 in the query finds the run submitted with 1.5: rates compare as numbers, not as text.
    const Reply fast = server_.Get("/api/v1/boards/" + kChart + "/0?rate=1.50");
    EXPECT_EQ(Lines(fast.json["entries"]), (std::vector<std::string>{"Ben:1:950"}));
    EXPECT_EQ(server_.Get("/api/v1/boards/" + kChart + "/1").json["entries"].Size(), 0u);

    // Ben has one best for each rate. The 950 at 1.5 was played last and comes first; the second
    // is his 900, still sharing rank 1.
    const Reply bests = server_.Get("/api/v1/players/BEN/bests");
    ASSERT_EQ(bests.status, 200) << bests.body;
    ASSERT_EQ(bests.json["bests"].Size(), 2u);
    EXPECT_DOUBLE_EQ(bests.json["bests"][0]["rate"].GetDouble(), 1.5) << "the latest first";
    EXPECT_EQ(bests.json["bests"][1]["rank"].GetInt64(), 1);
    EXPECT_STREQ(bests.json["bests"][1]["asset"].GetString(), "Some_song");
}

}  // namespace

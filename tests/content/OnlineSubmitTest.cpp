// Runs queued for the score server: kept in the local store until the server has answered for
// them, sent again (by the same id) while it does not, never counted twice, refused runs never
// sent again; real HTTP against a server the test starts on 127.0.0.1.
#include <gtest/gtest.h>


#include <chrono>
#include <thread>

#include "content/OnlineApi.h"
#include "content/RunSubmitter.h"
#include "platform/web/WebRequest.h"
#include "support/StandInScoreServer.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using content::QueuedRun;
using content::QueuedRunState;
using content::RunSubmitter;
using namespace std::chrono_literals;

using StandInServer = testing_support::StandInScoreServer;

// Gives a test an address before anything listens there, either to start a server on it later or
// to leave it unanswered.
int FreePort() { return testing_support::FreeLoopbackPort(); }

// Makes a blocking call out of a request that runs in the background by polling until it is done.
// There is no time limit here, so a request that never finishes would hang the test.
content::Answer Call(platform::web::HttpRequest request) {
    auto sent = platform::web::WebRequest::Send(std::move(request));
    while (!sent->IsDone()) std::this_thread::sleep_for(2ms);
    return content::AnswerOf(*sent);
}

// Creates the account first, since a log in for an unknown name would be refused. The checks are
// EXPECT because a function that returns a value cannot use ASSERT; after a failed log in the
// caller goes on with an empty token.
content::OnlineLogin Register(const std::string& server, const std::string& name) {
    EXPECT_TRUE(content::ReadCreateAccount(Call(content::CreateAccountRequest(server, name, "a long password"))));
    auto login = content::ReadLogIn(Call(content::LogInRequest(server, name, "a long password")));
    EXPECT_TRUE(login) << (login ? "" : login.Error().Text());
    return {server, name, login ? login.Value().token : "", ""};
}

// The run carries the address it is meant for, and the submitter compares that with the login's.
// No id is set here: tests take clientRunId from what Queue returns.
QueuedRun MakeRun(const std::string& server, std::int64_t score) {
    QueuedRun run;
    run.server = server;
    run.asset = "Kaldor_bramble";
    run.difficulty = 2;
    run.chartHash = std::string(64, 'a');
    run.settingsText = "scrollSpeed=chart";
    run.replay = {1, 2, 3, 4, 5};
    run.claimedScore = score;
    return run;
}

struct Counts {
    int submissions = 0;
    int runs = 0;
};
// Reads the counts over HTTP from the server itself, so the submitter's own view is not what is
// checked. The pattern fixes the order of the two fields, and a body that does not match it leaves
// both at 0.
Counts CountsOf(const std::string& server) {
    platform::web::HttpRequest request;
    request.url = server + "/counts";
    const auto answer = Call(request);
    Counts counts;
    std::sscanf(answer.body.c_str(), "{\"submissions\": %d, \"runs\": %d}", &counts.submissions, &counts.runs);
    return counts;
}

// Polls until the condition holds or the limit passes. The last check after the loop catches a
// condition that came true during the final sleep, and means a limit of 0 still tests it once.
template <class Condition>
bool Within(std::chrono::milliseconds limit, Condition condition) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (condition()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

// Short intervals, so that several rounds of the submitter fit into the 200 ms sleeps below while
// the limits of 2 to 5 s leave room for a slow machine.
constexpr RunSubmitter::Timing kFast{20ms, 100ms, 20ms};

TEST(RunSubmission, ARunQueuedWhileTheServerIsDownIsSubmittedOnceItIsUpEvenAfterARestart) {
    testing_support::TempDir dir;
    const fs::path database = dir.Path() / "prefs.sqlite";
    // The port is fixed before the server exists because the queued run stores its address: the
    // server must come up later on that same port.
    const int port = FreePort();
    const std::string address = "http://127.0.0.1:" + std::to_string(port);
    std::string clientRunId;
    {
        RunSubmitter submitter(database, kFast);
        // A login for this address is needed even with a made-up token: without one the run would
        // wait for "a log in", never reaching the state tested here.
        submitter.SetLogin(content::OnlineLogin{address, "player", "no-such-token", ""});
        auto queued = submitter.Queue(MakeRun(address, 720));
        ASSERT_TRUE(queued);
        clientRunId = queued.Value().clientRunId;
        EXPECT_EQ(clientRunId.size(), 36u);
        ASSERT_TRUE(Within(2s, [&] { return submitter.StatusOf(clientRunId)->waitingFor == "the server"; }));
        std::this_thread::sleep_for(200ms);  // several tries at nothing
        // Failing to reach the server is no verdict on the run, so it stays queued however many
        // tries fail.
        EXPECT_EQ(submitter.StatusOf(clientRunId)->state, QueuedRunState::Queued);
    }  // the game quits with the run unsent

    StandInServer server(dir.Path(), port);
    ASSERT_EQ(server.Port(), port);
    const content::OnlineLogin login = Register(address, "player");
    // Nothing is queued this time. The new submitter can know the run only from the database, and
    // under the id the first one gave it.
    RunSubmitter submitter(database, kFast);
    submitter.SetLogin(login);
    ASSERT_TRUE(Within(5s, [&] {
        auto status = submitter.StatusOf(clientRunId);
        return status && status->state == QueuedRunState::Verified;
    }));
    EXPECT_EQ(submitter.StatusOf(clientRunId)->score, 720);
    EXPECT_EQ(submitter.UnfinishedCount(), 0u);
    EXPECT_EQ(CountsOf(address).runs, 1);
    // Kept as verified: a later start sends nothing.
    content::RunQueue queue(database);
    // Reads the database directly, past the submitter's status. The outer result says whether the
    // read worked, the inner one whether the run was found.
    auto stored = queue.Find(clientRunId);
    ASSERT_TRUE(stored && stored.Value());
    EXPECT_EQ(stored.Value()->state, QueuedRunState::Verified);
}

TEST(RunSubmission, ARunWhoseAnswerWasLostIsSentAgainAndCountedOnce) {
    testing_support::TempDir dir;
    StandInServer server(dir.Path(), 0, {"--lose-first-answer"});
    const content::OnlineLogin login = Register(server.Address(), "player");
    RunSubmitter submitter(dir.Path() / "prefs.sqlite", kFast);
    submitter.SetLogin(login);
    const auto verified = submitter.Queue(MakeRun(server.Address(), 1000));
    const auto rejected = submitter.Queue(MakeRun(server.Address(), 1001));
    ASSERT_TRUE(verified && rejected);
    ASSERT_TRUE(Within(5s, [&] { return submitter.UnfinishedCount() == 0; }));
    EXPECT_EQ(submitter.StatusOf(verified.Value().clientRunId)->state, QueuedRunState::Verified);
    const auto status = submitter.StatusOf(rejected.Value().clientRunId);
    EXPECT_EQ(status->state, QueuedRunState::Rejected);
    EXPECT_EQ(status->reason, "the score differs");
    const Counts counts = CountsOf(server.Address());
    EXPECT_EQ(counts.submissions, 4) << "each run sent twice";
    EXPECT_EQ(counts.runs, 2) << "and counted once";
}

TEST(RunSubmission, ARunTheServerRefusesIsKeptWithTheReasonAndNeverSentAgain) {
    testing_support::TempDir dir;
    StandInServer server(dir.Path(), 0, {"--refuse-runs"});
    const content::OnlineLogin login = Register(server.Address(), "player");
    RunSubmitter submitter(dir.Path() / "prefs.sqlite", kFast);
    submitter.SetLogin(login);
    const auto queued = submitter.Queue(MakeRun(server.Address(), 10));
    ASSERT_TRUE(Within(5s, [&] { return submitter.StatusOf(queued.Value().clientRunId)->state == QueuedRunState::Refused; }));
    EXPECT_EQ(submitter.StatusOf(queued.Value().clientRunId)->reason, "the replay is truncated");
    // Leaves time for several rounds in which a refused run could wrongly return to the queue.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(submitter.UnfinishedCount(), 0u);
}

TEST(RunSubmission, RunsWaitForALogInOnTheirServer) {
    testing_support::TempDir dir;
    StandInServer server(dir.Path(), 0);
    RunSubmitter submitter(dir.Path() / "prefs.sqlite", kFast);
    const auto queued = submitter.Queue(MakeRun(server.Address(), 10));
    ASSERT_TRUE(Within(2s, [&] { return submitter.StatusOf(queued.Value().clientRunId)->waitingFor == "a log in"; }));
    // A login counts just for runs whose server has the same address, so this one must not release
    // the run or send its replay elsewhere.
    submitter.SetLogin(content::OnlineLogin{"http://127.0.0.1:1", "player", "token", ""});  // another server
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(submitter.StatusOf(queued.Value().clientRunId)->waitingFor, "a log in");
    EXPECT_EQ(CountsOf(server.Address()).submissions, 0);
    // The matching login releases the waiting run without it being queued again.
    submitter.SetLogin(Register(server.Address(), "player"));
    ASSERT_TRUE(Within(5s, [&] { return submitter.StatusOf(queued.Value().clientRunId)->state == QueuedRunState::Verified; }));
}

TEST(OnlineApi, AccountsAndLoginsAnswerWithReasonsAPlayerCanRead) {
    testing_support::TempDir dir;
    StandInServer server(dir.Path(), 0);
    const std::string address = server.Address();
    EXPECT_TRUE(content::ReadCreateAccount(Call(content::CreateAccountRequest(address, "ada", "password one"))));
    auto again = content::ReadCreateAccount(Call(content::CreateAccountRequest(address, "ada", "password two")));
    ASSERT_FALSE(again);
    EXPECT_EQ(again.Error().message, "That name is taken.");
    // Also shows that the refused second account did not replace the first one's password.
    auto wrong = content::ReadLogIn(Call(content::LogInRequest(address, "ada", "password two")));
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.Error().message, "The name or the password is wrong.");
    auto login = content::ReadLogIn(Call(content::LogInRequest(address, "ada", "password one")));
    ASSERT_TRUE(login);
    EXPECT_FALSE(login.Value().token.empty());
    EXPECT_EQ(Call(content::LogOutRequest(address, login.Value().token)).status, 204);

    // Nothing listens on this port, so the failure comes from the connection and not from an
    // answer; it must still turn into a readable message.
    auto down = content::ReadLogIn(Call(content::LogInRequest("http://127.0.0.1:" + std::to_string(FreePort()), "ada", "x")));
    ASSERT_FALSE(down);
    EXPECT_NE(down.Error().message.find("cannot be reached"), std::string::npos) << down.Error().message;
}

}  // namespace

// The game's submission queue against the real score server: a run queued while the server is
// down goes once it is up, by the game's own client over real HTTP, and is stored once however
// often it is sent.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ServerTestSupport.h"
#include "content/OnlineApi.h"
#include "content/RunSubmitter.h"
#include "server/ApiServer.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using content::QueuedRunState;

// Binds to port 0 on loopback so that the system picks an unused port, reads the number back and
// closes the socket for the server to take it. The test needs a number known in advance because
// the queued run keeps the address while the server is stopped and started again.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    // The bind left the chosen port in the kernel only; this copies it into the address, in
    // network byte order, hence ntohs below.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// Sends one request and waits for it by polling, so the test can use the game's asynchronous
// client step by step.
content::Answer Call(platform::web::HttpRequest request) {
    auto sent = platform::web::WebRequest::Send(std::move(request));
    while (!sent->IsDone()) std::this_thread::sleep_for(2ms);
    return content::AnswerOf(*sent);
}

// Starts a server on a given port and database. It can be called twice with the same arguments,
// and the second server then finds the accounts, logins and runs of the first.
std::unique_ptr<server::ApiServer> StartApi(const server_test::TestDatabase& database, int port) {
    server::ApiSettings settings;
    settings.database = database.Conninfo();
    settings.port = port;
    settings.threads = 4;
    settings.databaseConnections = 4;
    settings.limits.accountsPerAddress = {0, 60};
    auto api = std::make_unique<server::ApiServer>(settings);
    EXPECT_EQ(api->Start(), port);
    return api;
}

// Polls the condition until it holds or the limit passes. The last check after the loop catches a
// condition that came true during the final sleep.
template <class Condition>
bool Within(std::chrono::milliseconds limit, Condition condition) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (condition()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

TEST(GameSubmission, ARunQueuedWhileTheServerIsDownIsSubmittedOnceItIsUpAndStoredOnce) {
    // Declared apart from the server so that it outlives the stop and restart below.
    server_test::TestDatabase database;
    testing_support::TempDir dir;
    const int port = FreePort();
    const std::string address = "http://127.0.0.1:" + std::to_string(port);

    // The player made an account and logged in from the game earlier.
    auto api = StartApi(database, port);
    ASSERT_TRUE(content::ReadCreateAccount(Call(content::CreateAccountRequest(address, "Mira_01", "a long secret"))));
    auto token = content::ReadLogIn(Call(content::LogInRequest(address, "Mira_01", "a long secret")));
    ASSERT_TRUE(token) << token.Error().message;
    // The login is stored in the database, so the token stays good for the server started later.
    api->Stop();
    api.reset();

    content::RunSubmitter submitter(dir.Path() / "prefs.sqlite", {20ms, 200ms, 50ms});
    submitter.SetLogin(content::OnlineLogin{address, "Mira_01", token.Value().token, token.Value().expiresAt});
    content::QueuedRun run;
    // Server and account are the same as in the login given to the submitter, which is what ties
    // the run to that token.
    run.server = address;
    run.account = "Mira_01";
    run.asset = "Kaldor_bramble";
    run.difficulty = 2;
    run.chartHash = std::string(64, 'c');
    run.settingsText = "scrollSpeed=chart";
    // Any bytes will do: no worker runs in this test, so the replay is stored but not played.
    run.replay = {9, 8, 7, 6, 5, 4};
    run.claimedScore = 720;
    auto queued = submitter.Queue(run);
    ASSERT_TRUE(queued);
    // The id is set when the run is queued. It finds the run's status here and marks the repeated
    // submission at the end.
    const std::string id = queued.Value().clientRunId;
    // This text shows that the submitter has found the server missing, so the wait below covers a
    // run that is already held up.
    ASSERT_TRUE(Within(3s, [&] { return submitter.StatusOf(id)->waitingFor == "the server"; }));
    // Longer than any of the three intervals given to the submitter, so the run has to stay queued
    // past them and not be given up.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(submitter.StatusOf(id)->state, QueuedRunState::Queued);

    // Nothing tells the submitter that the server is back; it has to find out by its own retries.
    api = StartApi(database, port);
    ASSERT_TRUE(Within(10s, [&] { return submitter.StatusOf(id)->state == QueuedRunState::Submitted; }))
        << submitter.StatusOf(id)->waitingFor;
    EXPECT_EQ(database.Query("SELECT count(*) FROM runs"), "1");
    EXPECT_EQ(database.Query("SELECT claimed_score FROM runs"), "720");

    // Sent again by the same id (an answer the game never got), it is the same run.
    auto again = content::ReadSubmit(Call(content::SubmitRunRequest(queued.Value(), token.Value().token)));
    ASSERT_TRUE(again) << again.Error().message;
    // Query returns text, and the run id in the answer is text too, so they compare directly. The
    // repeat must be answered with the id of the stored row, not with an error.
    EXPECT_EQ(again.Value().runId, database.Query("SELECT id FROM runs"));
    EXPECT_EQ(database.Query("SELECT count(*) FROM runs"), "1");
}

}  // namespace

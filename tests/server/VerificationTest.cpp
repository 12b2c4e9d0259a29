// Runs the game recorded from a script of presses, submitted over HTTP and decided by workers
// that re-play them with the game's own code against the demo content.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <pqxx/pqxx>

#include "ServerTestSupport.h"
#include "gameplay/Replay.h"
#include "loadtest/ScriptedRun.h"
#include "platform/Sha256.h"
#include "server/ChartStore.h"
#include "server/GameRunVerifier.h"
#include "server/Worker.h"
#include "support/TempDir.h"

namespace {

using server_test::Reply;
using server_test::RunBody;
using server_test::RunFields;
using server_test::TestServer;

// Names both the asset the script plays and its folder under charts/, where easy.json and
// normal.json are hashed.
constexpr const char* kSong = "Brindle_keshmir";

std::filesystem::path DemoContent() {
    const char* content = std::getenv("BEATDUEL_DEMO_CONTENT");
    return content ? content : "";
}

// A macro because GTEST_SKIP returns from the function it stands in: in a helper it would leave
// only the helper, and the test would go on without content.
#define REQUIRE_DEMO_CONTENT() \
    if (!std::filesystem::exists(DemoContent() / "content.json")) GTEST_SKIP() << "no demo content"

// A scripted run of the song's easy chart, recorded once per test process.
const server_load::ScriptedRun& Recorded() {
    // Declared before the run so that the folder exists while the recording is made. If the
    // recording throws, the run stays uninitialised and the next call tries again.
    static testing_support::TempDir work;
    static const server_load::ScriptedRun run = [] {
        server_load::ScriptedRunRequest request;
        request.game = BEATDUEL_GAME_BINARY;
        request.content = DemoContent();
        request.asset = kSong;
        request.workFolder = work.Path();
        auto recorded = server_load::RecordScriptedRun(request);
        if (!recorded) throw std::runtime_error(recorded.Error().Text());
        return recorded.Value();
    }();
    return run;
}

// Throws on bytes that do not decode, which fails the calling test. Bytes meant to be broken must
// therefore be broken after this call.
gameplay::Replay Decoded(const std::vector<std::uint8_t>& bytes) {
    auto decoded = gameplay::DecodeReplay(bytes);
    if (!decoded) throw std::runtime_error(decoded.Error().message);
    return decoded.Value();
}

// The recorded run's submission, as the game would send it.
RunFields Submission(const std::vector<std::uint8_t>& replay, long long claimedScore) {
    // The fields come from the replay itself, so submission and replay agree by construction, and
    // a test then changes just what it wants misstated. The claimed score is separate, and the
    // client's run id stays empty so that each body gets a fresh one.
    const gameplay::Replay decoded = Decoded(replay);
    RunFields run;
    run.chartHash = decoded.chartHash;
    run.asset = decoded.asset;
    run.difficulty = decoded.difficulty;
    run.settings = decoded.settingsText;
    run.replay = replay;
    run.claimedScore = claimedScore;
    return run;
}

// A test server holding the demo content's charts, and a worker re-playing with the game.
struct VerifyingServer {
    VerifyingServer() {
        // Runs after all the members are built, so the server and its database are there to take
        // the charts. EXPECT rather than ASSERT, as a constructor cannot hold the return that
        // ASSERT makes.
        pqxx::connection connection(server.Database().Conninfo());
        const server::ChartLoadReport report = server::LoadContentCharts(connection, DemoContent());
        EXPECT_GT(report.added, 0);
    }
    server::WorkerSettings Settings() {
        server::WorkerSettings settings;
        settings.database = server.Database().Conninfo();
        settings.name = "in-process";
        return settings;
    }
    // Submits and has the worker decide; the run's status.
    Reply SubmitAndDecide(const RunFields& run, const std::string& token) {
        const Reply submitted = server.Post("/api/v1/runs", RunBody(run), token);
        EXPECT_EQ(submitted.status, 202) << submitted.body;
        // Decides in this thread, so the request after it already sees the verdict. With a fresh
        // database the run just posted is the only one waiting.
        worker.VerifyOne();
        return server.Get("/api/v1/runs/" + std::to_string(submitted.json["runId"].GetInt64()), token);
    }

    // The order of these members matters: the worker's settings read the server's database and the
    // worker uses the verifier, so both must be built before it and destroyed after it.
    TestServer server;
    server::GameRunVerifier verifier{DemoContent(), std::nullopt};
    server::Worker worker{Settings(), verifier};
};

// The honest path from end to end: the claim equals what the re-play scores, so the run is
// verified without a reason and its player stands alone, ranked first, on the chart's board.
TEST(ServerVerification, AScriptedRunIsVerifiedAndGoesOnTheBoard) {
    REQUIRE_DEMO_CONTENT();
    VerifyingServer stack;
    const std::string token = stack.server.Player("Scripted");
    const auto& recorded = Recorded();
    // A chart is known by the SHA-256 of its file, so the recording must carry the hash of the
    // very easy.json in the content.
    EXPECT_EQ(recorded.chartHash, platform::Sha256FileHex(DemoContent() / "charts" / kSong / "easy.json"));

    const Reply status = stack.SubmitAndDecide(Submission(recorded.replay, recorded.score), token);
    ASSERT_EQ(status.status, 200) << status.body;
    EXPECT_STREQ(status.json["status"].GetString(), "verified") << status.body;
    EXPECT_EQ(status.json["score"].GetInt64(), recorded.score);
    EXPECT_TRUE(status.json["reason"].IsNull());

    const Reply board = stack.server.Get("/api/v1/boards/" + recorded.chartHash + "/0?around=Scripted");
    ASSERT_EQ(board.json["entries"].Size(), 1u) << board.body;
    EXPECT_STREQ(board.json["entries"][0]["name"].GetString(), "Scripted");
    EXPECT_EQ(board.json["entries"][0]["score"].GetInt64(), recorded.score);
    EXPECT_TRUE(board.json["entries"][0]["accuracy"].IsNumber());
    EXPECT_EQ(board.json["player"]["rank"].GetInt64(), 1);
}

// Each way a submission can misstate its run is rejected with its reason and never reaches the
// board. Each case has a database of its own: one replay counts once, whatever came with it.
TEST(ServerVerification, MisstatedRunsAreRejectedWithTheReason) {
    REQUIRE_DEMO_CONTENT();
    const auto& recorded = Recorded();
    // The submission is a function, not a value, so that it is built inside the loop, where the
    // trace names the case if a check within it fails. The reason is only a part of the expected
    // text.
    struct Case {
        const char* what;
        std::function<RunFields()> submission;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a claim one point higher", [&] { return Submission(recorded.replay, recorded.score + 1); }, "claimed score"},
        {"the replay of another chart",
         [&] {
             // The hash and difficulty name a real chart of the same song, so the run is refused
             // for disagreeing with its replay and not for an unknown chart.
             RunFields run = Submission(recorded.replay, recorded.score);
             run.chartHash = platform::Sha256FileHex(DemoContent() / "charts" / kSong / "normal.json");
             run.difficulty = 1;
             return run;
         },
         "another chart"},
        {"a setting changed in the submission",
         [&] {
             // Only the submitted text changes; the replay keeps false. The check on the search
             // makes the case fail if the setting is no longer written this way, where it would
             // otherwise submit an honest run.
             RunFields run = Submission(recorded.replay, recorded.score);
             const std::string from = "enableDownscroll=false";
             const auto at = run.settings.find(from);
             EXPECT_NE(at, std::string::npos) << run.settings;
             if (at != std::string::npos) run.settings.replace(at, from.size(), "enableDownscroll=true");
             return run;
         },
         "settings differ"},
        // Ghost tapping forgives the script's stray presses: the re-play scores more than was played.
        {"a setting changed in the replay and the submission alike",
         [&] {
             // The replay is edited and encoded again before Submission reads it, so both sides
             // say true and comparing the settings finds nothing. Only the score of the re-play
             // gives it away.
             gameplay::Replay replay = Decoded(recorded.replay);
             const std::string from = "enableGhostTapping=false";
             const auto at = replay.settingsText.find(from);
             EXPECT_NE(at, std::string::npos) << replay.settingsText;
             if (at != std::string::npos) replay.settingsText.replace(at, from.size(), "enableGhostTapping=true");
             return Submission(gameplay::EncodeReplay(replay), recorded.score);
         },
         "claimed score"},
        {"a replay whose own record was raised with the claim",
         [&] {
             // Claim and record agree here, both 100 above the truth, so the rejection has to come
             // from the re-play's own score and not from comparing the two.
             gameplay::Replay replay = Decoded(recorded.replay);
             replay.result.score += 100;
             return Submission(gameplay::EncodeReplay(replay), recorded.score + 100);
         },
         "claimed score"},
        {"a replay whose grades were changed",
         [&] {
             // Moves one hit from the second grade to the first: the total of the grades and the
             // score stay as they were, so only a comparison of the grades themselves can notice.
             gameplay::Replay replay = Decoded(recorded.replay);
             replay.result.grades[0] += 1;
             replay.result.grades[1] -= 1;
             return Submission(gameplay::EncodeReplay(replay), recorded.score);
         },
         "own record differs"},
        {"a truncated replay",
         [&] {
             // Cut after Submission has decoded the whole replay, as half of one would throw
             // there. The other fields stay correct, leaving the bytes as the only fault.
             RunFields run = Submission(recorded.replay, recorded.score);
             run.replay.resize(run.replay.size() / 2);
             return run;
         },
         "cannot be read"},
        {"a chart the server does not hold",
         [&] {
             // As long as a real hash, but of no chart in the content.
             RunFields run = Submission(recorded.replay, recorded.score);
             run.chartHash = std::string(64, 'e');
             return run;
         },
         "holds no chart"},
        {"the bot's run",
         [&] { return Submission(recorded.botReplay, Decoded(recorded.botReplay).result.score); }, "bot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VerifyingServer stack;
        const std::string token = stack.server.Player("Misstater");
        const RunFields run = c.submission();
        // SubmitAndDecide expects 202 for these too: the API takes even a truncated replay or an
        // unknown chart, and the refusal is the worker's verdict.
        const Reply status = stack.SubmitAndDecide(run, token);
        EXPECT_STREQ(status.json["status"].GetString(), "rejected") << status.body;
        // A reason that is null or absent as text becomes "", in which nothing is found, so the
        // case fails with the body printed instead of asking rapidjson for a string it does not
        // have.
        EXPECT_NE(std::string(status.json["reason"].IsString() ? status.json["reason"].GetString() : "").find(c.reason),
                  std::string::npos)
            << status.body;
        EXPECT_EQ(stack.server.Database().Query("SELECT count(*) FROM board_bests"), "0");
    }
}

// One replay is posted again and again: with the same id, with a new id, by another player and
// after the verdict. Through all of it there is one row in runs, one verdict to reach and one
// entry on the board.
TEST(ServerVerification, TheSameRunSubmittedTwiceCountsOnce) {
    REQUIRE_DEMO_CONTENT();
    VerifyingServer stack;
    const std::string token = stack.server.Player("Twice");
    const std::string other = stack.server.Player("Copier");
    RunFields run = Submission(Recorded().replay, Recorded().score);
    // Fixed here because an empty id would be replaced by a fresh one in each body, and the second
    // post would no longer repeat the first.
    run.clientRunId = server_test::NewUuid();
    const Reply first = stack.server.Post("/api/v1/runs", RunBody(run), token);
    const Reply again = stack.server.Post("/api/v1/runs", RunBody(run), token);
    ASSERT_EQ(first.status, 202) << first.body;
    EXPECT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.json["runId"].GetInt64(), first.json["runId"].GetInt64());
    // The game lost its id for the run and sent it as new: still the same run.
    run.clientRunId = server_test::NewUuid();
    EXPECT_EQ(stack.server.Post("/api/v1/runs", RunBody(run), token).json["runId"].GetInt64(), first.json["runId"].GetInt64());
    // Another player sending the same replay as theirs is refused.
    EXPECT_EQ(stack.server.Post("/api/v1/runs", RunBody(run), other).status, 409);

    // The first call takes the single pending run; the second finds none, which shows that the
    // repeated posts queued nothing more.
    EXPECT_TRUE(stack.worker.VerifyOne());
    EXPECT_FALSE(stack.worker.VerifyOne()) << "one run to decide";
    // Sending it once more after the decision gives back the stored run with its verdict and does
    // not open a new one.
    const Reply decided = stack.server.Post("/api/v1/runs", RunBody(run), token);
    EXPECT_STREQ(decided.json["status"].GetString(), "verified") << decided.body;
    EXPECT_EQ(stack.server.Database().Query("SELECT count(*) FROM runs"), "1");
    EXPECT_EQ(stack.server.Get("/api/v1/boards/" + run.chartHash + "/0").json["entries"].Size(), 1u);
}

// Worker processes of the real binary, on the test's database.
class WorkerProcess {
public:
    // Returns as soon as the child is forked. A binary that cannot be started shows only later, as
    // exit status 127 from Wait.
    WorkerProcess(const std::string& database, const std::string& name, int leaseSeconds, bool once) {
        pid_ = fork();
        if (pid_ == 0) {
            // Named locals, because argv holds bare pointers into these strings and they must last
            // until execv has replaced the process.
            const std::string lease = std::to_string(leaseSeconds);
            const std::string content = DemoContent().string();
            std::vector<const char*> argv{BEATDUEL_SERVER_BINARY, "worker", "--content", content.c_str(),
                                          "--database", database.c_str(), "--name", name.c_str(),
                                          "--lease-seconds", lease.c_str()};
            if (once) argv.push_back("--once");
            argv.push_back(nullptr);
            std::freopen("/dev/null", "w", stdout);
            execv(argv[0], const_cast<char* const*>(argv.data()));
            // Reached only when execv fails. _exit skips the exit handlers, static destructors and
            // stdio buffers copied from the test process, which are the parent's to run and flush.
            _exit(127);
        }
    }
    ~WorkerProcess() {
        // The guard matters: pid_ is -1 once the process has been reaped, and kill(-1) would
        // signal every process this user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Waits for the process to end by itself (bounded); its exit status, -1 when it did not.
    int Wait(std::chrono::seconds limit) {
        // Polls without blocking so that the limit holds. When time runs out pid_ is kept, and the
        // destructor then kills and reaps the process. A process ended by a signal also gives -1.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // Reaped, so the system may give the number to another process; forgetting it
                // keeps the destructor from killing a stranger.
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    // SIGKILL cannot be caught, so the worker has no chance to finish or give back its claim, and
    // waitpid returns only once it is gone. Call it at most once, and not after Wait has returned
    // an exit status.
    void Kill() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// `count` runs that play as the recorded one, each of other bytes (heard at other volumes).
std::vector<std::int64_t> SubmitVariants(VerifyingServer& stack, const std::string& token, int count) {
    std::vector<std::int64_t> ids;
    for (int i = 1; i <= count; ++i) {
        // The bytes have to differ, since the server answers a replay it already has from this
        // player with the existing run and not with 202.
        RunFields run = Submission(server_load::VolumeVariant(Recorded().replay, i), Recorded().score);
        const Reply reply = stack.server.Post("/api/v1/runs", RunBody(run), token);
        EXPECT_EQ(reply.status, 202) << reply.body;
        ids.push_back(reply.json["runId"].GetInt64());
    }
    return ids;
}

// Two real processes drain one queue side by side. The database is then asked whether each run was
// claimed once and got one verdict.
TEST(ServerVerification, TwoWorkersNeverVerifyTheSameRun) {
    REQUIRE_DEMO_CONTENT();
    VerifyingServer stack;
    const std::string token = stack.server.Player("Busy");
    constexpr int kRuns = 16;
    SubmitVariants(stack, token, kRuns);
    const std::string database = stack.server.Database().Conninfo();
    // The 60 s lease leaves ample time for a re-play; a claim that lapsed midway could be taken
    // again, and attempts would reach 2.
    WorkerProcess first(database, "first", 60, true);
    WorkerProcess second(database, "second", 60, true);
    EXPECT_EQ(first.Wait(std::chrono::seconds(240)), 0);
    EXPECT_EQ(second.Wait(std::chrono::seconds(240)), 0);
    auto& db = stack.server.Database();
    EXPECT_EQ(db.Query("SELECT count(*) FROM runs WHERE status = 'pending'"), "0");
    EXPECT_EQ(db.Query("SELECT count(*) FROM runs WHERE attempts <> 1"), "0") << "every run claimed once";
    EXPECT_EQ(db.Query("SELECT count(*) FROM run_verdicts"), std::to_string(kRuns));
    // Together with the plain count this rules out a double hiding a gap: one run decided twice
    // and another not at all would still be 16 verdicts, but only 15 distinct runs.
    EXPECT_EQ(db.Query("SELECT count(DISTINCT run_id) FROM run_verdicts"), std::to_string(kRuns));
    EXPECT_EQ(db.Query("SELECT count(*) FROM runs WHERE status = 'verified'"), std::to_string(kRuns))
        << db.Query("SELECT string_agg(reason, '; ') FROM runs WHERE status = 'rejected'");
}

// Kills a worker between its claim and its verdict, then lets a second worker clear the queue. The
// abandoned run must end up verified by the second, on its second attempt.
TEST(ServerVerification, AKilledWorkersRunIsClaimedAgain) {
    REQUIRE_DEMO_CONTENT();
    VerifyingServer stack;
    const std::string token = stack.server.Player("Orphan");
    SubmitVariants(stack, token, 12);
    auto& db = stack.server.Database();
    const std::string database = stack.server.Database().Conninfo();
    // Killed while it holds a claim it has not decided: wait for a claim out, then kill at once.
    std::string abandoned;
    // Bounded: a worker that decided every run before it was caught leaves nothing to wait for.
    for (int tries = 0; tries < 20 && abandoned.empty(); ++tries) {
        if (db.Query("SELECT count(*) FROM runs WHERE status = 'pending'") == "0") break;
        // The 2 s lease lets the claim lapse soon after the kill, so that the next worker can take
        // the run.
        WorkerProcess doomed(database, "doomed", 2, false);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < until &&
               db.Query("SELECT count(*) FROM runs WHERE status = 'pending' AND claimed_until > now()") == "0")
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        doomed.Kill();
        // Asked again after the kill, because the worker may have decided the run between the poll
        // and the signal. An empty answer means just that, and the loop tries with a new worker.
        abandoned = db.Query("SELECT id FROM runs WHERE status = 'pending' AND claim_id IS NOT NULL");
    }
    ASSERT_FALSE(abandoned.empty()) << "the worker was never caught holding a claim";

    WorkerProcess heir(database, "heir", 60, true);
    EXPECT_EQ(heir.Wait(std::chrono::seconds(240)), 0);
    EXPECT_EQ(db.Query("SELECT count(*) FROM runs WHERE status = 'pending'"), "0");
    // One attempt by the killed worker and one by the heir; the verdict carries the heir's name,
    // so the first claim recorded nothing.
    EXPECT_EQ(db.Query("SELECT attempts FROM runs WHERE id = " + abandoned), "2");
    EXPECT_EQ(db.Query("SELECT worker FROM run_verdicts WHERE run_id = " + abandoned), "heir");
    EXPECT_EQ(db.Query("SELECT status FROM runs WHERE id = " + abandoned), "verified");
    // Covers the other runs as well, including those the killed worker decided before it was
    // caught: as many verdicts as runs.
    EXPECT_EQ(db.Query("SELECT count(*) FROM run_verdicts"), db.Query("SELECT count(*) FROM runs"));
}

}  // namespace

// beatduel-server-loadtest: the score service on this machine under load. It starts a throwaway
// PostgreSQL cluster, one API instance and N verification workers (the real binaries), then for a
// fixed time submits recorded runs as fast as its submitters can while readers fetch a board,
// and reports the submissions per second the API took, the board read's p50 and p99 latency
// under that load, and the verified runs per second per worker core. All traffic is on
// 127.0.0.1; every loop is bounded in time.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <pqxx/pqxx>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "gameplay/Replay.h"
#include "loadtest/ScriptedRun.h"
#include "server/Sodium.h"

namespace {

using Clock = std::chrono::steady_clock;

// The defaults describe a run of 20 s of load and up to 20 s of drain; main replaces them from the
// command line. Counts and times are clamped there, while the song, difficulty, paths and port are
// taken as typed.
struct Options {
    std::filesystem::path content = BEATDUEL_DEFAULT_CONTENT;
    std::filesystem::path game = BEATDUEL_GAME_BINARY;
    std::string asset = "Brindle_keshmir";
    int difficulty = 0;
    int seconds = 20;
    int drainSeconds = 20;  // how long the workers go on after the load, unless the queue empties first
    int workers = 4;
    int submitters = 8;
    int readers = 2;
    int accounts = 32;
    int workerFps = 60;
    // Taking the port from the process id lets two load tests run side by side with little chance
    // of a clash: pid 12345 gives 18400 + 345 = 18745, and the result stays within 18400 to 19399.
    int port = 18400 + getpid() % 1000;
};

const char* kUsage =
    "Usage: beatduel-server-loadtest [--seconds N] [--drain-seconds N] [--workers N] [--submitters N] [--readers N]\n"
    "                                [--accounts N] [--worker-fps N] [--song ASSET] [--difficulty N] [--content DIR]\n"
    "                                [--game BEATDUEL_BINARY] [--port N]\n";

// Processes that Spawn started and StopChildren has not yet reaped. Only the main thread touches
// the list, so it needs no lock.
std::vector<pid_t> children;

// Returns as soon as the child is forked, so the caller learns nothing of whether the program
// started. A wrong path shows up later, for the API as a probe that never gets an answer.
pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& log) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Both output streams go to the one log, which "w" empties first. If it cannot be opened
        // the child keeps the terminal streams of this process.
        std::FILE* out = std::fopen(log.c_str(), "w");
        if (out) {
            dup2(fileno(out), 1);
            dup2(fileno(out), 2);
        }
        // execv wants a null-terminated array of char pointers. These point into the child's own
        // copy of args, which lives until the program is replaced.
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which exit would run and flush a second time.
        _exit(127);
    }
    children.push_back(pid);
    return pid;
}

// All are signalled before any is waited for, so they shut down side by side and not one after
// another. Clearing the list keeps a second call from signalling process ids the system may have
// given to others.
void StopChildren() {
    for (pid_t pid : children) kill(pid, SIGTERM);
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    children.clear();
}

// User and system CPU seconds a process has used.
double CpuSeconds(pid_t pid) {
    // For a process that is gone the file does not open, the text stays empty and the result is 0.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself hold spaces or a ")", so fields are
    // counted from the last ")".
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    // Skipping ") " leaves field 3 as the first one read; 14 is user time and 15 system time, both
    // in clock ticks. At 100 ticks per second, 250 and 50 ticks come to 3.0 s.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Sorts its own copy, so the caller's samples keep their order. The rank is rounded to the nearest
// sample with no interpolation: of 101 values p 0.99 takes index 99, and of 10 values p 0.5 takes
// index 5. No samples give 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// The callback has to write one complete JSON value. The text is copied out on return because the
// buffer ends with this call.
std::string Json(const std::function<void(rapidjson::Writer<rapidjson::StringBuffer>&)>& write) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    write(writer);
    return buffer.GetString();
}

// A distinct, well-formed UUID for each n below 2^48: 255 becomes
// 00000000-0000-4000-8000-0000000000ff. The API refuses a clientRunId that is not a UUID, so a
// bare number would not do.
std::string Uuid(std::uint64_t n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012llx", static_cast<unsigned long long>(n));
    return text;
}

// Meant for `return Fail(...)` in main: it ends whatever was spawned so far and gives the exit
// code. The work folder stays, so a log named in the message can still be read.
int Fail(const std::string& message) {
    std::cerr << "beatduel-server-loadtest: " << message << "\n";
    StopChildren();
    return 1;
}

}  // namespace

// The steps build on each other: the charts go into the database before the API and workers start,
// and the accounts can be made only once the API answers. The game's recording is finished before
// any timing starts, so it takes no CPU from the measured load.
int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. Nothing has been started yet, so leaving through exit is fine here.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << arg << " needs a value\n" << kUsage;
                std::exit(2);
            }
            return argv[++i];
        };
        // Out-of-range numbers are pulled to the nearest bound: --seconds 5000 runs for 600.
        // Readers may be 0 for a load of submissions alone, but at least one account is kept
        // because the submitters take n modulo the number of tokens.
        if (arg == "--seconds") options.seconds = std::clamp(std::stoi(value()), 1, 600);
        else if (arg == "--drain-seconds") options.drainSeconds = std::clamp(std::stoi(value()), 0, 600);
        else if (arg == "--workers") options.workers = std::clamp(std::stoi(value()), 1, 64);
        else if (arg == "--submitters") options.submitters = std::clamp(std::stoi(value()), 1, 256);
        else if (arg == "--readers") options.readers = std::clamp(std::stoi(value()), 0, 64);
        else if (arg == "--accounts") options.accounts = std::clamp(std::stoi(value()), 1, 1000);
        else if (arg == "--song") options.asset = value();
        else if (arg == "--worker-fps") options.workerFps = std::clamp(std::stoi(value()), 1, 1000);
        else if (arg == "--difficulty") options.difficulty = std::stoi(value());
        else if (arg == "--content") options.content = value();
        else if (arg == "--game") options.game = value();
        else if (arg == "--port") options.port = std::stoi(value());
        else {
            std::cerr << kUsage;
            return arg == "--help" ? 0 : 2;
        }
    }
    const std::filesystem::path work = "/tmp/beatduel-load-" + std::to_string(getpid());
    std::filesystem::create_directories(work);
    const std::string cluster = (work / "pg").string();
    const std::string script = BEATDUEL_PG_SCRIPT;
    if (std::system((script + " start " + cluster).c_str()) != 0) return Fail("could not start PostgreSQL");
    // libpq reads a host that begins with a slash as the folder of a Unix socket, so this connects
    // through the cluster's own folder.
    const std::string database = "host=" + cluster + " user=beatduel dbname=postgres";
    const std::string serverBinary = BEATDUEL_SERVER_BINARY;

    std::cout << "recording a scripted run of " << options.asset << " with the game..." << std::endl;
    server_load::ScriptedRunRequest request;
    request.game = options.game;
    request.content = options.content;
    request.asset = options.asset;
    request.difficulty = options.difficulty;
    request.workFolder = work / "recording";
    auto recorded = server_load::RecordScriptedRun(request);
    if (!recorded) return Fail(recorded.Error().Text());
    // Decoded here both for the fields every submission repeats and as a check: VolumeVariant
    // would turn bytes that do not decode into a blank replay without an error.
    auto decoded = gameplay::DecodeReplay(recorded.Value().replay);
    if (!decoded) return Fail("the recorded replay does not decode: " + decoded.Error().message);

    const std::string charts =
        serverBinary + " charts --content \"" + options.content.string() + "\" --database \"" + database + "\" > /dev/null";
    if (std::system(charts.c_str()) != 0) return Fail("could not load the charts");
    // The whole load comes from one address and a handful of accounts, so the limits are set here
    // and not left at the server's defaults.
    Spawn({serverBinary, "serve", "--listen", "127.0.0.1:" + std::to_string(options.port), "--database", database,
           "--threads", "32", "--database-connections", "32", "--limit", "runs=0/60", "--limit", "runs-per-address=0/60",
           "--limit", "reads=0/60", "--limit", "accounts=0/60", "--limit", "logins=0/60"},
          work / "api.log");
    // Up to 100 tries 100 ms apart, about ten seconds when connections are refused at once. The
    // health route runs a query, so a 200 also shows that the API reaches the database.
    httplib::Client probe("127.0.0.1", options.port);
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {
        auto reply = probe.Get("/healthz");
        up = reply && reply->status == 200;
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!up) return Fail("the API did not come up (see " + (work / "api.log").string() + ")");

    // Each worker has its own data folder, name and log. The process ids are kept so their CPU use
    // can be read before and after the load.
    std::vector<pid_t> workers;
    for (int w = 0; w < options.workers; ++w) {
        workers.push_back(Spawn({serverBinary, "worker", "--content", options.content.string(), "--data",
                                 (work / ("worker-data-" + std::to_string(w))).string(), "--database", database, "--name",
                                 "load-" + std::to_string(w), "--fps", std::to_string(options.workerFps)},
                                work / ("worker-" + std::to_string(w) + ".log")));
    }

    std::vector<std::string> tokens;
    for (int a = 0; a < options.accounts; ++a) {
        const std::string credentials = Json([&](auto& w) {
            w.StartObject();
            w.Key("name");
            w.String(("load_" + std::to_string(a)).c_str());
            w.Key("password");
            w.String("load test password");
            w.EndObject();
        });
        // The answer is not looked at, since the login that follows fails if the account does not
        // exist.
        probe.Post("/api/v1/accounts", credentials, "application/json");
        auto session = probe.Post("/api/v1/sessions", credentials, "application/json");
        if (!session || session->status != 200) return Fail("could not log in a load-test account");
        rapidjson::Document document;
        document.Parse(session->body.c_str());
        tokens.push_back(document["token"].GetString());
    }

    // Distinct replays of the same run (heard at other volumes), so no two submissions are the
    // same bytes and every one is re-played in full.
    const gameplay::Replay& base = decoded.Value();
    // Builds the request body of run n. It only reads what it captures, so the submitter threads
    // call it at the same time without a lock. The settings are made from the same variant as the
    // replay, so the field agrees with the text inside the bytes.
    auto submission = [&](std::uint64_t n) {
        const int variant = static_cast<int>(n % 1000000);
        const std::vector<std::uint8_t> bytes = server_load::VolumeVariant(recorded.Value().replay, variant);
        const std::string settings = server_load::VolumeVariantSettings(recorded.Value().replay, variant);
        return Json([&](auto& w) {
            w.StartObject();
            w.Key("clientRunId");
            w.String(Uuid(n).c_str());
            w.Key("chartHash");
            w.String(base.chartHash.c_str());
            w.Key("asset");
            w.String(base.asset.c_str());
            w.Key("difficulty");
            w.Int(base.difficulty);
            w.Key("rate");
            w.Double(1.0);
            w.Key("settings");
            w.String(settings.c_str());
            w.Key("replay");
            w.String(server::ToBase64(bytes).c_str());
            w.Key("claimedScore");
            w.Int64(recorded.Value().score);
            w.EndObject();
        });
    };
    // Shared by all submitters: the atomic increment hands each request its own n, and with it its
    // own run id and volumes.
    std::atomic<std::uint64_t> next{0};

    std::cout << "loading for " << options.seconds << " s: " << options.submitters << " submitters, " << options.readers
              << " board readers, " << options.workers << " workers" << std::endl;
    // Looked at between requests only, so a request under way when the load ends is still finished
    // and counted.
    std::atomic<bool> stop{false};
    std::atomic<long> accepted{0}, refused{0};
    std::mutex latencyMutex;
    std::vector<double> readMs, submitMs;
    const auto started = Clock::now();
    // Start-up work the workers have already done is in these readings, and is subtracted at the
    // end.
    std::vector<double> workerCpuStart;
    for (pid_t pid : workers) workerCpuStart.push_back(CpuSeconds(pid));
    std::vector<std::thread> threads;
    for (int s = 0; s < options.submitters; ++s) {
        threads.emplace_back([&, s] {
            httplib::Client client("127.0.0.1", options.port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            // Latencies gather in a vector of the thread's own and are merged once after the loop,
            // so the lock never slows the load.
            std::vector<double> mine;
            while (!stop.load()) {
                const std::uint64_t n = next++;
                // From here the volumes would repeat those of n = 0 onward and two runs would be
                // the same bytes, so the thread stops early.
                if (n >= 1000000) break;  // the distinct variants
                // Built before the clock starts, so encoding the replay is not part of the
                // latency. It does take time from the submitter's loop and so bounds the rate one
                // thread can offer.
                const std::string body = submission(n);
                // Accounts take turns: with 32 of them, run 33 is sent as load_1.
                httplib::Headers headers{{"Authorization", "Bearer " + tokens[n % tokens.size()]}};
                const auto t0 = Clock::now();
                auto reply = client.Post("/api/v1/runs", headers, body, "application/json");
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                // 202 means a newly stored run. Anything else counts as refused, including no
                // reply at all and the 200 the API gives for a run it already has.
                if (reply && reply->status == 202) ++accepted;
                else ++refused;
            }
            std::lock_guard lock(latencyMutex);
            submitMs.insert(submitMs.end(), mine.begin(), mine.end());
            (void)s;
        });
    }
    // Asking for the places around load_0 makes the server look up a player as well as the top
    // ten. That account exists because at least one is always made.
    const std::string boardPath = "/api/v1/boards/" + decoded.Value().chartHash + "/" + std::to_string(options.difficulty) +
                                  "?top=10&around=load_0";
    for (int r = 0; r < options.readers; ++r) {
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", options.port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            std::vector<double> mine;
            while (!stop.load()) {
                const auto t0 = Clock::now();
                auto reply = client.Get(boardPath);
                // Failed reads are left out of the samples, so the printed number of reads is that
                // of the successful ones.
                if (reply && reply->status == 200)
                    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            std::lock_guard lock(latencyMutex);
            readMs.insert(readMs.end(), mine.begin(), mine.end());
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
    stop = true;
    for (auto& thread : threads) thread.join();
    // Taken after the joins, so the time covers the last requests just as the accepted count does.
    const double loadSeconds = std::chrono::duration<double>(Clock::now() - started).count();

    pqxx::connection db(database);
    auto counts = [&db] {
        // The transaction object ends with each call, which frees the connection for the next one.
        // One statement yields all three counts, so they describe the same moment and a run cannot
        // be counted twice.
        pqxx::nontransaction work(db);
        const pqxx::row row = work.exec1(
            "SELECT count(*) FILTER (WHERE status = 'verified'), count(*) FILTER (WHERE status = 'rejected'),"
            " count(*) FILTER (WHERE status = 'pending') FROM runs");
        return std::array<long, 3>{row[0].as<long>(), row[1].as<long>(), row[2].as<long>()};
    };
    const auto atEnd = counts();
    std::cout << "the workers go on for up to " << options.drainSeconds << " s with " << atEnd[2] << " runs pending..."
              << std::endl;
    const auto drainStart = Clock::now();
    auto now = atEnd;
    // Polls four times a second until nothing is pending or the time is up. With --drain-seconds 0
    // the body never runs and the counts at the end of the load stand.
    while (now[2] > 0 && Clock::now() - drainStart < std::chrono::seconds(options.drainSeconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        now = counts();
    }
    const double totalSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    double workerCpu = 0;
    // Has to come before StopChildren: once a worker is reaped its /proc entry is gone and
    // CpuSeconds would return 0.
    for (std::size_t w = 0; w < workers.size(); ++w) workerCpu += CpuSeconds(workers[w]) - workerCpuStart[w];
    // Both verdicts count, since a rejected run also went through a worker. The cluster was new,
    // so every row is from this test.
    const long decided = now[0] + now[1];

    std::printf("\nscore server load test (%d workers, %d submitters, %d readers, %d accounts, %s difficulty %d, %u cores)\n",
                options.workers, options.submitters, options.readers, options.accounts, options.asset.c_str(),
                options.difficulty, std::thread::hardware_concurrency());
    std::printf("  submissions accepted: %ld in %.1f s = %.0f per second (%ld refused)\n", accepted.load(), loadSeconds,
                static_cast<double>(accepted.load()) / loadSeconds, refused.load());
    std::printf("  submission latency: p50 %.2f ms, p99 %.2f ms\n", Percentile(submitMs, 0.5), Percentile(submitMs, 0.99));
    std::printf("  board read under load: %zu reads, p50 %.2f ms, p99 %.2f ms\n", readMs.size(), Percentile(readMs, 0.5),
                Percentile(readMs, 0.99));
    std::printf("  verified while loading: %ld, pending at the end of the load: %ld\n", atEnd[0] + atEnd[1], atEnd[2]);
    std::printf("  decided: %ld (%ld verified, %ld rejected, %ld still pending) in %.1f s = %.1f runs per second\n",
                decided, now[0], now[1], now[2], totalSeconds, static_cast<double>(decided) / totalSeconds);
    // 120 decided runs for 60 CPU seconds print as 2.0. The test for zero covers workers that used
    // less than one clock tick.
    std::printf("  verification cost: %.1f worker CPU seconds = %.1f verified runs per second per worker core\n", workerCpu,
                workerCpu > 0 ? static_cast<double>(decided) / workerCpu : 0.0);
    // Clients of the database go first, then the cluster, and only then the folder that holds its
    // data.
    StopChildren();
    (void)std::system((script + " stop " + cluster).c_str());
    std::filesystem::remove_all(work);
    return 0;
}

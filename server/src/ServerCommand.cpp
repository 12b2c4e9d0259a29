/*
 * Turns the process's arguments into one of four commands and its exit code. RunServerCommand
 * picks the command by the first argument; the command reads the rest through Flags, then runs
 * until its work is done (migrate, charts) or until SIGINT or SIGTERM (serve, worker; worker
 * --once can also end by itself). A bad command line travels up as UsageError and other failures
 * as std::exception, and RunServerCommand turns both into a message and an exit code.
 */
#include "server/ServerCommand.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <iostream>
#include <optional>

#include <pqxx/connection>

#include "platform/Log.h"
#include "server/ApiServer.h"
#include "server/ChartStore.h"
#include "server/GameRunVerifier.h"
#include "server/Migrations.h"
#include "server/Worker.h"

namespace server {
namespace {

constexpr const char* kUsage =
    "Usage: beatduel-server serve [--listen HOST:PORT] [--database CONNINFO] [--threads N]\n"
    "                             [--database-connections N] [--session-hours N] [--trust-proxy]\n"
    "                             [--tls-cert FILE --tls-key FILE] [--limit NAME=HITS/SECONDS]...\n"
    "       beatduel-server worker --content DIR [--data DIR] [--database CONNINFO] [--name NAME]\n"
    "                              [--lease-seconds N] [--max-attempts N] [--fps N] [--once]\n"
    "       beatduel-server migrate [--database CONNINFO]\n"
    "       beatduel-server charts --content DIR [--database CONNINFO]\n"
    "The database is a libpq connection string; without --database, BEATDUEL_SERVER_DATABASE,\n"
    "else libpq's PGHOST, PGPORT, PGUSER, PGDATABASE and PGPASSWORD.\n"
    "Limits: accounts, logins, login-names, runs, runs-per-address, reads (0 hits: none).\n";

// A type of its own so that RunServerCommand can answer a bad command line with the usage text and
// exit code 2. It is still a std::exception, so a parser must throw it outside a try block that
// catches those, as Int and ParseLimit do.
class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The flags of a command, read one at a time.
class Flags {
public:
    // Holds a reference, so the argument vector must outlive this object. The cursor starts before
    // the first argument: Next has to return true before Name, Value or Int is called.
    explicit Flags(const std::vector<std::string>& args) : args_(args) {}
    bool Next() { return ++i_ < static_cast<std::ptrdiff_t>(args_.size()); }
    const std::string& Name() const { return args_[Index()]; }
    // Steps onto the argument after the flag, so the following Next moves on to the next flag.
    // Whatever stands there is the value, even text that starts with dashes.
    std::string Value() {
        if (Index() + 1 >= args_.size()) throw UsageError(args_[Index()] + " needs a value");
        ++i_;
        return args_[Index()];
    }
    // The flag's name is copied first because Value moves the cursor off it. stol stops at the
    // first character that is no digit, so "12x" gives 12 with used at 2 of 3 and is refused; text
    // without a number, or with one too large for long, throws and ends in the same error.
    int Int(int min, int max) {
        const std::string flag = args_[Index()];
        const std::string text = Value();
        try {
            std::size_t used = 0;
            const long value = std::stol(text, &used);
            if (used == text.size() && value >= min && value <= max) return static_cast<int>(value);
        } catch (const std::exception&) {
        }
        throw UsageError(flag + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    }

private:
    std::size_t Index() const { return static_cast<std::size_t>(i_); }
    const std::vector<std::string>& args_;
    std::ptrdiff_t i_ = -1;
};

std::string DefaultDatabase() {
    const char* value = std::getenv("BEATDUEL_SERVER_DATABASE");
    return value ? value : "";
}

// Takes "runs=30/60" apart at the = (index 4) and the / (index 7): the name is "runs", hits 30,
// window 60 seconds. The slash is looked for from the = on, so one inside the name does not count.
// Zero hits pass, a window below one second does not.
RateLimit ParseLimit(const std::string& text, std::string& name) {
    const auto eq = text.find('=');
    const auto slash = text.find('/', eq == std::string::npos ? 0 : eq);
    if (eq == std::string::npos || slash == std::string::npos) throw UsageError("--limit needs NAME=HITS/SECONDS");
    name = text.substr(0, eq);
    try {
        RateLimit limit{std::stoi(text.substr(eq + 1, slash - eq - 1)), std::stoi(text.substr(slash + 1))};
        if (limit.hits >= 0 && limit.windowSeconds > 0) return limit;
    } catch (const std::exception&) {
    }
    throw UsageError("--limit needs NAME=HITS/SECONDS with whole numbers");
}

ApiSettings ParseServe(const std::vector<std::string>& args) {
    ApiSettings settings;
    settings.database = DefaultDatabase();
    Flags flags(args);
    while (flags.Next()) {
        const std::string& flag = flags.Name();
        if (flag == "--listen") {
            const std::string value = flags.Value();
            // The last colon splits, so a host that has colons itself stays whole;
            // "localhost:8080" gives host "localhost" and port 8080.
            const auto colon = value.rfind(':');
            if (colon == std::string::npos) throw UsageError("--listen needs HOST:PORT");
            settings.host = value.substr(0, colon);
            try {
                settings.port = std::stoi(value.substr(colon + 1));
            } catch (const std::exception&) {
                throw UsageError("--listen needs HOST:PORT");
            }
            if (settings.port < 0 || settings.port > 65535) throw UsageError("--listen needs a port up to 65535");
        } else if (flag == "--database") {
            settings.database = flags.Value();
        } else if (flag == "--threads") {
            settings.threads = flags.Int(1, 1024);
        } else if (flag == "--database-connections") {
            settings.databaseConnections = static_cast<std::size_t>(flags.Int(1, 1024));
        } else if (flag == "--session-hours") {
            settings.sessionLifetime = std::chrono::hours(flags.Int(1, 24 * 365));
        } else if (flag == "--session-seconds") {
            // Sets the same field as --session-hours, so the later of the two on the command line
            // wins. The upper bound, 31,536,000, is 365 days and fits an int.
            settings.sessionLifetime = std::chrono::seconds(flags.Int(1, 24 * 365 * 3600));
        } else if (flag == "--trust-proxy") {
            settings.trustProxy = true;
        } else if (flag == "--tls-cert") {
            settings.tlsCertificate = flags.Value();
        } else if (flag == "--tls-key") {
            settings.tlsKey = flags.Value();
        } else if (flag == "--limit") {
            std::string name;
            const RateLimit limit = ParseLimit(flags.Value(), name);
            auto& l = settings.limits;
            if (name == "accounts") l.accountsPerAddress = limit;
            else if (name == "logins") l.loginsPerAddress = limit;
            else if (name == "login-names") l.loginsPerName = limit;
            else if (name == "runs") l.runsPerAccount = limit;
            else if (name == "runs-per-address") l.runsPerAddress = limit;
            else if (name == "reads") l.readsPerAddress = limit;
            else throw UsageError("no limit named \"" + name + "\"");
        } else {
            throw UsageError("unknown option \"" + flag + "\"");
        }
    }
    // True when exactly one of the two is given. Tested after the loop because the flags may come
    // in either order.
    if (settings.tlsCertificate.empty() != settings.tlsKey.empty())
        throw UsageError("--tls-cert and --tls-key go together");
    return settings;
}

// A null content means the command takes no --content, so that flag is then refused as unknown.
// Whether a needed --content was given is for the caller to test.
std::string ParseDatabaseOnly(const std::vector<std::string>& args, std::optional<std::string>* content) {
    std::string database = DefaultDatabase();
    Flags flags(args);
    while (flags.Next()) {
        if (flags.Name() == "--database") database = flags.Value();
        else if (content && flags.Name() == "--content") *content = flags.Value();
        else throw UsageError("unknown option \"" + flags.Name() + "\"");
    }
    return database;
}

int Serve(const std::vector<std::string>& args) {
    const ApiSettings settings = ParseServe(args);
    // The signals are waited for here, not handled: the server stops from this thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before ApiServer exists, because threads inherit the mask of the thread that starts
    // them. A thread with the signals unblocked could receive one and, by default, end the process
    // before Stop runs; sigwait also needs them blocked.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    ApiServer api(settings);
    api.Start();
    int received = 0;
    sigwait(&signals, &received);
    platform::Log::Line("server: stopping");
    api.Stop();
    return 0;
}

std::atomic<bool> stopWorker{false};

// A signal handler may do very little; setting the atomic flag is all this one does, and
// Worker::Run reads it between runs.
void StopWorker(int) { stopWorker.store(true); }

int Work(const std::vector<std::string>& args) {
    WorkerSettings settings;
    settings.database = DefaultDatabase();
    std::optional<std::filesystem::path> content;
    std::optional<std::filesystem::path> data;
    bool once = false;
    int fps = 60;
    Flags flags(args);
    while (flags.Next()) {
        const std::string& flag = flags.Name();
        if (flag == "--database") settings.database = flags.Value();
        else if (flag == "--content") content = flags.Value();
        else if (flag == "--data") data = flags.Value();
        else if (flag == "--name") settings.name = flags.Value();
        else if (flag == "--lease-seconds") settings.lease = std::chrono::seconds(flags.Int(1, 3600));
        else if (flag == "--max-attempts") settings.maxAttempts = flags.Int(1, 100);
        else if (flag == "--once") once = true;
        else if (flag == "--fps") fps = flags.Int(1, 1000);
        else throw UsageError("unknown option \"" + flag + "\"");
    }
    if (!content) throw UsageError("worker needs --content DIR, the content its charts were loaded from");
    // Re-plays run on the game's headless backends: no window, no sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The final 0, here and above, keeps a driver the environment already names.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    struct sigaction action {};
    action.sa_handler = StopWorker;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The worker holds a reference to the verifier, so the verifier is declared first and
    // destroyed last.
    GameRunVerifier verifier(*content, data, fps);
    Worker worker(settings, verifier);
    platform::Log::Line("worker: verifying runs" + std::string(once ? " until none is pending" : ""));
    const long decided = worker.Run(stopWorker, once);
    platform::Log::Line("worker: stopping after " + std::to_string(decided) + " runs");
    return 0;
}

int Migrate(const std::vector<std::string>& args) {
    pqxx::connection connection(ParseDatabaseOnly(args, nullptr));
    const auto applied = ApplyMigrations(connection);
    std::cout << (applied.empty() ? "the schema is up to date" : "applied " + std::to_string(applied.size()) + " migrations")
              << "\n";
    return 0;
}

int Charts(const std::vector<std::string>& args) {
    std::optional<std::string> content;
    pqxx::connection connection(ParseDatabaseOnly(args, &content));
    if (!content) throw UsageError("charts needs --content DIR");
    ApplyMigrations(connection);
    const ChartLoadReport report = LoadContentCharts(connection, *content);
    for (const std::string& skipped : report.skipped) std::cerr << "skipped " << skipped << "\n";
    std::cout << "charts: " << report.added << " added, " << report.known << " already held\n";
    // Charts already held count as success, so loading the same content again exits 0; a load that
    // neither added nor recognised a chart exits 1.
    return report.added + report.known > 0 ? 0 : 1;
}

}  // namespace

int RunServerCommand(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        return args.empty() ? 2 : 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    try {
        if (args[0] == "serve") return Serve(rest);
        if (args[0] == "worker") return Work(rest);
        if (args[0] == "migrate") return Migrate(rest);
        if (args[0] == "charts") return Charts(rest);
        throw UsageError("unknown command \"" + args[0] + "\"");
    } catch (const UsageError& error) {
        // Caught ahead of std::exception, its base class, which would otherwise take it and leave
        // out the usage text.
        std::cerr << "beatduel-server: " << error.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "beatduel-server: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace server

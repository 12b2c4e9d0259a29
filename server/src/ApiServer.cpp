/*
 * Serves the score API over HTTP or HTTPS. Each route goes through State::Handle, which takes a
 * pooled database connection, runs the handler and turns anything it throws into a JSON error, so
 * handlers simply throw RequestError to refuse. Handlers count the request against a rate limit,
 * check its fields one by one and only then call the account, run or board functions. One State is
 * shared by all request threads and has to outlive them. Start applies the migrations before it
 * binds the port, and Stop joins the listener thread.
 */
#include "server/ApiServer.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <pqxx/pqxx>
#include <functional>
#include <stdexcept>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/Log.h"
#include "server/Accounts.h"
#include "server/Boards.h"
#include "server/ConnectionPool.h"
#include "server/Metrics.h"
#include "server/Migrations.h"
#include "server/RequestError.h"
#include "server/RequestFields.h"
#include "server/Runs.h"
#include "server/Sodium.h"

namespace server {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Upper bound of the "top" parameter; a larger value is refused with 400 and not cut down.
constexpr int kMaxTop = 100;
constexpr int kAroundEach = 5;
constexpr int kMaxBests = 200;
constexpr std::size_t kMaxAssetBytes = 200;
constexpr std::size_t kMaxSettingsBytes = 8192;
// Base64 of the largest replay the body limit lets through.
constexpr std::size_t kMaxReplayBytes = 768 * 1024;

// The values index the list from RouteNames, both in the log and in the metrics, so a new route
// goes at the same place in both.
enum Route : std::size_t {
    kCreateAccount, kLogIn, kLogOut, kSubmitRun, kRunStatus, kBoard, kPlayerBests, kHealth, kMetrics, kRouteCount
};

std::vector<std::string> RouteNames() {
    return {"create_account", "log_in", "log_out", "submit_run", "run_status", "board", "player_bests", "health",
            "metrics"};
}

// The callback has to write one complete JSON value. The length is passed along with the pointer,
// so the copy does not depend on a terminating null.
std::string Json(const std::function<void(Writer&)>& write) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    write(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void Key(Writer& w, const char* key) { w.Key(key); }
// Passing the size keeps a null byte inside the text from cutting it short; the writer escapes it.
void String(Writer& w, const std::string& text) { w.String(text.data(), static_cast<rapidjson::SizeType>(text.size())); }

// Shared by a board's top list, the asked player and the places around them, so the three always
// have the same shape. An entry without an accuracy gets null, and the key is still there.
void WriteEntry(Writer& w, const BoardEntry& entry) {
    w.StartObject();
    Key(w, "rank");
    w.Int64(entry.rank);
    Key(w, "name");
    String(w, entry.name);
    Key(w, "score");
    w.Int64(entry.score);
    Key(w, "accuracy");
    if (entry.accuracy) w.Double(*entry.accuracy);
    else w.Null();
    Key(w, "playedAt");
    String(w, entry.playedAt);
    w.EndObject();
}

void SetJson(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "application/json");
}

// Used for refusals in Handle and for errors the HTTP library raises by itself, so clients find
// the message under the same key in both cases.
void SetError(httplib::Response& res, int status, const std::string& message) {
    SetJson(res, status, Json([&](Writer& w) {
                w.StartObject();
                Key(w, "error");
                String(w, message);
                w.EndObject();
            }));
}

// A missing header reads as empty text and fails the prefix test, which gives the same 401 as
// another scheme. The token itself is not checked here; Authenticate does that.
std::string BearerToken(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view kPrefix = "Bearer ";
    if (header.compare(0, kPrefix.size(), kPrefix) != 0) throw RequestError(401, "log in first (no bearer token)");
    return header.substr(kPrefix.size());
}

// The whole text has to be the number: "10x", " 10", an empty value and one too large for an int
// all get 400. The fallback is returned as it is, without the range check, so callers pass one
// that fits.
int QueryInt(const httplib::Request& req, const char* name, int fallback, int min, int max) {
    if (!req.has_param(name)) return fallback;
    const std::string text = req.get_param_value(name);
    int value = 0;
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || ptr != text.data() + text.size() || value < min || value > max)
        throw RequestError(400, std::string("\"") + name + "\" must be a whole number from " + std::to_string(min) +
                                    " to " + std::to_string(max));
    return value;
}

// Hands the name back so a handler can check and use it in one expression.
std::string CheckedName(const std::string& name) {
    if (!IsPlayerName(name)) throw RequestError(400, "a player name is 3 to 24 letters, digits, \"_\" or \"-\"");
    return name;
}

}  // namespace

// The order of the members matters, as they are built in it: settings feeds the others, and
// accounts keeps a reference to passwords, so passwords has to come before it. That reference also
// means a State must stay where it was built.
struct ApiServer::State {
    explicit State(ApiSettings s)
        : settings(std::move(s)),
          pool(settings.database, settings.databaseConnections),
          passwords(settings.passwordCost),
          accounts(passwords, settings.sessionLifetime),
          reads(settings.limits.readsPerAddress),
          metrics(RouteNames()) {}

    ApiSettings settings;
    ConnectionPool pool;
    Passwords passwords;
    Accounts accounts;
    SharedRateLimiter shared;
    LocalRateLimiter reads;
    Metrics metrics;

    // The header is used only when the settings say a proxy sets it. Otherwise a client could name
    // its own address, and the limits per address would count whatever it wrote.
    std::string Address(const httplib::Request& req) const {
        if (settings.trustProxy && req.has_header("X-Real-IP")) return req.get_header_value("X-Real-IP");
        return req.remote_addr;
    }

    // Runs one route's handler: its refusals become {"error"} answers, and every answer is
    // counted. Nothing of the request but its route, status and time is logged.
    void Handle(Route route, const httplib::Request& req, httplib::Response& res,
                const std::function<void(ConnectionPool::Lease&)>& handler) {
        // Started before a connection is acquired, so waiting for the pool is part of the recorded
        // time.
        const auto started = std::chrono::steady_clock::now();
        try {
            // Inside the try so that a failure to get a connection is also answered and counted.
            // The lease ends with this block, before the metrics are recorded.
            auto connection = pool.Acquire();
            handler(connection);
        } catch (const RequestError& error) {
            SetError(res, error.status, error.what());
            if (error.retryAfterSeconds > 0) res.set_header("Retry-After", std::to_string(error.retryAfterSeconds));
        } catch (const pqxx::broken_connection&) {
            SetError(res, 503, "the database is unreachable; try again");
        } catch (const std::exception& error) {
            // The cause goes to the log only; the client is told no more than "internal error".
            // This handler has to stay last, since it would also catch the lost database
            // connection that is answered with 503 above.
            platform::Log::Warning(std::string("server: ") + RouteNames()[route] + " failed: " + error.what());
            SetError(res, 500, "internal error");
        }
        (void)req;
        metrics.Record(route, res.status,
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }

    void CreateAccount(const httplib::Request& req, httplib::Response& res, pqxx::connection& db) {
        // Counted before the body is parsed, so malformed requests use up the limit too, and the
        // costly password hash is reached only by requests within it.
        shared.Hit(db, "accounts:" + Address(req), settings.limits.accountsPerAddress);
        const auto body = ParseBody(req.body);
        // The field sizes are wider than the real rules, so a name of 30 letters is told the rule
        // for names and not merely that the field is too long.
        const std::string name = CheckedName(StringField(body, "name", 64));
        const std::string password = StringField(body, "password", 1024);
        if (!IsAcceptablePassword(password)) throw RequestError(400, "a password is 8 to 256 bytes");
        const Account account = accounts.Register(db, name, password);
        SetJson(res, 201, Json([&](Writer& w) {
                    w.StartObject();
                    Key(w, "id");
                    w.Int64(account.id);
                    Key(w, "name");
                    String(w, account.name);
                    w.EndObject();
                }));
    }

    // Two limits apply: one per address before the body is read, and one per name, which also
    // holds when the tries come from many addresses.
    void LogIn(const httplib::Request& req, httplib::Response& res, pqxx::connection& db) {
        shared.Hit(db, "logins:" + Address(req), settings.limits.loginsPerAddress);
        const auto body = ParseBody(req.body);
        const std::string name = StringField(body, "name", 64);
        const std::string password = StringField(body, "password", 1024);
        // Text that cannot be a name gets the same answer as a wrong password, and no counter is
        // created for it.
        if (!IsPlayerName(name)) throw RequestError(401, "wrong name or password");
        std::string key = "login-name:" + name;
        // Accounts::LogIn compares names without regard to case, so "Player_1" and "PLAYER_1" have
        // to share one counter.
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        shared.Hit(db, key, settings.limits.loginsPerName);
        const Session session = accounts.LogIn(db, name, password);
        SetJson(res, 200, Json([&](Writer& w) {
                    w.StartObject();
                    Key(w, "token");
                    String(w, session.token);
                    Key(w, "expiresAt");
                    String(w, session.expiresAt);
                    w.EndObject();
                }));
    }

    void LogOut(const httplib::Request& req, httplib::Response& res, pqxx::connection& db) {
        const std::string token = BearerToken(req);
        // Needed before LogOut, which deletes by the token's selector and does not look at the
        // secret. A wrong or expired token ends here with 401.
        accounts.Authenticate(db, token);
        accounts.LogOut(db, token);
        res.status = 204;
    }

    // The login comes first because the first limit is kept per account. Every field is checked
    // before anything is stored, so a refused submission leaves no run behind, though it has used
    // up the limits.
    void SubmitRun(const httplib::Request& req, httplib::Response& res, pqxx::connection& db) {
        const Account account = accounts.Authenticate(db, BearerToken(req));
        shared.Hit(db, "runs-account:" + std::to_string(account.id), settings.limits.runsPerAccount);
        shared.Hit(db, "runs-address:" + Address(req), settings.limits.runsPerAddress);
        const auto body = ParseBody(req.body);
        RunSubmission run;
        const auto clientRunId = Uuid(StringField(body, "clientRunId", 64));
        if (!clientRunId) throw RequestError(400, "\"clientRunId\" is not a UUID");
        // What is kept is the checked value Uuid returns, not the text the client sent; the chart
        // hash below is handled the same way.
        run.clientRunId = *clientRunId;
        const auto chartHash = ChartHash(StringField(body, "chartHash", 128));
        if (!chartHash) throw RequestError(400, "\"chartHash\" is not a SHA-256 in hex");
        run.chartHash = *chartHash;
        run.asset = StringField(body, "asset", kMaxAssetBytes);
        if (run.asset.empty() || !IsPlainText(run.asset)) throw RequestError(400, "\"asset\" is empty or holds control characters");
        run.difficulty = static_cast<int>(IntegerField(body, "difficulty", 0, 63));
        const auto rate = RateMilli(NumberField(body, "rate"));
        if (!rate) throw RequestError(400, "\"rate\" is not a music rate (0.5 to 2.0 in steps of 0.05)");
        run.rateMilli = *rate;
        run.settings = StringField(body, "settings", kMaxSettingsBytes);
        if (!IsPlainText(run.settings)) throw RequestError(400, "\"settings\" holds control characters");
        // Base64 grows 3 bytes to 4 characters, so 786432 bytes need 1048576; the 4 more leave
        // room for rounding and padding. The decoded size is bounded again by the second argument.
        const auto replay = FromBase64(StringField(body, "replay", kMaxReplayBytes * 4 / 3 + 4), kMaxReplayBytes);
        if (!replay || replay->empty()) throw RequestError(400, "\"replay\" is not base64 of a replay");
        run.replay = *replay;
        // The claim may be negative and is held within 2^40 either way, far inside the range of a
        // 64-bit integer.
        run.claimedScore = IntegerField(body, "claimedScore", -(std::int64_t{1} << 40), std::int64_t{1} << 40);
        // The qualifier is needed: inside State the plain name means this member function, which
        // hides the free one.
        const SubmittedRun stored = server::SubmitRun(db, account.id, run);
        // Read back because a run sent a second time may already have its verdict. The client then
        // gets 200 with that status, while a newly stored run gets 202.
        const RunStatus status = GetRunStatus(db, account.id, stored.runId);
        SetJson(res, stored.created ? 202 : 200, Json([&](Writer& w) {
                    w.StartObject();
                    Key(w, "runId");
                    w.Int64(stored.runId);
                    Key(w, "status");
                    String(w, status.status);
                    w.EndObject();
                }));
    }

    // The account's id goes into the lookup along with the run's id, so the query is made on
    // behalf of the player who is logged in.
    void RunStatusOf(const httplib::Request& req, httplib::Response& res, pqxx::connection& db) {
        const Account account = accounts.Authenticate(db, BearerToken(req));
        std::int64_t runId = 0;
        const std::string text = req.matches[1];
        const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), runId);
        // An id that is no number, or too large for 64 bits, is answered as a run that does not
        // exist and not as a bad request.
        if (error != std::errc{} || ptr != text.data() + text.size()) throw RequestError(404, "no such run");
        const RunStatus status = GetRunStatus(db, account.id, runId);
        SetJson(res, 200, Json([&](Writer& w) {
                    w.StartObject();
                    Key(w, "runId");
                    w.Int64(status.runId);
                    Key(w, "status");
                    String(w, status.status);
                    Key(w, "reason");
                    // The keys for the reason and the score are always present and hold null as
                    // long as there is no value, so clients need not test for them.
                    if (status.reason) String(w, *status.reason);
                    else w.Null();
                    Key(w, "score");
                    if (status.score) w.Int64(*status.score);
                    else w.Null();
                    Key(w, "claimedScore");
                    w.Int64(status.claimedScore);
                    w.EndObject();
                }));
    }

    // Open to everyone without a login, so the limit goes by address. It is kept in this process,
    // unlike the shared one, which is handed a database connection.
    void BoardOf(const httplib::Request& req, httplib::Response& res, pqxx::connection& db) {
        reads.Hit(Address(req));
        const auto chartHash = ChartHash(req.matches[1].str());
        if (!chartHash) throw RequestError(400, "the board's chart is not a SHA-256 in hex");
        // The rate is in thousandths: 1000 stands for normal speed and is the board shown when no
        // "rate" is given.
        BoardKey key{*chartHash, 0, 1000};
        // The value starts at -1, and the number has to fill the whole path segment, so "3a" and
        // "64" are both refused.
        key.difficulty = [&] {
            const std::string text = req.matches[2];
            int value = -1;
            const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc{} || ptr != text.data() + text.size() || value < 0 || value > 63)
                throw RequestError(400, "the difficulty must be a whole number from 0 to 63");
            return value;
        }();
        if (req.has_param("rate")) {
            const auto rate = RateMilli(std::string_view(req.get_param_value("rate")));
            if (!rate) throw RequestError(400, "\"rate\" is not a music rate (0.5 to 2.0 in steps of 0.05)");
            key.rateMilli = *rate;
        }
        const int top = QueryInt(req, "top", 10, 1, kMaxTop);
        // Left empty when not asked for, and then the answer has neither a "player" nor an
        // "around" key. For a player who is not on the board "player" is null, which tells the two
        // cases apart.
        std::optional<std::string> around;
        if (req.has_param("around")) around = CheckedName(req.get_param_value("around"));
        const Board board = ReadBoard(db, key, top, around, kAroundEach);
        SetJson(res, 200, Json([&](Writer& w) {
                    w.StartObject();
                    Key(w, "chartHash");
                    String(w, key.chartHash);
                    Key(w, "difficulty");
                    w.Int(key.difficulty);
                    Key(w, "rate");
                    // The rate is written with the digits RateText gives, as a JSON number,
                    // without a detour through a double.
                    w.RawValue(RateText(key.rateMilli).c_str(), RateText(key.rateMilli).size(), rapidjson::kNumberType);
                    Key(w, "entries");
                    w.StartArray();
                    for (const BoardEntry& entry : board.top) WriteEntry(w, entry);
                    w.EndArray();
                    if (around) {
                        Key(w, "player");
                        if (board.player) WriteEntry(w, *board.player);
                        else w.Null();
                        Key(w, "around");
                        w.StartArray();
                        for (const BoardEntry& entry : board.around) WriteEntry(w, entry);
                        w.EndArray();
                    }
                    w.EndObject();
                }));
    }

    // Needs no login and shares the address limit with the boards. The list is asked for with a
    // fixed maximum of kMaxBests, which the client cannot change.
    void PlayerBests(const httplib::Request& req, httplib::Response& res, pqxx::connection& db) {
        reads.Hit(Address(req));
        const std::string name = CheckedName(req.matches[1]);
        const std::vector<PlayerBest> bests = ReadPlayerBests(db, name, kMaxBests);
        SetJson(res, 200, Json([&](Writer& w) {
                    w.StartObject();
                    Key(w, "name");
                    String(w, name);
                    Key(w, "bests");
                    w.StartArray();
                    // Written out here and not through WriteEntry: the name stands once at the
                    // top, and each item says which board it belongs to.
                    for (const PlayerBest& best : bests) {
                        w.StartObject();
                        Key(w, "chartHash");
                        String(w, best.board.chartHash);
                        Key(w, "asset");
                        String(w, best.asset);
                        Key(w, "difficulty");
                        w.Int(best.board.difficulty);
                        Key(w, "rate");
                        const std::string rate = RateText(best.board.rateMilli);
                        w.RawValue(rate.c_str(), rate.size(), rapidjson::kNumberType);
                        Key(w, "rank");
                        w.Int64(best.entry.rank);
                        Key(w, "score");
                        w.Int64(best.entry.score);
                        Key(w, "accuracy");
                        if (best.entry.accuracy) w.Double(*best.entry.accuracy);
                        else w.Null();
                        Key(w, "playedAt");
                        String(w, best.entry.playedAt);
                        w.EndObject();
                    }
                    w.EndArray();
                    w.EndObject();
                }));
    }

    void Health(httplib::Response& res, pqxx::connection& db) {
        pqxx::nontransaction work(db);
        // The query makes a 200 mean that the database answers as well as the HTTP server. If the
        // connection breaks, Handle replies with 503.
        work.exec("SELECT 1");
        SetJson(res, 200, R"({"ok":true})");
    }

    void MetricsText(httplib::Response& res, pqxx::connection& db) {
        pqxx::nontransaction work(db);
        // With nothing pending min() is null, and coalesce turns that into an age of 0, so the
        // gauge is always a number. Both figures are read afresh on each request, while the rest
        // comes from the counts Handle keeps.
        const pqxx::row pending = work.exec1(
            "SELECT count(*), coalesce(extract(epoch FROM now() - min(submitted_at)), 0) FROM runs WHERE status = 'pending'");
        std::string extra =
            "# HELP beatduel_runs_pending Submitted runs no worker has given a verdict on yet.\n"
            "# TYPE beatduel_runs_pending gauge\n"
            "beatduel_runs_pending " + pending[0].as<std::string>() + "\n"
            "# HELP beatduel_runs_pending_oldest_seconds How long the oldest pending run has waited.\n"
            "# TYPE beatduel_runs_pending_oldest_seconds gauge\n"
            "beatduel_runs_pending_oldest_seconds " + pending[1].as<std::string>() + "\n";
        res.status = 200;
        res.set_content(metrics.Text(extra), "text/plain; version=0.0.4");
    }
};

// Only builds the server; nothing listens until Start. If just one of certificate and key is set
// the TLS branch is still taken, so a half-finished setup is never served as plain HTTP.
ApiServer::ApiServer(ApiSettings settings) : state_(std::make_unique<State>(std::move(settings))) {
    const ApiSettings& s = state_->settings;
    if (!s.tlsCertificate.empty() || !s.tlsKey.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(s.tlsCertificate.c_str(), s.tlsKey.c_str());
        if (!tls->is_valid()) throw std::runtime_error("the TLS certificate or key cannot be read");
        http_ = std::move(tls);
    } else {
        http_ = std::make_unique<httplib::Server>();
    }
}

// The listener has to be joined before the members go: its handlers refer to the State, and
// destroying a thread that is still joinable ends the program.
ApiServer::~ApiServer() { Stop(); }

// Returns the port really bound, which a caller who set port 0 cannot know otherwise. Throws when
// a migration fails or the port cannot be bound, in both cases before the listener thread exists.
int ApiServer::Start() {
    State& state = *state_;
    {
        // The inner block gives the connection back before any request is served. Requests can
        // therefore count on the newest schema and on the full pool.
        auto connection = state.pool.Acquire();
        for (const std::string& name : ApplyMigrations(*connection)) platform::Log::Line("server: applied migration " + name);
    }
    httplib::Server& http = *http_;
    const int threads = std::max(1, state.settings.threads);
    // The HTTP library calls this when it begins to listen, and it owns and deletes the queue it
    // gets. The thread count is at least 1, as a pool of none would answer nothing.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http.set_payload_max_length(state.settings.maxBodyBytes);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_max_count(1000);
    // Small JSON answers on kept-alive connections: without this each waits out delayed ACKs.
    http.set_tcp_nodelay(true);

    // Wraps a member function as a handler for the HTTP library. The route and the pointer are
    // captured by value because these parameters are gone when a request arrives; the State is
    // captured by reference and stays in place on the heap.
    auto route = [&state](Route id, void (State::*handler)(const httplib::Request&, httplib::Response&, pqxx::connection&)) {
        return [&state, id, handler](const httplib::Request& req, httplib::Response& res) {
            state.Handle(id, req, res, [&](ConnectionPool::Lease& db) { (state.*handler)(req, res, *db); });
        };
    };
    http.Post("/api/v1/accounts", route(kCreateAccount, &State::CreateAccount));
    http.Post("/api/v1/sessions", route(kLogIn, &State::LogIn));
    http.Delete("/api/v1/sessions", route(kLogOut, &State::LogOut));
    http.Post("/api/v1/runs", route(kSubmitRun, &State::SubmitRun));
    // Each group matches one path segment of whatever text and reaches the handler as
    // req.matches[1] and [2], so the handlers check the content themselves.
    http.Get(R"(/api/v1/runs/([^/]+))", route(kRunStatus, &State::RunStatusOf));
    http.Get(R"(/api/v1/boards/([^/]+)/([^/]+))", route(kBoard, &State::BoardOf));
    http.Get(R"(/api/v1/players/([^/]+)/bests)", route(kPlayerBests, &State::PlayerBests));
    // This route and the metrics take no request, which does not fit the signature `route`
    // expects, so they call Handle directly.
    http.Get("/healthz", [&state](const httplib::Request& req, httplib::Response& res) {
        state.Handle(kHealth, req, res, [&](ConnectionPool::Lease& db) { state.Health(res, *db); });
    });
    http.Get("/metrics", [&state](const httplib::Request& req, httplib::Response& res) {
        state.Handle(kMetrics, req, res, [&](ConnectionPool::Lease& db) { state.MetricsText(res, *db); });
    });
    // Whatever no handler answered (an unknown path, a body over the limit) still gets a JSON error.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // An error one of the handlers threw already has its JSON body and must not be overwritten
        // with a general message.
        if (!res.body.empty()) return;
        const char* message = res.status == 404 ? "no such endpoint"
                              : res.status == 413 ? "the request body is too large"
                              : res.status == 405 ? "method not allowed"
                                                  : "the request cannot be read";
        SetError(res, res.status, message);
    });
    http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        // The method, path and status only: bodies carry passwords and headers tokens.
        platform::Log::Line("server: " + req.method + " " + req.path + " " + std::to_string(res.status) + " from " +
                            req.remote_addr);
    });

    // Port 0 lets the system choose a free one, which is then returned. A fixed port is either
    // bound as asked or becomes -1, so one test below covers both ways.
    const int port = state.settings.port == 0 ? http.bind_to_any_port(state.settings.host)
                                              : (http.bind_to_port(state.settings.host, state.settings.port)
                                                     ? state.settings.port
                                                     : -1);
    if (port < 0)
        throw std::runtime_error("cannot listen on " + state.settings.host + ":" + std::to_string(state.settings.port));
    // The port is bound before the thread starts. A port in use therefore throws in the caller's
    // thread, and clients can connect as soon as Start returns.
    listener_ = std::thread([this] { http_->listen_after_bind(); });
    platform::Log::Line("server: listening on " + state.settings.host + ":" + std::to_string(port));
    return port;
}

// Stopping the HTTP server makes the listening call return, and the join waits for that. A second
// call, such as the destructor's after an explicit Stop, finds nothing to join.
void ApiServer::Stop() {
    if (http_) http_->stop();
    if (listener_.joinable()) listener_.join();
}

}  // namespace server

/*
 * Gives the server tests a PostgreSQL cluster, a separate database for each TestDatabase and a
 * running server on top, with helpers that build request bodies and turn HTTP results into a
 * Reply. The cluster is found or started on first use and shared by the whole process. A
 * TestServer takes its settings from its database, lets the test adjust them and only then starts,
 * on a port the system picks. Requests go over real HTTP, while Query looks straight into the
 * database.
 */
#include "ServerTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>

#include <pqxx/pqxx>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/Log.h"
#include "server/Sodium.h"

namespace server_test {
namespace {

// The cluster the tests share: CTest's (BEATDUEL_TEST_PGHOST), or one this process starts
// and stops itself when run alone.
class Cluster {
public:
    // The static is built once, on the first call, and destroyed at process exit. If starting the
    // cluster throws, the next call tries again.
    static const std::string& Host() {
        static Cluster cluster;
        return cluster.host_;
    }

private:
    Cluster() {
        // A cluster given by the environment belongs to whoever started it: owned_ stays false and
        // the destructor leaves it running.
        if (const char* host = std::getenv("BEATDUEL_TEST_PGHOST")) {
            host_ = host;
            return;
        }
        // The process id keeps test programs that run side by side apart. A host that begins with
        // a slash is taken by libpq as the directory of a Unix socket.
        host_ = "/tmp/beatduel-pg-own-" + std::to_string(getpid());
        const std::string command = std::string(BEATDUEL_PG_SCRIPT) + " start " + host_;
        if (std::system(command.c_str()) != 0) throw std::runtime_error("could not start a PostgreSQL cluster");
        // Set only once the start has succeeded, so there is something to stop.
        owned_ = true;
    }
    ~Cluster() {
        if (owned_) (void)std::system((std::string(BEATDUEL_PG_SCRIPT) + " stop " + host_).c_str());
    }
    std::string host_;
    bool owned_ = false;
};

// Names the postgres database because a database can't be dropped over a connection to itself.
std::string AdminConninfo() { return "host=" + Cluster::Host() + " user=beatduel dbname=postgres"; }

}  // namespace

// Process id and counter make the name unique among live test programs and among the databases of
// this one, for example test_4321_0 and then test_4321_1.
TestDatabase::TestDatabase() {
    static std::atomic<int> counter{0};
    name_ = "test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    pqxx::connection admin(AdminConninfo());
    // PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside a transaction block, so these
    // run without one.
    pqxx::nontransaction work(admin);
    // An earlier process with the same id may have ended without dropping its database.
    work.exec("DROP DATABASE IF EXISTS " + name_);
    work.exec("CREATE DATABASE " + name_);
    conninfo_ = "host=" + Cluster::Host() + " user=beatduel dbname=" + name_;
}

TestDatabase::~TestDatabase() {
    try {
        pqxx::connection admin(AdminConninfo());
        pqxx::nontransaction work(admin);
        // FORCE ends sessions still connected, which would otherwise make the drop fail.
        work.exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
        // The cluster goes after the tests anyway.
    }
}

// Returns the first column of the first row as text, so a count compares with "0". It opens its
// own connection and therefore sees what the server has committed, not work in progress.
std::string TestDatabase::Query(const std::string& sql) const {
    pqxx::connection connection(conninfo_);
    pqxx::nontransaction work(connection);
    const pqxx::result rows = work.exec(sql);
    // No row and a NULL both give an empty string, so a caller can't tell them apart.
    if (rows.empty() || rows[0].empty() || rows[0][0].is_null()) return "";
    return rows[0][0].as<std::string>();
}

TestServer::TestServer(const std::function<void(server::ApiSettings&)>& adjust) {
    server::ApiSettings settings;
    settings.database = database_.Conninfo();
    // Port 0 lets the system choose, and Start returns the real number, so servers can run at the
    // same time.
    settings.port = 0;
    settings.threads = 8;
    settings.databaseConnections = 8;
    // Every test registers from 127.0.0.1; the limit tests set their own.
    settings.limits.accountsPerAddress = {0, 60};
    // Runs after the defaults, so a test can override them, and before the server is built from
    // the settings.
    if (adjust) adjust(settings);
    platform::Log::SetEcho(false);
    api_ = std::make_unique<server::ApiServer>(settings);
    port_ = api_->Start();
}

// Stopping in the body means the server is down before any member, the database among them, is
// destroyed.
TestServer::~TestServer() { api_->Stop(); }

namespace {

Reply ReplyOf(const httplib::Result& result) {
    Reply reply;
    // Without an answer the reply keeps its initial values, and callers see status 0.
    if (!result) return reply;
    reply.status = result->status;
    reply.body = result->body;
    reply.retryAfter = result->get_header_value("Retry-After");
    reply.json.Parse(reply.body.c_str());
    // A body that is not JSON, such as the empty one of a 204, becomes null, so IsObject is false
    // and a test can check it without a crash.
    if (reply.json.HasParseError()) reply.json.SetNull();
    return reply;
}

httplib::Headers HeadersFor(const std::string& token) {
    httplib::Headers headers;
    // An empty token sends no header at all, which is how the tests make a request without a
    // login.
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return headers;
}

}  // namespace

Reply TestServer::Get(const std::string& path, const std::string& token) {
    httplib::Client client("127.0.0.1", port_);
    return ReplyOf(client.Get(path, HeadersFor(token)));
}

Reply TestServer::Post(const std::string& path, const std::string& body, const std::string& token,
                       const httplib::Headers& extra) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers = HeadersFor(token);
    // Headers is a multimap, so the extra ones are added beside the authorization and replace
    // nothing.
    headers.insert(extra.begin(), extra.end());
    return ReplyOf(client.Post(path, headers, body, "application/json"));
}

Reply TestServer::Delete(const std::string& path, const std::string& token) {
    httplib::Client client("127.0.0.1", port_);
    return ReplyOf(client.Delete(path, HeadersFor(token)));
}

// Registers and logs in. It returns a value, so it can't use ASSERT; it records the failure and
// returns an empty token, which later requests send as no login.
std::string TestServer::Player(const std::string& name, const std::string& password) {
    const Reply created = Post("/api/v1/accounts", Credentials(name, password));
    EXPECT_EQ(created.status, 201) << created.body;
    const Reply session = Post("/api/v1/sessions", Credentials(name, password));
    EXPECT_EQ(session.status, 200) << session.body;
    if (session.status != 200 || !session.json.IsObject() || !session.json.HasMember("token")) return "";
    return session.json["token"].GetString();
}

std::string NewUuid() {
    static std::mt19937_64 random{std::random_device{}()};
    static std::mutex mutex;
    // The generator is shared and drawing from it changes its state, so calls from several threads
    // take turns.
    std::lock_guard lock(mutex);
    char text[40];
    const auto a = random(), b = random();
    // The fixed 4 and a are the version and variant digits of a random UUID. The text is 36
    // characters and a terminator, which fits the 40 bytes.
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-a%03x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>(a >> 16) & 0xffff, static_cast<unsigned>(a) & 0xfff,
                  static_cast<unsigned>(b >> 52) & 0xfff, static_cast<unsigned long long>(b & 0xffffffffffffULL));
    return text;
}

std::string RunBody(const RunFields& run) {
    std::vector<std::uint8_t> replay = run.replay;
    // An unset replay is filled with the 36 characters of a new UUID, so two such runs never carry
    // the same replay by default.
    if (replay.empty()) {
        const std::string uuid = NewUuid();
        replay.assign(uuid.begin(), uuid.end());
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    // Passes the length along, so a string with a zero byte in it is written whole and not cut
    // short there.
    auto string = [&w](const std::string& text) { w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size())); };
    w.StartObject();
    w.Key("clientRunId");
    string(run.clientRunId.empty() ? NewUuid() : run.clientRunId);
    w.Key("chartHash");
    string(run.chartHash);
    w.Key("asset");
    string(run.asset);
    w.Key("difficulty");
    w.Int(run.difficulty);
    w.Key("rate");
    w.Double(run.rate);
    w.Key("settings");
    string(run.settings);
    w.Key("replay");
    string(server::ToBase64(replay));
    w.Key("claimedScore");
    w.Int64(run.claimedScore);
    w.EndObject();
    return buffer.GetString();
}

// The writer escapes quotes and control characters, so names and passwords holding SQL or quotes
// still arrive as valid JSON and reach the server's own checks.
std::string Credentials(const std::string& name, const std::string& password) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("name");
    writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    writer.Key("password");
    writer.String(password.c_str(), static_cast<rapidjson::SizeType>(password.size()));
    writer.EndObject();
    return buffer.GetString();
}

}  // namespace server_test

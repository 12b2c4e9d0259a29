#pragma once

// What the score server's tests share: a fresh database for each test in the throwaway cluster,
// an API instance on a free port of 127.0.0.1, and a client that speaks its JSON.

#include <httplib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <cstdint>

#include <rapidjson/document.h>

#include "server/ApiServer.h"

namespace server_test {

// A database of its own in the test cluster, dropped when the object goes.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;
    // A libpq connection string for it.
    const std::string& Conninfo() const { return conninfo_; }
    // Runs SQL on it and gives the first column of the first row as text ("" for none).
    std::string Query(const std::string& sql) const;

private:
    std::string name_;
    std::string conninfo_;
};

struct Reply {
    int status = 0;  // 0: no answer (the connection failed)
    std::string body;
    std::string retryAfter;
    rapidjson::Document json;  // null when the body is not JSON
};

// An API instance on 127.0.0.1 with its own database, and calls to it.
class TestServer {
public:
    // `adjust` changes the settings before the server starts (a short session, tight limits).
    explicit TestServer(const std::function<void(server::ApiSettings&)>& adjust = {});
    ~TestServer();

    TestDatabase& Database() { return database_; }
    int Port() const { return port_; }

    Reply Get(const std::string& path, const std::string& token = {});
    Reply Post(const std::string& path, const std::string& body, const std::string& token = {},
               const httplib::Headers& extra = {});
    Reply Delete(const std::string& path, const std::string& token = {});

    // Registers and logs in; the token (fails the test on any other answer).
    std::string Player(const std::string& name, const std::string& password = "correct horse");

private:
    TestDatabase database_;
    std::unique_ptr<server::ApiServer> api_;
    int port_ = 0;
};

// The members of a run submission, as the game sends them.
struct RunFields {
    std::string clientRunId;  // a fresh UUID when empty
    std::string chartHash = std::string(64, 'c');
    std::string asset = "Some_song";
    int difficulty = 0;
    double rate = 1.0;
    std::string settings;
    std::vector<std::uint8_t> replay;  // 16 random bytes when empty
    long long claimedScore = 0;
};
std::string RunBody(const RunFields& run);
// A random UUID in its usual form.
std::string NewUuid();

// {"name": name, "password": password} with the values escaped.
std::string Credentials(const std::string& name, const std::string& password);

}  // namespace server_test

#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "server/Passwords.h"
#include "server/RateLimits.h"

namespace server {

// What an API instance is started with. No secret has a default: the database's password, if
// any, comes in the connection string or libpq's own settings (PGPASSWORD, ~/.pgpass).
struct ApiSettings {
    std::string database;  // libpq connection string; empty: PGHOST, PGPORT, PGUSER, ... from the environment
    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port (the tests)
    int threads = 16;
    std::size_t databaseConnections = 16;
    // A run's replay is a few tens of kilobytes; nothing the API takes comes near this.
    std::size_t maxBodyBytes = 1 << 20;
    std::chrono::seconds sessionLifetime{30 * 24 * 3600};
    PasswordCost passwordCost = PasswordCost::Interactive;
    // Behind our reverse proxy: the client's address is the proxy's X-Real-IP, not the peer's.
    bool trustProxy = false;
    // Serve HTTPS directly (both set) instead of through the reverse proxy.
    std::string tlsCertificate;
    std::string tlsKey;

    struct Limits {
        RateLimit accountsPerAddress{10, 3600};
        RateLimit loginsPerAddress{30, 60};
        RateLimit loginsPerName{10, 60};
        RateLimit runsPerAccount{60, 60};
        RateLimit runsPerAddress{300, 60};
        RateLimit readsPerAddress{1200, 60};
    } limits;
};

}  // namespace server

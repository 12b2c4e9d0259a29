#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include <pqxx/connection>

#include "server/Passwords.h"

namespace server {

struct Account {
    std::int64_t id = 0;
    std::string name;
};

struct Session {
    std::string token;      // given to the player once; only its secret's hash is kept
    std::string expiresAt;  // ISO 8601, UTC
};

// Accounts and their login sessions. Names and passwords are checked by the caller; these
// throw RequestError for what the database refuses (a name taken, a wrong password).
class Accounts {
public:
    Accounts(const Passwords& passwords, std::chrono::seconds sessionLifetime)
        : passwords_(passwords), sessionLifetime_(sessionLifetime) {}

    // 409 when the name (in any letter case) is taken.
    Account Register(pqxx::connection& connection, const std::string& name, std::string_view password) const;
    // 401 for an unknown name or a wrong password, alike and in alike time.
    Session LogIn(pqxx::connection& connection, const std::string& name, std::string_view password) const;
    // The account a bearer token belongs to; 401 when it is malformed, unknown or expired.
    Account Authenticate(pqxx::connection& connection, std::string_view token) const;
    // Ends the session of a token (Authenticate first).
    void LogOut(pqxx::connection& connection, std::string_view token) const;
    // Removes sessions that expired over a day ago.
    static void PruneSessions(pqxx::connection& connection);

private:
    const Passwords& passwords_;
    std::chrono::seconds sessionLifetime_;
};

}  // namespace server

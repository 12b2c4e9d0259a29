/*
 * Registers players and turns passwords into login tokens that later requests present. A token is
 * a selector and a secret joined by a dot: the selector finds the session row, and the secret is
 * checked against a stored hash. Every method works on a connection the caller passes in, and the
 * class itself holds only the password hasher and the session lifetime. LogOut relies on an
 * earlier Authenticate with the same token.
 */
#include "server/Accounts.h"

#include <pqxx/pqxx>

#include "server/RequestError.h"
#include "server/Sodium.h"

namespace server {
namespace {

// The lengths SplitToken expects follow from these two sizes and must change with them.
constexpr std::size_t kSelectorBytes = 12;
constexpr std::size_t kSecretBytes = 32;

struct TokenParts {
    std::string selector;
    std::string secret;
};

// Checks only the shape, so a malformed token costs no query. Base64url has no dot, which makes
// the first one the separator.
TokenParts SplitToken(std::string_view token) {
    const auto dot = token.find('.');
    // Base64url of 12 and 32 bytes: 16 and 43 characters.
    if (dot != 16 || token.size() != 16 + 1 + 43) throw RequestError(401, "the login token is not valid");
    return {std::string(token.substr(0, dot)), std::string(token.substr(dot + 1))};
}

pqxx::binarystring Bytes(const std::string& raw) { return pqxx::binarystring(raw.data(), raw.size()); }

}  // namespace

Account Accounts::Register(pqxx::connection& connection, const std::string& name, std::string_view password) const {
    // The slow hash is worked out before the transaction opens.
    const std::string hash = passwords_.Hash(password);
    pqxx::work work(connection);
    // The database settles two registrations of one name at the same moment: the loser gets no row
    // back, and the throw leaves its transaction uncommitted.
    const pqxx::result rows = work.exec_params(
        "INSERT INTO accounts (name, password_hash) VALUES ($1, $2) ON CONFLICT DO NOTHING RETURNING id", name, hash);
    if (rows.empty()) throw RequestError(409, "the name \"" + name + "\" is taken");
    work.commit();
    return {rows[0][0].as<std::int64_t>(), name};
}

Session Accounts::LogIn(pqxx::connection& connection, const std::string& name, std::string_view password) const {
    // Single statements, no transaction held open while the password hash is worked out.
    pqxx::nontransaction work(connection);
    const pqxx::result rows =
        work.exec_params("SELECT id, password_hash FROM accounts WHERE lower(name) = lower($1)", name);
    if (rows.empty()) {
        passwords_.VerifyNothing(password);
        throw RequestError(401, "wrong name or password");
    }
    if (!passwords_.Verify(rows[0][1].as<std::string>(), password)) throw RequestError(401, "wrong name or password");
    const std::string selector = RandomToken(kSelectorBytes);
    const std::string secret = RandomToken(kSecretBytes);
    const pqxx::row row = work.exec_params1(
        "INSERT INTO sessions (selector, secret_hash, account_id, expires_at)"
        " VALUES ($1, $2, $3, now() + $4 * interval '1 second')"
        " RETURNING to_char(expires_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')",
        selector, Bytes(Sha256Raw(secret)), rows[0][0].as<std::int64_t>(),
        static_cast<long long>(sessionLifetime_.count()));
    return {selector + "." + secret, row[0].as<std::string>()};
}

Account Accounts::Authenticate(pqxx::connection& connection, std::string_view token) const {
    const TokenParts parts = SplitToken(token);
    pqxx::nontransaction work(connection);
    const pqxx::result rows = work.exec_params(
        "SELECT s.secret_hash, s.expires_at > now(), a.id, a.name"
        " FROM sessions s JOIN accounts a ON a.id = s.account_id WHERE s.selector = $1",
        parts.selector);
    // The selector only finds the row; the secret decides, compared in constant time.
    if (rows.empty() || !ConstantTimeEqual(pqxx::binarystring(rows[0][0]).str(), Sha256Raw(parts.secret)))
        throw RequestError(401, "the login token is not valid");
    // Expiry is reported only once the secret has matched, so a wrong secret gets the same answer
    // whether the session is live or not.
    if (!rows[0][1].as<bool>()) throw RequestError(401, "the login has expired; log in again");
    return {rows[0][2].as<std::int64_t>(), rows[0][3].as<std::string>()};
}

void Accounts::LogOut(pqxx::connection& connection, std::string_view token) const {
    const TokenParts parts = SplitToken(token);
    pqxx::nontransaction work(connection);
    // Deletes by selector alone without a look at the secret, which is why the token has to be
    // authenticated first.
    work.exec_params("DELETE FROM sessions WHERE selector = $1", parts.selector);
}

void Accounts::PruneSessions(pqxx::connection& connection) {
    pqxx::nontransaction work(connection);
    // During the extra day an old token is still answered with "expired" and not "not valid".
    work.exec("DELETE FROM sessions WHERE expires_at < now() - interval '1 day'");
}

}  // namespace server

/*
 * Drives the account and session routes over HTTP against a real server with its own database,
 * then looks into that database and the log for what the replies can't show. A login yields a
 * token, which the tests then present on a read of run 1. No such run exists, so 404 means the
 * token was accepted and 401 that it was not. Each test builds its own TestServer, so the row
 * counts start from an empty accounts table.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ServerTestSupport.h"
#include "platform/Log.h"

namespace {

using server_test::Credentials;
using server_test::Reply;
using server_test::TestServer;

TEST(ServerAccounts, RegisterLogInUseAndLogOut) {
    TestServer server;
    // The searches at the end of the test read the recent log, so lines left by earlier tests in
    // the same process must go first.
    platform::Log::ClearRecent();
    const Reply created = server.Post("/api/v1/accounts", Credentials("Mira_01", "a long secret"));
    ASSERT_EQ(created.status, 201) << created.body;
    EXPECT_STREQ(created.json["name"].GetString(), "Mira_01");
    EXPECT_GT(created.json["id"].GetInt64(), 0);

    // The name is one whatever its letter case.
    EXPECT_EQ(server.Post("/api/v1/accounts", Credentials("mira_01", "other secret")).status, 409);

    // One login fails on the password and the other on the name, which has no account. Status and
    // body must match, or a reply would tell which names exist.
    const Reply wrong = server.Post("/api/v1/sessions", Credentials("Mira_01", "a wrong secret"));
    const Reply nobody = server.Post("/api/v1/sessions", Credentials("Nobody", "a long secret"));
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(nobody.status, 401);
    EXPECT_EQ(wrong.body, nobody.body) << "a wrong password and an unknown name must read alike";

    // Registered as Mira_01 and logged in as MIRA_01: the lookup ignores case just as the
    // duplicate check does.
    const Reply session = server.Post("/api/v1/sessions", Credentials("MIRA_01", "a long secret"));
    ASSERT_EQ(session.status, 200) << session.body;
    const std::string token = session.json["token"].GetString();
    EXPECT_FALSE(std::string(session.json["expiresAt"].GetString()).empty());

    // Neither the password nor the token is kept as it was given.
    EXPECT_EQ(server.Database().Query("SELECT count(*) FROM accounts WHERE password_hash LIKE '%a long secret%'"), "0");
    // The second registration got 409, so the table has one row and this reads the hash of
    // Mira_01. The prefix is that of an encoded Argon2id hash.
    EXPECT_EQ(server.Database().Query("SELECT left(password_hash, 10) FROM accounts"), "$argon2id$");
    // The token is a selector, a dot and a secret. Without a dot, npos + 1 wraps to 0 and the
    // whole token would be searched for.
    const std::string secret = token.substr(token.find('.') + 1);
    // The stored hash is binary, so convert_to turns the secret into bytes before position looks
    // for it. The selector column must not hold the whole token either.
    EXPECT_EQ(server.Database().Query("SELECT count(*) FROM sessions WHERE position(convert_to('" + secret +
                                      "', 'UTF8') in secret_hash) > 0 OR selector = '" + token + "'"),
              "0");

    EXPECT_EQ(server.Get("/api/v1/runs/1", token).status, 404) << "a valid token reaches the run lookup";
    std::string forged = token;
    // Picks a letter that surely differs from the last one: A becomes B, anything else becomes A.
    // The selector stays valid, so the refusal comes from the secret.
    forged.back() = forged.back() == 'A' ? 'B' : 'A';
    EXPECT_EQ(server.Get("/api/v1/runs/1", forged).status, 401) << "one character of the secret changed";
    EXPECT_EQ(server.Get("/api/v1/runs/1", "garbage").status, 401);
    EXPECT_EQ(server.Get("/api/v1/runs/1").status, 401);

    EXPECT_EQ(server.Delete("/api/v1/sessions", token).status, 204);
    EXPECT_EQ(server.Get("/api/v1/runs/1", token).status, 401) << "a token is dead once logged out";

    // The log saw every request, and neither secret.
    const std::string log = platform::Log::Recent();
    // Finding this line first shows that the log was recording, without which the two absences
    // below would prove nothing.
    EXPECT_NE(log.find("POST /api/v1/sessions 200"), std::string::npos) << log;
    EXPECT_EQ(log.find("a long secret"), std::string::npos) << log;
    EXPECT_EQ(log.find(secret), std::string::npos) << log;
}

TEST(ServerAccounts, ALoginExpires) {
    // The lifetime is cut to one second, so the 2.1 second sleep below ends well after the login
    // has run out.
    TestServer server([](server::ApiSettings& settings) { settings.sessionLifetime = std::chrono::seconds(1); });
    const std::string token = server.Player("Shortlived");
    // Player gives an empty token when registering or logging in fails, and going on with it would
    // get a 401 for the wrong reason.
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(server.Get("/api/v1/runs/1", token).status, 404);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    const Reply expired = server.Get("/api/v1/runs/1", token);
    EXPECT_EQ(expired.status, 401);
    // The body has to name expiry as the cause, since a bad token would also get 401.
    EXPECT_NE(expired.body.find("expired"), std::string::npos) << expired.body;
}

TEST(ServerAccounts, NamesAndPasswordsOutsideTheRulesAreRefused) {
    TestServer server;
    struct Case {
        std::string body;
        int status;
    };
    // Each row breaks one rule and keeps the rest valid where it can: "ab" and 25 letters miss the
    // name length from either side, "seven77" is 7 characters and the x's are 257. Rows written as
    // raw JSON hold what Credentials can't produce, such as a missing field, a wrong type or a
    // trailing comma.
    const Case cases[] = {
        {Credentials("ab", "long enough"), 400},
        {Credentials(std::string(25, 'a'), "long enough"), 400},
        {Credentials("Robert'); DROP TABLE accounts;--", "long enough"), 400},
        {Credentials("name with space", "long enough"), 400},
        {Credentials("Jos\xc3\xa9", "long enough"), 400},
        {Credentials("ShortPass", "seven77"), 400},
        {Credentials("LongPass", std::string(257, 'x')), 400},
        {R"({"name":"NulPass","password":"abc\u0000defgh"})", 400},
        {R"({"name":"NoPassword"})", 400},
        {R"({"name":42,"password":"long enough"})", 400},
        {R"(["Mira","long enough"])", 400},
        {"", 400},
        {"{\"name\":\"BadUtf8\",\"password\":\"long \xff\xfe enough\"}", 400},
        {R"({"name":"Surrogate","password":"long \ud800 enough"})", 400},
        {R"({"name":"Deep","password":{"a":{"b":{"c":{"d":{"e":1}}}}}})", 400},
        {R"({"name":"Trailing","password":"long enough",})", 400},
    };
    for (const Case& c : cases) {
        const Reply reply = server.Post("/api/v1/accounts", c.body);
        EXPECT_EQ(reply.status, c.status) << c.body << " -> " << reply.body;
        // Even a body that can't be parsed is answered with a JSON object that has an error
        // member.
        EXPECT_TRUE(reply.json.IsObject() && reply.json.HasMember("error")) << c.body << " -> " << reply.body;
    }
    EXPECT_EQ(server.Database().Query("SELECT count(*) FROM accounts"), "0");

    // SQL in a password is only bytes to hash: it registers and logs in, and the tables stand.
    const std::string sqlPassword = "x'); DELETE FROM accounts; --";
    EXPECT_EQ(server.Post("/api/v1/accounts", Credentials("Quoted", sqlPassword)).status, 201);
    EXPECT_EQ(server.Post("/api/v1/sessions", Credentials("Quoted", sqlPassword)).status, 200);
    // A name that registration would refuse gets the same 401 at login as an unknown one, and the
    // quote does not widen the lookup to the existing account.
    EXPECT_EQ(server.Post("/api/v1/sessions", Credentials("Quoted' OR '1'='1", sqlPassword)).status, 401);
    EXPECT_EQ(server.Database().Query("SELECT count(*) FROM accounts"), "1");
}

}  // namespace

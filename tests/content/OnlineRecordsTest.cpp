// The online client's plain parts: server addresses as a player writes them, the login kept
// where only the player can read it, and the server's answers read into values or reasons.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "content/OnlineApi.h"
#include "content/OnlineLogin.h"
#include "support/TempDir.h"

namespace {

TEST(ServerAddress, IsWrittenOneWayOrRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* written;  // nullptr: refused
    };
    // Blank input is accepted and becomes the empty address; it is not an error. Otherwise the
    // scheme must be http or https and a host must follow it. The scheme is lowered while the host
    // keeps its case, outer spaces and all trailing slashes go, and a path such as /api stays.
    // Inner spaces, queries and fragments are refused.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"  HTTPS://Scores.Example.org/ ", "https://Scores.Example.org"},
        {"http://host/api//", "http://host/api"},
        {"ftp://host", nullptr},
        {"127.0.0.1:8080", nullptr},
        {"http://", nullptr},
        {"http:///path", nullptr},
        {"http://host/a b", nullptr},
        {"http://host/?q=1", nullptr},
        {"http://host/#top", nullptr},
    };
    for (const Case& c : cases) {
        auto written = content::NormaliseServerAddress(c.text);
        if (!c.written) {
            EXPECT_FALSE(written) << c.text;
            continue;
        }
        ASSERT_TRUE(written) << c.text << ": " << written.Error().message;
        EXPECT_EQ(written.Value(), c.written) << c.text;
        // Normalising twice must change nothing, so an address that is already in its written form
        // can be passed through again.
        EXPECT_EQ(content::NormaliseServerAddress(written.Value()).Value(), written.Value()) << "once written, it stays";
    }
}

TEST(AccountNames, TakeWhatTheServerTakes) {
    // The checks return the problem, so false means accepted. The longest good name has 24
    // characters and the first bad one of that kind has 25; "ab" shows that two are too few.
    for (const char* good : {"ada", "Player_One-2", "abcdefghijklmnopqrstuvwx"}) EXPECT_FALSE(content::CheckAccountName(good)) << good;
    for (const char* bad : {"", "ab", "abcdefghijklmnopqrstuvwxy", "a b", "ad'a", "ad;a--", "\xc3\xa9t\xc3\xa9"})
        EXPECT_TRUE(content::CheckAccountName(bad)) << bad;
    EXPECT_TRUE(content::CheckPassword("short"));
    EXPECT_FALSE(content::CheckPassword("long enough"));
    // Passwords have an upper bound as well: 257 characters are refused, though a long one such as
    // the 11 characters above passes.
    EXPECT_TRUE(content::CheckPassword(std::string(257, 'x')));
}

TEST(OnlineLogin, IsKeptInAFileOnlyThePlayerCanReadAndForgotten) {
    testing_support::TempDir dir;
    const auto file = content::LoginFile(dir.Path());
    const mode_t old = umask(0);  // a lax umask changes nothing
    const auto written = content::WriteLogin(file, {"http://127.0.0.1:1", "ada", "secret-token", "2099-01-01T00:00:00Z"});
    // The umask belongs to the whole process, so it is put back before the first assertion, which
    // could otherwise leave the test early with it still at zero.
    umask(old);
    ASSERT_TRUE(written) << written.Error().Text();
    struct stat info{};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The mask drops the file type bits that stat returns in st_mode and leaves only the
    // permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const auto read = content::ReadLogin(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->token, "secret-token");
    EXPECT_EQ(read->name, "ada");
    ASSERT_TRUE(content::ForgetLogin(file));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(content::ReadLogin(file));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before ReadLogin opens it.
    std::ofstream(file) << "{\"server\": 3";
    EXPECT_FALSE(content::ReadLogin(file)) << "a damaged file is no login";
}

// Builds an answer that did arrive: the first field is true and the transport error is empty. The
// unreachable server below is written out in full because it needs the opposite.
content::Answer Reply(long status, std::string body) { return {true, status, std::move(body), {}}; }

TEST(OnlineBoard, ReadsTheTopAndThePlayersPlaceOrSaysWhatIsWrong) {
    // The second entry has no playedAt and must still be read. The player's own place comes apart
    // from the top list, here rank 14 beside a list of two.
    auto board = content::ReadBoard(Reply(200, R"({"entries":[{"rank":1,"name":"ada","score":900,"accuracy":99.5,
        "playedAt":"2027-01-01T10:00:00Z"},{"rank":2,"name":"bob","score":800,"accuracy":90}],
        "player":{"rank":14,"name":"cyd","score":300,"accuracy":70.25}})"));
    ASSERT_TRUE(board) << board.Error().message;
    ASSERT_EQ(board.Value().top.size(), 2u);
    EXPECT_EQ(board.Value().top[0].name, "ada");
    EXPECT_EQ(board.Value().top[1].score, 800);
    ASSERT_TRUE(board.Value().player);
    EXPECT_EQ(board.Value().player->rank, 14);
    EXPECT_DOUBLE_EQ(board.Value().player->accuracy, 70.25);

    struct Case {
        content::Answer answer;
        const char* reason;
    };
    // A bad entry fails the whole board. For a status such as 503 the server's own error text is
    // the reason, and when the body holds none, as with 502, the status number stands in. With no
    // answer at all, the transport error is quoted.
    const Case cases[] = {
        {Reply(200, R"({"entries":[{"rank":1,"score":9}]})"), "lacks its rank, name or score"},
        {Reply(200, R"({"entries":3})"), "holds no entries"},
        {Reply(200, "<html>"), "not valid JSON"},
        {Reply(503, R"({"error":"the database is busy"})"), "the database is busy"},
        {Reply(502, "Bad Gateway"), "HTTP 502"},
        {content::Answer{false, 0, "", "Connection refused"}, "cannot be reached (Connection refused)"},
    };
    for (const Case& c : cases) {
        auto read = content::ReadBoard(c.answer);
        ASSERT_FALSE(read) << c.reason;
        EXPECT_NE(read.Error().message.find(c.reason), std::string::npos) << read.Error().message;
    }
}

TEST(OnlineRequests, PutNothingUntrustedInAPathAndTheTokenOnlyInItsHeader) {
    auto status = content::RunStatusRequest("http://h", "../../accounts", "tok");
    // A run id holding path parts is replaced as a whole by the word invalid, so the request stays
    // below the runs path.
    EXPECT_EQ(status.url, "http://h/api/v1/runs/invalid");
    EXPECT_EQ(status.bearerToken, "tok");
    auto board = content::BoardRequest("http://h", std::string(64, 'f'), 2, 1.0, 10, "ada&top=1000");
    // The name holds an ampersand, so the around parameter is left out altogether and top stays
    // 10. The rate is written with two decimals, 1.0 as 1.00.
    EXPECT_EQ(board.url, "http://h/api/v1/boards/" + std::string(64, 'f') + "/2?rate=1.00&top=10");
    board = content::BoardRequest("http://h", "abc", 1, 1.25, 10, "ada");
    EXPECT_EQ(board.url, "http://h/api/v1/boards/abc/1?rate=1.25&top=10&around=ada");
    content::QueuedRun run;
    run.server = "http://h";
    run.clientRunId = "id";
    run.replay = {0xff, 0x00, 0x10};
    auto submit = content::SubmitRunRequest(run, "tok");
    // The replay travels as base64: the bytes FF 00 10 split into the six-bit values 63, 48, 0 and
    // 16, which are the characters / w A Q.
    EXPECT_NE(submit.body.find("\"replay\":\"/wAQ\""), std::string::npos) << submit.body;
    EXPECT_EQ(submit.body.find("tok"), std::string::npos);
}

}  // namespace

// The game's online parts in the menu on the demo content, against a stand-in server on
// 127.0.0.1: the Online section makes an account and logs in, free play shows the chart's board
// once it comes (the menu runs on while it is awaited), and the game stays offline by default.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "content/Online.h"
#include "content/OnlineLogin.h"
#include "menu/MenuFixture.h"
#include "menu/OnlineBoardView.h"
#include "menu/OptionsV2.h"
#include "menu/ResultsPanel.h"
#include "platform/DataFolder.h"
#include "platform/ui/TextField.h"
#include "support/StandInScoreServer.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using menu::OptionsV2;

// Lets the menu make real requests on their own threads while the test steps frames, so waits on
// panels count frames and waits on the server go by the wall clock.
class OnlineMenu : public menu_test::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Enabling comes after the base set-up and does not connect by itself: with no server set
        // the status still reads Offline.
        content::Online::Enable(true);
    }
    // Waits up to 300 frames for the panels to stop, so the next press meets a panel at rest. A
    // failed ASSERT in a helper like this one leaves the helper but not the test that called it.
    void Rest() { ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 300)); }
    // Frames go on while a request runs on its own thread: step them until `done`, for at most
    // a few seconds of the wall clock.
    template <class Condition>
    bool StepUntil(Condition done) {
        // The steady clock keeps the limit right if the system time changes. The condition is
        // asked after a frame has run, and the short sleep leaves time to the request's thread.
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
            Step();
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    platform::TextField& Field(const std::string& name) { return Find<platform::TextField>(name); }
    void OpenOnline() {
        OpenMenu();
        ASSERT_TRUE(Press("Options"));
        Rest();
        ASSERT_TRUE(Press("Online"));
        Rest();
    }
    testing_support::TempDir dir_;
};

TEST_F(OnlineMenu, TheGameIsOfflineUntilAServerIsSetAndShowsNoBoard) {
    EXPECT_EQ(OptionsV2::onlineServer, "");
    OpenOnline();
    EXPECT_EQ(TextOf("Online Status"), "Offline: runs stay on this machine.");
    // A bad address is refused with the reason and leaves the setting alone.
    Field("Online Server").SetValue("ftp://example");
    ASSERT_TRUE(Press("Online Save Server"));
    EXPECT_NE(TextOf("Online Message").find("http://"), std::string::npos) << TextOf("Online Message");
    EXPECT_EQ(OptionsV2::onlineServer, "");
    ASSERT_TRUE(Press("Online Back"));
    Rest();
    ASSERT_TRUE(Press("Options Back"));
    Rest();
    ASSERT_TRUE(Press("Free Play"));
    Rest();
    EXPECT_FALSE(Menu()->freePlay.onlineBoard.Get()->gameObject().ActiveSelf());
}

TEST_F(OnlineMenu, AnAccountIsMadeAndLoggedInAndTheLoginKeptOnlyForThePlayer) {
    testing_support::StandInScoreServer server(dir_.Path(), 0);
    OpenOnline();
    // The slash at the end has to be dropped on saving, so one server has one spelling.
    Field("Online Server").SetValue(server.Address() + "/");
    ASSERT_TRUE(Press("Online Save Server"));
    EXPECT_EQ(OptionsV2::onlineServer, server.Address()) << "kept as written once";
    EXPECT_EQ(TextOf("Online Status"), "Not logged in: finished runs wait until you log in.");

    Field("Online Name").SetValue("Mira_01");
    Field("Online Password").SetValue("short");
    ASSERT_TRUE(Press("Online Create Account"));
    // Five characters are refused without asking the server: the message is checked with no
    // StepUntil in between.
    EXPECT_EQ(TextOf("Online Message"), "A password has at least 8 characters.");

    Field("Online Password").SetValue("a long secret");
    EXPECT_EQ(Field("Online Password").Shown().find("a long"), std::string::npos) << "dots, not the password";
    ASSERT_TRUE(Press("Online Create Account"));
    ASSERT_TRUE(StepUntil([&] { return TextOf("Online Message") == "Logged in."; })) << TextOf("Online Message");
    EXPECT_NE(TextOf("Online Status").find("Mira_01"), std::string::npos);
    EXPECT_EQ(Field("Online Password").Value(), "") << "the password goes once used";

    const auto file = content::LoginFile(platform::DataFolder::Path());
    struct stat info{};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The mask drops the file type bits; 0600 lets the owner alone read and write the login.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream settings(platform::DataFolder::Path() / "prefs.sqlite", std::ios::binary);
    const std::string stored{std::istreambuf_iterator<char>(settings), {}};
    EXPECT_EQ(stored.find(content::ReadLogin(file)->token), std::string::npos) << "no token beside the settings";

    // The same name again is refused with the server's reason.
    ASSERT_TRUE(Press("Online Log Out"));
    EXPECT_FALSE(content::ReadLogin(file));
    // The password has to be typed again, since the field was emptied after its first use.
    Field("Online Password").SetValue("a long secret");
    ASSERT_TRUE(Press("Online Create Account"));
    // Matching just the start of the message lets the wait end whatever the reason is; the next
    // line then checks the reason itself.
    ASSERT_TRUE(StepUntil([&] { return TextOf("Online Message").rfind("The account was not made", 0) == 0; }));
    EXPECT_EQ(TextOf("Online Message"), "The account was not made: That name is taken.");
}

TEST_F(OnlineMenu, FreePlayShowsTheBoardOnceItComesAndTheMenuRunsOnMeanwhile) {
    const auto release = dir_.Path() / "release-boards";
    // The server keeps back its boards until this file exists, so the loading state lasts as long
    // as the test needs.
    testing_support::StandInScoreServer server(dir_.Path(), 0, {"--hold-boards", release.string()});
    OptionsV2::onlineServer = server.Address();
    // No Save Server press happens here, so the option and the shared connection are both set by
    // hand, before the menu opens.
    content::Online::Shared().SetServer(server.Address());
    OpenMenu();
    ASSERT_TRUE(Press("Free Play"));
    Rest();
    ASSERT_TRUE(Menu()->freePlay.onlineBoard.Get()->gameObject().ActiveSelf());
    // The server holds its answer: frames go on, the board says it is loading.
    const std::uint64_t before = Engine().FrameCount();
    for (int i = 0; i < 30; ++i) {
        Step();
        std::this_thread::sleep_for(2ms);
    }
    // A menu that waited for the answer inside a frame would hang in the loop above, as the answer
    // is still held.
    EXPECT_EQ(Engine().FrameCount(), before + 30);
    EXPECT_EQ(TextOf("Online Board Message"), "Loading...");
    // The temporary stream closes at the end of this statement, so the file exists before the
    // waiting starts.
    std::ofstream(release).put('\n');
    ASSERT_TRUE(StepUntil([&] { return !TextOf("Online Board 1-5").empty(); }));
    EXPECT_EQ(TextOf("Online Board 1-5").substr(0, 16), "1. Player01 1000");
    EXPECT_NE(TextOf("Online Board 6-10").find("10. Player10 910"), std::string::npos);

    // Another music rate is another board.
    OptionsV2::musicRate = 1.5f;
    // No button is pressed after the rate changes: the view must notice it as frames run. Testing
    // for the new first row keeps the wait going while the old board is still shown.
    ASSERT_TRUE(StepUntil([&] { return TextOf("Online Board 1-5").rfind("1. Rated01", 0) == 0; })) << TextOf("Online Board 1-5");
}

TEST(OnlineTexts, TheBoardSplitsIntoTwoColumnsAndThePlayerIsMarkedOrPlaced) {
    content::OnlineBoard board;
    // Ten places with scores from 999 down to 990. The long names are cut to eight characters and
    // a dot, so they read AVeryLon., while Mira_01 fits whole.
    for (int i = 1; i <= 10; ++i) board.top.push_back({i, i == 3 ? "Mira_01" : "AVeryLongNameIndeed" + std::to_string(i), 1000 - i, 0, ""});
    auto texts = menu::MakeOnlineBoardTexts(board, "Mira_01");
    EXPECT_EQ(texts.firstColumn,
              "1. AVeryLon. 999\n2. AVeryLon. 998\n<color=#FFD966>3. Mira_01 997</color>\n4. AVeryLon. 996\n5. AVeryLon. 995");
    EXPECT_EQ(texts.secondColumn.substr(0, 16), "6. AVeryLon. 994");
    EXPECT_EQ(texts.player, "") << "listed already";
    // Two rows leave the second column empty, and the player, now outside the list, gets a line
    // with the place and score instead.
    board.top.resize(2);
    board.player = content::BoardEntry{14, "Bo_b", 300, 70, ""};
    texts = menu::MakeOnlineBoardTexts(board, "Bo_b");
    EXPECT_EQ(texts.secondColumn, "");
    EXPECT_EQ(texts.player, "You: #14, 300");
}

TEST(OnlineTexts, TheResultsLineSaysWhereTheRunStands) {
    using content::QueuedRunState;
    using content::SubmissionStatus;
    // No status at all reads as still sending. The last field tells the two queued runs apart by
    // what they wait for, the second carries the reason shown and the third the verified score.
    struct Case {
        std::optional<SubmissionStatus> status;
        const char* text;
    };
    const Case cases[] = {
        {std::nullopt, "Online: sending the run to the server..."},
        {SubmissionStatus{QueuedRunState::Queued, "", std::nullopt, "the server"},
         "Online: no answer from the server yet; the run is kept and sent again."},
        {SubmissionStatus{QueuedRunState::Queued, "", std::nullopt, "a log in"}, "Online: kept until you log in (Options, Online)."},
        {SubmissionStatus{QueuedRunState::Submitted, "", std::nullopt, ""}, "Online: the server is re-playing the run..."},
        {SubmissionStatus{QueuedRunState::Verified, "", 720, ""}, "Online: <color=#6BFF6B>verified</color>, score 720."},
        {SubmissionStatus{QueuedRunState::Rejected, "the score differs", std::nullopt, ""},
         "Online: <color=#FF6B6B>not verified</color>: the score differs."},
        {SubmissionStatus{QueuedRunState::Refused, "the replay is truncated", std::nullopt, ""},
         "Online: <color=#FF6B6B>not taken</color>: the replay is truncated."},
    };
    for (const Case& c : cases) EXPECT_EQ(menu::OnlineStatusText(c.status), c.text);
}

}  // namespace

// Opening the "Extras" catalogue scene from the main menu through its scene loader: the pack
// installed, missing (the download panel, then Continue), failing (Retry and Cancel) and
// cancelled; and the bootstrap scene that opens the menu.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "content/DownloadPanel.h"
#include "content/SceneBootstrap.h"
#include "content/SceneLoader.h"
#include "menu/MenuFixture.h"
#include "menu/NotificationObject.h"
#include "platform/assets/AssetPacks.h"
#include "platform/assets/Catalogue.h"
#include "scenes/BootstrapScene.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using menu_test::MenuFixture;

// Starts each test with the menu open and holds the helpers that follow a press of Extras frame by
// frame. The content root is a constructor argument so that a derived fixture can run the same
// steps on other content.
class ExtrasLoader : public MenuFixture {
protected:
    explicit ExtrasLoader(fs::path content = menu_test::DemoContent()) : MenuFixture(std::move(content)) {}
    void SetUp() override {
        MenuFixture::SetUp();
        platform::assets::AssetPacks::SetBandwidthLimit(0);
        OpenMenu();
    }
    void TearDown() override {
        // The limit is set through a static call and outlasts the fixture. Without this, the limit
        // of 64 that the cancel tests set would slow the downloads of later tests in the same
        // process.
        platform::assets::AssetPacks::SetBandwidthLimit(platform::assets::AssetPacks::kDefaultBandwidthBytesPerSecond);
        MenuFixture::TearDown();
    }
    // Looks the open panel up by name on each call and gives null when there is none, so tests can
    // wait both for it to appear and for it to go. A pointer from here must not be used after the
    // panel closes.
    content::DownloadPanel* Panel() {
        platform::GameObject* object = Engine().FindObject("Download Panel (open)");
        return object ? object->GetComponent<content::DownloadPanel>() : nullptr;
    }
    bool Shown(const std::string& name) { return Engine().FindObject(name) != nullptr; }
    // Pack copies run on a thread in real time while frames cost none: step until done, for at
    // most half a minute of real time.
    bool RunUntil(const std::function<bool()>& done) {
        // The condition is tested before the clock and before a step, so one that already holds
        // costs no frame. Running out of time returns false, which the caller's assertion reports.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step();
        }
        return true;
    }
    // Without a notification this gives an empty text, so a search in it fails as a normal
    // expectation.
    std::string NotificationText() {
        platform::GameObject* note = Engine().FindObject("Notification");
        return note ? note->GetComponent<menu::NotificationObject>()->notificationText->text : "";
    }
};

TEST_F(ExtrasLoader, AnInstalledPackOpensTheSceneStraightAway) {
    // The pack is fully installed before the press, so the loader has nothing to fetch and no
    // panel may come up.
    platform::assets::AssetPacks::Download("extras")->Wait();
    ASSERT_TRUE(Press("Extras"));
    ASSERT_TRUE(RunUntil([this] { return Engine().ActiveSceneKey() == "Extras"; }));
    EXPECT_EQ(Panel(), nullptr);
    Step(2);
    EXPECT_TRUE(Shown("Credits Page 0"));
    EXPECT_NE(TextOf("Credits Title"), "");
}

TEST_F(ExtrasLoader, AMissingPackIsDownloadedOnThePanelThenContinueOpensTheScene) {
    ASSERT_TRUE(Press("Extras"));
    ASSERT_TRUE(Press("Extras")) << "a second press is taken but opens nothing more";
    ASSERT_TRUE(RunUntil([this] { return Panel() != nullptr; }));
    // The reference is used across many steps, which holds because the panel stays open until
    // Continue is pressed.
    content::DownloadPanel& panel = *Panel();
    EXPECT_EQ(panel.assetLabel, "Extras");
    EXPECT_EQ(panel.packName, "extras");
    ASSERT_TRUE(RunUntil([&panel] { return panel.Succeeded(); }));
    EXPECT_EQ(panel.percentDownload->text, "100%");
    ASSERT_NE(panel.title, nullptr);
    EXPECT_EQ(panel.title->text, "Download complete") << "not still downloading beside Continue";
    EXPECT_TRUE(panel.continueBtn->ActiveSelf());
    EXPECT_FALSE(panel.cancelBtn->ActiveSelf());
    EXPECT_EQ(panel.downloadAsyncTask, nullptr) << "the finished download's handle is let go";
    EXPECT_NE(NotificationText().find("installed"), std::string::npos);
    // Panels are counted among the canvas's children because a lookup by name gives a single
    // object and would not show a second one opened by the second press.
    int panels = 0;
    for (platform::Transform* child : Object("Menu Covering Canvas").transform.Children())
        panels += child->gameObject().name == "Download Panel (open)" ? 1 : 0;
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(Engine().ActiveSceneKey(), "Menu") << "nothing opens before Continue";
    ASSERT_TRUE(Press("Continue"));
    ASSERT_TRUE(RunUntil([this] { return Engine().ActiveSceneKey() == "Extras"; }));
}

TEST_F(ExtrasLoader, CancelStopsTheDownloadAndLeavesTheMenuOpen) {
    platform::assets::AssetPacks::SetBandwidthLimit(64);  // a few bytes a frame: still running
    ASSERT_TRUE(Press("Extras"));
    // Both parts are needed: the panel can be there before its download handle is set, and the
    // test goes on to use that handle.
    ASSERT_TRUE(RunUntil([this] { return Panel() && Panel()->downloadAsyncTask; }));
    EXPECT_TRUE(Panel()->cancelBtn->ActiveSelf());
    EXPECT_FALSE(Panel()->continueBtn->ActiveSelf());
    // The handle is copied out because the panel is gone after Cancel, while the end of the
    // download is still to be checked.
    const auto download = Panel()->downloadAsyncTask;
    ASSERT_TRUE(Press("Cancel"));
    // The panel closing and the copy thread stopping need not fall in the same frame, so the wait
    // covers both.
    ASSERT_TRUE(RunUntil([this, &download] { return Panel() == nullptr && download->IsDone(); }));
    EXPECT_TRUE(download->Failed()) << "cancelled, not finished";
    EXPECT_EQ(Engine().ActiveSceneKey(), "Menu");
    // The handle says how this download ended; this asks the packs themselves, so a cancelled pack
    // that still counted as installed would be caught. The answer arrives asynchronously and needs
    // frames to go by.
    auto states = platform::assets::AssetPacks::GetPackStates({"extras"});
    while (!states->IsDone()) Step();
    EXPECT_NE(states->States().front().status, platform::assets::PackStatus::Completed);
}

// The demo content with the extras pack damaged: every file a link to the demo's, except the
// pack's scene record, which no longer matches its manifest.
class DamagedExtras {
public:
    DamagedExtras() {
        const fs::path demo = menu_test::DemoContent();
        for (const fs::directory_entry& entry : fs::directory_iterator(demo)) {
            if (entry.path().filename() != "packs") fs::create_directory_symlink(entry.path(), dir_.Path() / entry.path().filename());
        }
        // This folder is made for real, not linked, so that one pack inside it can differ. The
        // extras pack is copied in full because appending to a file behind a link would change the
        // demo content that the other tests read.
        fs::create_directories(dir_.Path() / "packs");
        for (const fs::directory_entry& entry : fs::directory_iterator(demo / "packs")) {
            if (entry.path().filename() == "extras") {
                fs::copy(entry.path(), dir_.Path() / "packs" / "extras", fs::copy_options::recursive);
            } else {
                fs::create_directory_symlink(entry.path(), dir_.Path() / "packs" / entry.path().filename());
            }
        }
        // One trailing space is still valid JSON, so the record stays readable and only its bytes
        // differ from what the manifest lists. The temporary stream closes at the end of the
        // statement, so the change is written before any test reads it.
        std::ofstream(dir_.Path() / "packs" / "extras" / "catalogue" / "scenes" / "Extras.json", std::ios::app) << " ";
    }
    fs::path Root() const { return dir_.Path(); }

private:
    testing_support::TempDir dir_;
};

class FailingExtras : public ExtrasLoader {
protected:
    FailingExtras() : ExtrasLoader(Damaged().Root()) {}
    // A function-local static is built on first use, which is early enough for the base class
    // constructor that needs the path. The copy is made once and shared by the tests of this
    // fixture.
    static DamagedExtras& Damaged() {
        static DamagedExtras copy;
        return copy;
    }
};

TEST_F(FailingExtras, AFailedDownloadShowsTheErrorWithRetryAndCancel) {
    ASSERT_TRUE(Press("Extras"));
    ASSERT_TRUE(RunUntil([this] { return Panel() && !Panel()->ErrorText().empty(); }));
    content::DownloadPanel& panel = *Panel();
    EXPECT_FALSE(panel.Succeeded());
    EXPECT_FALSE(panel.continueBtn->ActiveSelf()) << "a failure is not reported as success";
    EXPECT_TRUE(panel.retryBtn->ActiveSelf());
    EXPECT_TRUE(panel.cancelBtn->ActiveSelf());
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // label begins with these words and leaves the reason after them free.
    EXPECT_EQ(panel.percentDownload->text.rfind("Download failed", 0), 0u) << panel.percentDownload->text;
    EXPECT_NE(panel.percentDownload->text, "100%");
    EXPECT_EQ(panel.title->text, "Not installed");
    EXPECT_NE(NotificationText().find("Download failed"), std::string::npos);
    ASSERT_TRUE(Press("Retry"));
    // Retry works on the same panel, so the reference taken before it still holds. The pack is
    // still damaged, so the second attempt has to end in an error as well.
    ASSERT_TRUE(RunUntil([&panel] { return !panel.ErrorText().empty(); })) << "fails again";
    ASSERT_TRUE(Press("Cancel"));
    Step(2);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(Engine().ActiveSceneKey(), "Menu");
}

// A long failure reason stays between the panel's title and its buttons, and inside the banner
// that tells it.
TEST_F(FailingExtras, TheFailureTextFitsThePanelAndItsBanner) {
    ASSERT_TRUE(Press("Extras"));
    ASSERT_TRUE(RunUntil([this] { return Panel() && !Panel()->ErrorText().empty(); }));
    Step();
    // The frame is drawn first, since the measurements below come from the label's cached text.
    media_->DrawFrame();
    // Gives the area the text itself takes on screen, not the box it was given, because long text
    // can run past its box. Nothing placed gives an empty area, which the height assertions reject
    // before the edges are compared.
    auto drawn = [](platform::Text& label) {
        const platform::render::RectF box = label.gameObject().GetComponent<platform::RectTransform>()->ScreenRect();
        const auto quad = label.Cache().Place(box);
        return quad ? quad->dest : platform::render::RectF{};
    };
    auto screenRect = [this](const std::string& name) { return Find<platform::RectTransform>(name).ScreenRect(); };
    platform::Text& percent = *Panel()->percentDownload;
    const platform::render::RectF text = drawn(percent);
    ASSERT_GT(text.h, 0.0f);
    const platform::render::RectF title = screenRect("Title");
    // Y grows downwards: the title's lower edge is y + h, and the text must end at or above the
    // top of Cancel.
    EXPECT_GE(text.y, title.y + title.h) << "the reason starts below the title";
    EXPECT_LE(text.y + text.h, screenRect("Cancel").y) << "and ends above the buttons";

    platform::GameObject& note = Object("Notification");
    platform::Text& noteText = *note.GetComponent<menu::NotificationObject>()->notificationText;
    const platform::render::RectF line = drawn(noteText);
    const platform::render::RectF banner = note.GetComponent<platform::RectTransform>()->ScreenRect();
    ASSERT_GT(line.h, 0.0f);
    EXPECT_GE(line.y, banner.y);
    EXPECT_LE(line.y + line.h, banner.y + banner.h) << "the banner's text stays on the banner";
}

// Each way a shown panel is closed leaves the template for the next press of Extras, and no
// handler runs on the template (a download of "" would be one).
TEST_F(FailingExtras, EveryWayOfClosingAFailedPanelLetsExtrasOpenItAgain) {
    // The second round of each way proves that the first closing left something to open again. The
    // log is read once after all four rounds, so a handler running on the template in any of them
    // is seen.
    for (const bool retryFirst : {false, true}) {
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(Press("Extras")) << "retry first " << retryFirst << ", round " << round;
            ASSERT_TRUE(RunUntil([this] { return Panel() && !Panel()->ErrorText().empty(); }));
            if (retryFirst) {
                content::DownloadPanel& panel = *Panel();
                ASSERT_TRUE(Press("Retry"));
                ASSERT_TRUE(RunUntil([&panel] { return !panel.ErrorText().empty(); }));
            }
            ASSERT_TRUE(Press("Cancel"));
            Step(2);
            EXPECT_EQ(Panel(), nullptr);
        }
    }
    EXPECT_EQ(game_.LogText().find("Download of \"\""), std::string::npos) << game_.LogText();
}

TEST_F(ExtrasLoader, CancelDuringADownloadLetsExtrasOpenThePanelAgain) {
    platform::assets::AssetPacks::SetBandwidthLimit(64);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Press("Extras")) << "round " << round;
        ASSERT_TRUE(RunUntil([this] { return Panel() && Panel()->downloadAsyncTask; }));
        const auto download = Panel()->downloadAsyncTask;
        ASSERT_TRUE(Press("Cancel"));
        // The old download must have ended before the next round, so that the second press starts
        // a new one.
        ASSERT_TRUE(RunUntil([this, &download] { return Panel() == nullptr && download->IsDone(); }));
    }
    EXPECT_EQ(game_.LogText().find("Download of \"\""), std::string::npos) << game_.LogText();
}

// Unlike the Extras fixture this one does not open the menu in its setup, so the menu found here
// was opened by the bootstrap scene.
class Bootstrap : public MenuFixture {};

TEST_F(Bootstrap, OpensTheMenuFromTheCatalogue) {
    Engine().LoadScene("Bootstrap");
    Step(3);
    EXPECT_EQ(Engine().ActiveSceneKey(), "Menu");
    EXPECT_NE(Menu(), nullptr);
}

TEST(BootstrapFailure, AMenuThatCannotOpenIsLoggedAndShownWithAWayToQuit) {
    testing_support::HeadlessGame game;
    platform::media::MediaOptions options;
    options.display = platform::media::Display::Headless;
    platform::media::MediaBackend media(game.engine(), options);
    scenes::UseContent(menu_test::DemoContent());
    // Bootstrap is the only scene registered, so its attempt to open the menu has to fail. The
    // menu fixture is not used here; the engine and a headless media backend are set up by hand.
    game.engine().RegisterScene(2, "Bootstrap", scenes::BuildBootstrapScene);  // no menu scene
    game.engine().LoadScene("Bootstrap");
    game.StepFrames(3);
    platform::GameObject* error = game.engine().FindObject("Start Error");
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->GetComponentInChildren<platform::Text>()->text.find("Menu"), std::string::npos);
    EXPECT_NE(game.LogText().find("The game could not start"), std::string::npos);
    // The click handler is called directly with an empty event, so the check does not depend on
    // where the button is on screen.
    game.engine().FindObject("Quit")->GetComponent<platform::Button>()->OnPointerClick({});
    EXPECT_TRUE(game.engine().QuitRequested());
}

}  // namespace

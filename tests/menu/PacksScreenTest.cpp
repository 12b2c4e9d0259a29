// The Packs screen against a real web pack store: the demo content's store served over HTTP on
// 127.0.0.1 by scripts/serve-pack-store.py (slowly, so a download can be watched), its address
// typed into the screen's field (kept as the packStore setting), the store listed with
// each pack's size and state, then a pack installed with its progress and rate shown, removed,
// and a second download cancelled.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <thread>

#include "menu/MenuFixture.h"
#include "platform/DataFolder.h"
#include "platform/assets/AssetPacks.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Navigation.h"
#include "platform/Prefs.h"
#include "menu/OptionsV2.h"

extern char** environ;

namespace {

using platform::assets::AssetPacks;

// The serve script as a child process, with the address it printed.
class StoreServer {
public:
    StoreServer(const std::filesystem::path& content, const std::string& bytesPerSecond) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string script = std::string(BEATDUEL_SOURCE_DIR) + "/scripts/serve-pack-store.py";
        const std::string folder = content.string();
        const char* argv[] = {"python3", script.c_str(), "--content", folder.c_str(), "--port", "0",
                              "--rate", bytesPerSecond.c_str(), "--quiet", nullptr};
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // "serving N packs from ... at http://127.0.0.1:PORT/"
        std::FILE* in = fdopen(out[0], "r");
        char line[1024] = {};
        if (in && std::fgets(line, sizeof line, in)) {
            const std::string text = line;
            if (const auto at = text.find("http://"); at != std::string::npos)
                url_ = text.substr(at, text.find_last_not_of("\n") - at + 1);
        }
        if (in) std::fclose(in);
    }
    ~StoreServer() {
        if (pid_ > 0) {
            kill(pid_, SIGINT);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Url() const { return url_; }

private:
    pid_t pid_ = -1;
    std::string url_;
};

class PacksScreen : public menu_test::MenuFixture {
protected:
    // The store answers on threads of their own, in real time.
    bool WaitFor(const std::function<bool()>& done, double seconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            Step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The row listing `pack`, or null.
    platform::GameObject* RowOf(const std::string& pack) {
        for (int i = 0; i < 6; ++i) {
            platform::GameObject* row = Engine().FindObject("Pack Row " + std::to_string(i));
            if (row && Label(*row, "Name") == pack) return row;
        }
        return nullptr;
    }
    std::string Label(platform::GameObject& row, const std::string& child) {
        platform::GameObject* object = row.FindChild(child);
        auto* text = object ? object->GetComponentInChildren<platform::Text>() : nullptr;
        return text ? text->text : std::string("(none)");
    }
    std::string Action(platform::GameObject& row) {
        for (platform::Transform* child : row.transform.Children())
            if (child->gameObject().name.rfind("Pack Action", 0) == 0) return Label(row, child->gameObject().name);
        return "(none)";
    }
    bool PressAction(platform::GameObject& row) {
        for (platform::Transform* child : row.transform.Children())
            if (child->gameObject().name.rfind("Pack Action", 0) == 0) return Press(child->gameObject().name);
        return false;
    }
};

TEST_F(PacksScreen, ListsTheStoreAndInstallsRemovesAndCancelsAPackWithItsProgressShown) {
    ASSERT_TRUE(std::filesystem::exists(content_ / "packs/lumara/manifest.json")) << "no demo content";
    StoreServer server(content_, "1500000");
    ASSERT_FALSE(server.Url().empty()) << "the serve script did not start";
    AssetPacks::SetStoreUrl("");
    Engine().LoadScene(content::BuildIndex(content::SceneId::Packs));
    ASSERT_TRUE(WaitFor([&] { return RowOf("lumara") != nullptr; })) << TextOf("Packs Message");
    EXPECT_EQ(TextOf("Packs Store"), "Store: the content folder");

    // The web store's address typed into the screen's field: refused when it is none, else kept
    // as the setting and asked at once.
    auto& field = Find<platform::TextField>("Pack Store Address");
    ASSERT_TRUE(platform::Navigation::Select(&field));
    auto type = [&](const std::string& text) {
        field.SetValueWithoutNotify("");
        media_->PushEvent(platform::render::TextEvent(text));
        Step();
        media_->PushEvent(platform::render::KeyEvent(platform::render::InputEventType::KeyDown, platform::render::Key::Enter));
        Step();
        media_->PushEvent(platform::render::KeyEvent(platform::render::InputEventType::KeyUp, platform::render::Key::Enter));
        Step();
    };
    type("ftp://nowhere/");
    EXPECT_NE(TextOf("Packs Message").find("packStore takes an http:// or https:// address"), std::string::npos)
        << TextOf("Packs Message");
    EXPECT_EQ(AssetPacks::StoreUrl(), "");
    type(server.Url());
    EXPECT_EQ(AssetPacks::StoreUrl(), server.Url());
    EXPECT_EQ(menu::OptionsV2::packStore, server.Url());
    const auto stored = platform::Prefs::Shared().ReadString("optionsdata");
    ASSERT_TRUE(stored.Ok() && stored.Value());
    EXPECT_NE(stored.Value()->find("\"packStore\":\"" + server.Url() + "\""), std::string::npos) << *stored.Value();
    EXPECT_EQ(TextOf("Packs Store"), "Store: " + server.Url());
    ASSERT_TRUE(WaitFor([&] { return RowOf("lumara") != nullptr; })) << TextOf("Packs Message");
    platform::GameObject& row = *RowOf("lumara");
    EXPECT_EQ(Label(row, "State"), "Not installed");
    EXPECT_EQ(Action(row), "Install");
    EXPECT_TRUE(std::regex_match(Label(row, "Size"), std::regex(R"(\d+\.\d MB)"))) << Label(row, "Size");
    ASSERT_NE(RowOf("extras"), nullptr) << "every pack of the store is listed";

    // Installing: the progress and the rate, rising, and Cancel on its button.
    ASSERT_TRUE(PressAction(row));
    const std::regex progress(R"((\d+)%  \d+(\.\d)? (KB|MB)/s)");
    std::vector<int> percents;
    ASSERT_TRUE(WaitFor([&] {
        std::smatch match;
        const std::string state = Label(row, "State");
        if (std::regex_match(state, match, progress)) {
            if (percents.empty() || std::stoi(match[1]) != percents.back()) percents.push_back(std::stoi(match[1]));
            EXPECT_EQ(Action(row), "Cancel");
        }
        return TextOf("Packs Message") == "Installed \"lumara\".";
    })) << Label(row, "State") << " / " << TextOf("Packs Message");
    EXPECT_GE(percents.size(), 2u) << "the progress was watched rising";
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    ASSERT_TRUE(WaitFor([&] { return Label(row, "State") == "Installed"; }));
    EXPECT_EQ(Action(row), "Remove");
    const std::filesystem::path installed = platform::DataFolder::Path() / "packs" / "lumara";
    EXPECT_TRUE(std::filesystem::exists(installed / "manifest.json"));

    // Removed: gone from the data folder and offered again.
    ASSERT_TRUE(PressAction(row));
    EXPECT_EQ(TextOf("Packs Message"), "Removed \"lumara\".");
    ASSERT_TRUE(WaitFor([&] { return Label(row, "State") == "Not installed"; }));
    EXPECT_FALSE(std::filesystem::exists(installed));

    // A second download, cancelled as it runs: nothing is installed.
    ASSERT_TRUE(PressAction(row));
    ASSERT_TRUE(WaitFor([&] { return Action(row) == "Cancel"; }));
    ASSERT_TRUE(PressAction(row));
    ASSERT_TRUE(WaitFor([&] { return Action(row) == "Install"; })) << Label(row, "State");
    EXPECT_FALSE(std::filesystem::exists(installed / "manifest.json"));
}

}  // namespace

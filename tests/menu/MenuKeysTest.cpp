// The menus from the keyboard on the demo content: the options' rows in order from the corner
// button, a list's hidden entries out of reach from outside it, and keys pressed while a panel
// slides kept for the panel that comes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "menu/MenuButtons.h"
#include "menu/MenuFixture.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/UiSystem.h"

namespace {

using platform::render::InputEventType;
using platform::render::Key;

class MenuKeys : public menu_test::MenuFixture {
protected:
    // A window of its own size: lists shorter than their entries clip them.
    void OpenAt(platform::render::SizeI size) {
        UseWindow(size);
        OpenMenu();
    }
    void PressKey(Key key) {
        media_->PushEvent(platform::render::KeyEvent(InputEventType::KeyDown, key));
        Step(1);
        media_->PushEvent(platform::render::KeyEvent(InputEventType::KeyUp, key));
        Step(1);
    }
    void Rest() { ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 300)); }
    std::string SelectedName() {
        media_->DrawFrame();
        const platform::PointerTarget* selected = platform::Navigation::Selected();
        return selected ? selected->gameObject().name : "(none)";
    }
    bool Select(const std::string& name) {
        media_->DrawFrame();
        return platform::Navigation::Select(&Find<platform::PointerTarget>(name));
    }
    // Whether the drawn frame shows some of `target` inside its list's mask, or `target` is in
    // the same list as `from` (which scrolls to it).
    static bool ShownOrInTheSameList(const platform::NavFrame& frame, const platform::PointerTarget* from,
                                     const platform::PointerTarget* target) {
        std::optional<platform::render::RectI> fromClip;
        for (const platform::NavTarget& entry : frame.targets) {
            if (entry.target == from) fromClip = entry.clip;
        }
        for (const platform::NavTarget& entry : frame.targets) {
            if (entry.target != target) continue;
            if (!entry.clip) return true;
            if (fromClip && fromClip->x == entry.clip->x && fromClip->y == entry.clip->y) return true;
            const auto& c = *entry.clip;
            return entry.rect.Right() > static_cast<float>(c.x) && entry.rect.x < static_cast<float>(c.x + c.w) &&
                   entry.rect.Bottom() > static_cast<float>(c.y) && entry.rect.y < static_cast<float>(c.y + c.h);
        }
        return false;
    }
};

TEST_F(MenuKeys, TheOptionsRowsFollowEachOtherFromTheCornerButtons) {
    OpenMenu();
    ASSERT_TRUE(Press("Options"));
    Rest();
    PressKey(Key::Down);  // shows the selection
    struct Case {
        const char* from;
        Key key;
        const char* to;
    };
    for (const Case& c : {Case{"Controls", Key::Down, "Instrumental Volume"},
                          Case{"Instrumental Volume", Key::Up, "Notes And Meters"}, Case{"Notes And Meters", Key::Left, "Controls"},
                          Case{"Notes And Meters", Key::Down, "Instrumental Volume"},
                          Case{"Notes And Meters", Key::Right, "Play Options"}, Case{"Play Options", Key::Down, "Instrumental Volume"},
                          Case{"Instrumental Volume", Key::Down, "Vocals Volume"},
                          Case{"Layout 0", Key::Up, "Audio Offset Down"}, Case{"Layout 1", Key::Up, "Audio Offset Down"}}) {
        ASSERT_TRUE(Select(c.from));
        PressKey(c.key);
        EXPECT_EQ(SelectedName(), c.to) << "from " << c.from;
    }
}

TEST_F(MenuKeys, UpFromTheFirstSongRowGoesToSomethingShown) {
    // In a short window the bundle list shows only its first entries; the rest are under its mask.
    OpenAt({1280, 500});
    ASSERT_TRUE(Press("Free Play"));
    Rest();
    PressKey(Key::Down);  // shows the selection
    for (int bundle : {0, 8}) {
        SCOPED_TRACE("bundle " + std::to_string(bundle));
        ASSERT_TRUE(Press("Bundle " + std::to_string(bundle)));
        Step(2);
        for (int column = 0; column < 2; ++column) {
            ASSERT_TRUE(Select("Song " + std::to_string(column)));
            const platform::PointerTarget* from = platform::Navigation::Selected();
            const platform::NavFrame before = platform::UiSystem::CollectNavigables();
            std::vector<platform::NavTarget> shown(before.targets.begin(), before.targets.end());
            PressKey(Key::Up);
            const platform::PointerTarget* now = platform::Navigation::Selected();
            ASSERT_NE(now, nullptr);
            EXPECT_TRUE(ShownOrInTheSameList({shown, before.topScope}, from, now))
                << "Up from Song " << column << " went to " << now->gameObject().name << ", hidden under another list's mask";
        }
    }
}

TEST_F(MenuKeys, KeysPressedWhileAPanelSlidesWaitForThePanelThatComes) {
    OpenMenu();
    PressKey(Key::Down);  // shows the selection: Free Play
    ASSERT_EQ(SelectedName(), "Free Play");
    // Enter, then Escape at once: the free-play panel comes, and the Escape closes it again.
    PressKey(Key::Enter);
    PressKey(Key::Escape);
    Rest();
    Step(2);
    Rest();
    EXPECT_TRUE(Engine().FindObject("Main Menu")) << "the Escape pressed during the slide was kept";
    EXPECT_FALSE(Engine().FindObject("Free Play Screen"));

    // From the controls two quick Escapes go back through the options to the main menu.
    ASSERT_TRUE(Select("Options"));
    PressKey(Key::Enter);
    Rest();
    ASSERT_TRUE(Select("Controls"));
    PressKey(Key::Enter);
    Rest();
    ASSERT_TRUE(Engine().FindObject("Controls Screen"));
    PressKey(Key::Escape);
    PressKey(Key::Escape);
    Rest();
    Step(2);
    Rest();
    EXPECT_TRUE(Engine().FindObject("Main Menu"));
    EXPECT_FALSE(Engine().FindObject("Options Screen"));
    EXPECT_EQ(SelectedName(), "Options");
}

}  // namespace

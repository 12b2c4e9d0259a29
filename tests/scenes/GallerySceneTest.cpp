// The developer gallery on the demo content, headless: it builds without complaint, and its
// controls do what their labels say when poked through the media backend's pointer input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "animation/SpriteAnimator.h"
#include "platform/audio/AudioSource.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/InputEvent.h"
#include "platform/scroll/Scroller.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/world/Camera.h"
#include "scenes/GalleryScene.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// The demo content of this build: named by the environment, or in the build folder the tests
// run from.
fs::path DemoContent() {
    const char* folder = std::getenv("BEATDUEL_DEMO_CONTENT");
    return folder && *folder ? fs::path(folder) : fs::current_path() / "content";
}

class GallerySceneTest : public ::testing::Test {
protected:
    void Open(const fs::path& content) {
        media::MediaOptions options;
        options.display = media::Display::Headless;
        media_ = std::make_unique<media::MediaBackend>(game_.engine(), options);
        scenes::GalleryOptions gallery;
        gallery.contentFolder = content;
        scenes::BuildGallery(game_.engine(), gallery);
        game_.StepFrames(3);
    }


    template <class T>
    T& Find(const char* objectName) {
        GameObject* object = game_.engine().FindObject(objectName);
        if (!object) throw std::runtime_error(std::string("no object ") + objectName);
        T* component = object->GetComponent<T>();
        if (!component) throw std::runtime_error(std::string("no component on ") + objectName);
        return *component;
    }

    Vector2 CentreOf(const char* objectName) {
        const render::RectF r = Find<RectTransform>(objectName).ScreenRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }

    void Pointer(render::InputEventType type, Vector2 at) {
        media_->PushEvent(render::PointerEvent(type, 0, at));
        game_.StepFrames(1);
    }
    void Tap(Vector2 at) {
        Pointer(render::InputEventType::PointerDown, at);
        Pointer(render::InputEventType::PointerUp, at);
    }
    // Presses, moves in steps of a frame each, holds still for `holdFrames` (so a list does not
    // glide on), and lets go.
    void Drag(Vector2 from, Vector2 to, int steps = 8, int holdFrames = 0) {
        Pointer(render::InputEventType::PointerDown, from);
        for (int i = 1; i <= steps; ++i) Pointer(render::InputEventType::PointerMove, from + (to - from) * (static_cast<float>(i) / steps));
        game_.StepFrames(holdFrames);
        Pointer(render::InputEventType::PointerUp, to);
    }

    // The list marks the item in focus, and only that one.
    void ExpectOneHighlightedCellAt(Vector2 middle) {
        int highlighted = 0;
        for (const Transform* child : game_.engine().FindObject("Cover List")->transform.Children()) {
            const GameObject& cell = child->gameObject();
            const Image* back = cell.GetComponent<Image>();
            if (!cell.ActiveSelf() || !back || back->GetColor().r < 0.4f) continue;
            ++highlighted;
            const render::RectF r = cell.GetComponent<RectTransform>()->ScreenRect();
            EXPECT_NEAR(r.y + r.h / 2, middle.y, 1.0f);
        }
        EXPECT_EQ(highlighted, 1);
    }

    testing_support::HeadlessGame game_;
    std::unique_ptr<media::MediaBackend> media_;
};

#define REQUIRE_DEMO_CONTENT()                                 \
    if (!fs::exists(DemoContent() / "content.json")) GTEST_SKIP() << "no demo content (build the demo_content target)"

TEST_F(GallerySceneTest, BuildsEveryPieceFromTheDemoContent) {
    REQUIRE_DEMO_CONTENT();
    Open(DemoContent());
    EXPECT_EQ(game_.LogText().find("Warning"), std::string::npos) << game_.LogText();
    EXPECT_EQ(game_.engine().FindObject("Status"), nullptr) << "the loading line is gone";
    for (const char* name : {"Main Camera", "Overlay Camera", "Stage", "Opponent", "Boyfriend", "Sliced", "Flipped Icon",
                             "Splash", "Title", "Pause", "Frame", "Hint", "Health Bar", "Play", "Volume", "Camera Toggle",
                             "Sticker", "Cover List"}) {
        EXPECT_NE(game_.engine().FindObject(name), nullptr) << name;
    }
    // The frame animations move on.
    auto& boyfriend = Find<SpriteRenderer>("Boyfriend");
    auto& opponent = Find<SpriteRenderer>("Opponent");
    const SpritePtr firstBoyfriend = boyfriend.sprite, firstOpponent = opponent.sprite;
    ASSERT_TRUE(firstBoyfriend && firstOpponent);
    game_.StepFrames(20);
    EXPECT_NE(boyfriend.sprite, firstBoyfriend);
    EXPECT_NE(opponent.sprite, firstOpponent);

    // The title and the pause button show in the top corners, the button's label in the middle.
    media_->DrawFrame();
    const render::DecodedImage frame = media_->Device().ReadPixels();
    auto bright = [&frame](int x0, int y0, int w, int h) {
        int count = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) count += frame.At(x, y).r > 200 && frame.At(x, y).g > 200;
        return count;
    };
    EXPECT_GT(bright(16, 10, 200, 48), 500);
    EXPECT_GT(bright(1210, 10, 56, 56), 100);
    const Vector2 play = CentreOf("Play");
    EXPECT_GT(bright(static_cast<int>(play.x) - 100, static_cast<int>(play.y) - 15, 200, 30), 300);
}

TEST_F(GallerySceneTest, TheControlsDoWhatTheySay) {
    REQUIRE_DEMO_CONTENT();
    Open(DemoContent());
    auto& boyfriend = Find<Kinetto::SpriteAnimator>("Boyfriend");
    Tap(CentreOf("Play"));
    ASSERT_NE(boyfriend.CurrentAnimation(), nullptr);
    EXPECT_EQ(boyfriend.CurrentAnimation()->Name, "left");
    game_.StepFrames(60);
    EXPECT_EQ(boyfriend.CurrentAnimation()->Name, "idle");

    // The slider sets the speaker's volume and says so.
    const render::RectF track = Find<RectTransform>("Volume").ScreenRect();
    Tap({track.x + track.w * 0.25f, track.y + track.h / 2});
    EXPECT_NEAR(Find<AudioSource>("Speaker").volume, 0.25f, 0.01f);
    EXPECT_EQ(Find<Text>("Volume Label").text, "Volume 25%");

    // The toggle turns the second camera and its caption off.
    auto& overlay = Find<Camera>("Overlay Camera");
    EXPECT_TRUE(overlay.Enabled());
    Tap(CentreOf("Camera Toggle"));
    EXPECT_FALSE(overlay.Enabled());
    int captions = 0;
    for (const Transform* child : game_.engine().FindObject("Canvas")->transform.Children()) {
        const Text* label = child->gameObject().GetComponent<Text>();
        if (!label || label->text.find("camera 2") == std::string::npos) continue;
        ++captions;
        EXPECT_FALSE(child->gameObject().ActiveSelf());
    }
    EXPECT_EQ(captions, 1);

    // The sticker follows a drag.
    Drag(CentreOf("Sticker"), {200, 600});
    const Vector2 now = CentreOf("Sticker");
    EXPECT_NEAR(now.x, 200, 0.5f);
    EXPECT_NEAR(now.y, 600, 0.5f);
}

TEST_F(GallerySceneTest, TheCoverListScrollsByDragAndByTap) {
    REQUIRE_DEMO_CONTENT();
    Open(DemoContent());
    auto& scroller = Find<Scroller>("Cover List");
    EXPECT_EQ(scroller.Position(), 2.0f);
    const render::RectF list = Find<RectTransform>("Cover List").ScreenRect();
    const Vector2 middle{list.x + list.w / 2, list.y + list.h / 2};
    // Two cells' height upwards brings two items later into focus.
    Drag(middle, {middle.x, middle.y - 140}, 8, 40);
    game_.StepFrames(120);
    EXPECT_FALSE(scroller.IsDragging());
    EXPECT_FALSE(scroller.IsScrolling());
    EXPECT_EQ(scroller.Position(), 4.0f);
    EXPECT_EQ(scroller.SelectedIndex(), 4);
    ExpectOneHighlightedCellAt(middle);

    // A tap on the cell above the middle one scrolls it into focus.
    Tap({middle.x, middle.y - 70});
    game_.StepFrames(40);
    EXPECT_EQ(scroller.Position(), 3.0f);
    EXPECT_EQ(scroller.SelectedIndex(), 3);
    ExpectOneHighlightedCellAt(middle);
}

TEST_F(GallerySceneTest, MissingContentIsSaidOnScreen) {
    testing_support::TempDir empty;
    Open(empty.Path());
    EXPECT_NE(game_.LogText().find("Cannot show the gallery"), std::string::npos);
    EXPECT_NE(Find<Text>("Status").text.find("content.json"), std::string::npos) << Find<Text>("Status").text;
}

}  // namespace

// Judgement popups: copies of the song scene's templates stand on their own, and a hit shows
// its popup on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "animation/SpriteAnimator.h"
#include "gameplay/NoteObject.h"
#include "gameplay/Player.h"
#include "gameplay/RatingObject.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/media/WorldText.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/world/Camera.h"
#include "platform/render/Image.h"
#include "platform/world/SpriteRenderer.h"
#include "scenes/SongScene.h"
#include "support/CopyIsolation.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using gameplay::Song;

namespace {

// The size of each kind of component the templates carry, so their bytes can be searched.
std::size_t SizeOf(const platform::Component& component) {
    // Looked up by exact dynamic type, since typeid of a polymorphic reference names the most
    // derived class. A subclass of a listed type is therefore not found and needs its own entry.
    static const std::unordered_map<std::type_index, std::size_t> sizes{
        {typeid(platform::SpriteRenderer), sizeof(platform::SpriteRenderer)},
        {typeid(gameplay::NoteObject), sizeof(gameplay::NoteObject)},
        {typeid(gameplay::RatingObject), sizeof(gameplay::RatingObject)},
        {typeid(Kinetto::SpriteAnimator), sizeof(Kinetto::SpriteAnimator)},
    };
    const auto found = sizes.find(typeid(component));
    // Zero means an unlisted type; PointersInto turns it into a reported problem.
    return found == sizes.end() ? 0 : found->second;
}

// A half-open address range, begin included and end not, with the text that names its owner in a
// failure message.
struct Span {
    std::uintptr_t begin, end;
    std::string what;
};

// Walks the tree from the object down, adding one span for each object and one for each component
// on it. The spans are raw addresses, so they hold only while the tree is alive and its components
// stay where they are.
void Collect(const platform::GameObject& object, std::vector<Span>& spans, std::vector<const platform::Component*>& components) {
    const auto at = reinterpret_cast<std::uintptr_t>(&object);
    spans.push_back({at, at + sizeof(platform::GameObject), "object '" + object.name + "'"});
    std::vector<platform::Component*> own;
    object.GetComponentsInChildren(own, true);
    for (const platform::Component* component : own) {
        // The call above also returns components of descendants. They are skipped here because the
        // recursion below reaches them through their own object; without this they would be listed
        // once per ancestor.
        if (&component->gameObject() != &object) continue;
        components.push_back(component);
        const auto c = reinterpret_cast<std::uintptr_t>(component);
        // A component of unlisted type gets an empty span, begin equal to end, which no address
        // can match.
        spans.push_back({c, c + SizeOf(*component), std::string(component->TypeName()) + " on '" + object.name + "'"});
    }
    for (const platform::Transform* child : object.transform.Children()) Collect(child->gameObject(), spans, components);
}

// Every pointer-sized word of every component of `copy` that points into `original`'s tree.
std::vector<std::string> PointersInto(const platform::GameObject& original, const platform::GameObject& copy) {
    std::vector<Span> originalSpans, copySpans;
    std::vector<const platform::Component*> originalComponents, copyComponents;
    Collect(original, originalSpans, originalComponents);
    Collect(copy, copySpans, copyComponents);
    std::vector<std::string> found;
    for (const platform::Component* component : copyComponents) {
        const std::size_t size = SizeOf(*component);
        if (size == 0) {
            // Reported instead of skipped, so a new kind of component on a template fails the test
            // until its size is listed.
            found.push_back("unknown component " + std::string(component->TypeName()) + ": add it to SizeOf");
            continue;
        }
        const auto* words = reinterpret_cast<const unsigned char*>(component);
        // Steps from one aligned pointer slot to the next and stops before a read would pass the
        // end. With 8-byte pointers and a size of 24, the offsets are 0, 8 and 16.
        for (std::size_t offset = 0; offset + sizeof(std::uintptr_t) <= size; offset += alignof(std::uintptr_t)) {
            std::uintptr_t value;
            // memcpy reads the bytes as an integer without breaking the aliasing rules, whatever
            // type the member really has.
            std::memcpy(&value, words + offset, sizeof value);
            for (const Span& span : originalSpans) {
                // A match anywhere inside the span counts, so a pointer to a member or base part
                // of a template's component is caught as well as one to its start.
                if (value >= span.begin && value < span.end) {
                    found.push_back(std::string(component->TypeName()) + " of the copy of '" + original.name +
                                    "' points at the template's " + span.what);
                }
            }
        }
    }
    return found;
}

}  // namespace

TEST(SongTemplates, CopiesPointOnlyIntoThemselvesActiveOrNot) {
    SongSession session({OneSong({{true, {{2000, 0, 0}}}})}, 60);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    const std::vector<platform::GameObject*> templates = scenes::SongSceneTemplates(session.Engine());
    ASSERT_EQ(templates.size(), 7u) << "four note heads, the hold piece, the popup, the scene animation";
    for (platform::GameObject* original : templates) {
        ASSERT_NE(original, nullptr);
        platform::GameObject& copy = session.Engine().Instantiate(*original);
        // Searched once before activation and again after it, so a pointer into the template that
        // is only set while the copy becomes active is found too.
        for (const std::string& problem : PointersInto(*original, copy)) ADD_FAILURE() << "inactive: " << problem;
        copy.SetActive(true);
        for (const std::string& problem : PointersInto(*original, copy)) ADD_FAILURE() << "active: " << problem;
        session.Engine().Destroy(copy);
    }
    session.Game().StepFrames(1);
}

// PointersInto reads only a component's own bytes, so a pointer held in separately allocated
// memory, such as a vector's elements, escapes it. This test goes through CopyTouchesOriginal
// instead, handing it a callback that runs two frames, and each problem returned is a failure.
TEST(SongTemplates, NoListenerOfACopyReachesItsTemplate) {
    SongSession session({OneSong({{true, {{2000, 0, 0}}}})}, 60);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    for (platform::GameObject* original : scenes::SongSceneTemplates(session.Engine())) {
        ASSERT_NE(original, nullptr);
        for (const std::string& problem :
             CopyTouchesOriginal(session.Engine(), *original, [&session] { session.Game().StepFrames(2); }))
            ADD_FAILURE() << problem;
    }
}

TEST(SongPopups, ASickHitShowsItsPopupAndTheComboOnScreenWithEitherScroll) {
    for (const bool downscroll : {false, true}) {
        SongSession session({OneSong({{true, {{2000, 0, 0}}}})}, 1000);
        menu::OptionsV2::SetDownscroll(downscroll);
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        // Draws a frame, reads it back and counts the pixels that are strongly red and blue but
        // weak in green. The tests of absence and presence share this count, so the colour limits
        // must exclude the rest of the scene and still catch the popup.
        auto popupPixels = [&session] {
            session.Media().DrawFrame();
            const platform::render::DecodedImage frame = session.Media().Device().ReadPixels();
            int count = 0;
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x) {
                    const auto p = frame.At(x, y);
                    count += p.r > 200 && p.g < 128 && p.b > 200;  // also under a translucent lane button
                }
            return count;
        };
        // One millisecond before the note, so the tap below is near enough to land in the first
        // grade, which the popup check relies on.
        ASSERT_TRUE(session.RunUntilClock(1999));
        EXPECT_EQ(popupPixels(), 0) << "no popup before the hit; downscroll " << downscroll;
        session.Tap(0);
        ASSERT_EQ(song.GetTally().grades[0], 1);
        session.Game().StepFrames(300);  // faded in, still rising
        EXPECT_GT(popupPixels(), 1000) << "the Sick popup is drawn; downscroll " << downscroll;

        // The combo label sits where the interface camera looks.
        const platform::Camera& camera = *song.cameras.uiCamera;
        const float cameraY = camera.transform().Position().y;
        const float comboY = song.hud.playerOneComboText->transform().Position().y;
        // The distance from the camera's centre is held against orthographicSize, the half-height
        // of its view: with a size of 5, a label 4 units away passes and one 5 units away fails.
        EXPECT_LT(std::abs(comboY - cameraY), camera.orthographicSize) << "combo label; downscroll " << downscroll;
        // One hit, padded with zeros to three digits.
        EXPECT_EQ(song.hud.playerOneComboText->text, "001");

        // Together with the 300 frames above this makes 1500 frames at 1000 per second, 1.5
        // seconds after the tap.
        session.Game().StepFrames(1200);
        EXPECT_EQ(popupPixels(), 0) << "gone once its animation ends; downscroll " << downscroll;
    }
}

// Compares the label and the icons in screen pixels, where y grows downwards. The label's world
// bounds have to be projected through the interface camera first, while the icons already give a
// screen rectangle.
TEST(SongPopups, TheComboCounterClearsTheHealthIconsWithEitherScroll) {
    for (const bool downscroll : {false, true}) {
        SongSession session({OneSong({{true, {{2000, 0, 0}}}})}, 1000);
        menu::OptionsV2::SetDownscroll(downscroll);
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        ASSERT_TRUE(session.RunUntilClock(1999));
        session.Tap(0);
        session.Game().StepFrames(300);  // scaled back to 1, text drawn
        session.Media().DrawFrame();
        const platform::render::SizeI screen{session.Engine().ScreenWidth(), session.Engine().ScreenHeight()};
        const platform::render::WorldBounds bounds = song.hud.playerOneComboText->Renderer()->Bounds();
        // An undrawn label would have no height, and the band check below could then pass without
        // proving anything.
        ASSERT_GT(bounds.Size().y, 0.0f) << "the combo label is drawn";
        const platform::Vector2 a = song.cameras.uiCamera->WorldToScreen({bounds.min.x, bounds.min.y, 0}, screen);
        const platform::Vector2 b = song.cameras.uiCamera->WorldToScreen({bounds.max.x, bounds.max.y, 0}, screen);
        // World y and screen y run in opposite directions, so the lower world corner is the lower
        // edge on screen. Taking min and max gives top and bottom without relying on that.
        const float comboTop = std::min(a.y, b.y), comboBottom = std::max(a.y, b.y);
        EXPECT_GE(comboTop, 0.0f) << "downscroll " << downscroll;
        EXPECT_LE(comboBottom, static_cast<float>(screen.height)) << "downscroll " << downscroll;
        // The icons slide along the bar with the health: only a clear band above or below keeps
        // the counter readable wherever they are.
        for (const platform::Image* icon : {song.hud.boyfriendHealthIcon.Get(), song.hud.enemyHealthIcon.Get()}) {
            const platform::render::RectF rect = icon->Rect()->ScreenRect();
            // Only the vertical extent is compared. For an icon at y 600 with height 80, the label
            // must end by 600 or start at 680 or below.
            const bool clear = comboBottom <= rect.y || comboTop >= rect.y + rect.h;
            EXPECT_TRUE(clear) << "combo " << comboTop << ".." << comboBottom << " icon " << rect.y << ".."
                               << rect.y + rect.h << "; downscroll " << downscroll;
        }
    }
}

namespace {

struct PlaceCase {
    int arrowLayout;
    bool downscroll;
    const char* place;
};

std::string Describe(const PlaceCase& c) {
    return "layout " + std::to_string(c.arrowLayout) + (c.downscroll ? " downscroll " : " upscroll ") + c.place;
}

}  // namespace

// Through a hit's whole animation, in every arrow layout, either scroll and either place: the
// popup never covers the counter while both show, and neither leaves the interface camera's view.
// By the lanes, both are centred on the receptors and the popup comes within reach of them.
TEST(SongPopups, PopupAndComboNeverOverlapNorLeaveTheScreen) {
    // Two places, four layouts and two scroll directions make 16 cases, each played in a fresh
    // session.
    std::vector<PlaceCase> cases;
    for (const char* place : {"stage", "lanes"})
        for (int layout = 0; layout < 4; ++layout)
            for (const bool downscroll : {false, true}) cases.push_back({layout, downscroll, place});
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        SongSession session({OneSong({{true, {{2000, 0, 0}, {2150, 1, 0}}}})}, 1000);
        menu::OptionsV2::SetDownscroll(c.downscroll);
        menu::OptionsV2::arrowPosition = c.arrowLayout;
        ASSERT_TRUE(menu::OptionsV2::SetOptionByName("judgementPlace", c.place));
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        // Taken once before the hits and used for every sampled frame. It is in world units, like
        // the sprite bounds it is compared with.
        const platform::render::WorldBounds view =
            song.cameras.uiCamera->View({session.Engine().ScreenWidth(), session.Engine().ScreenHeight()}).VisibleBounds();
        // Lane 0 stands for the whole row, as only its top and bottom edges are used, for the gap
        // to the popup.
        const platform::render::WorldBounds receptors = song.lanes.player1NoteSprites[0]->Bounds();
        session.PressAt(0, 2000);
        session.PressAt(1, 2150);  // a second popup while the first still shows
        int framesBothShown = 0;
        for (int frame = 0; frame < 300; ++frame) {  // 1.5 s: both popups come and go
            session.Game().StepFrames(5);
            const platform::SpriteRenderer* combo = song.hud.playerOneComboText->Renderer();
            // Stops the test if the label has no sprite, since its bounds and colour are read
            // next.
            ASSERT_NE(combo->sprite, nullptr) << "the counter is drawn";
            const platform::render::WorldBounds comboBounds = combo->Bounds();
            const bool comboShown = combo->GetColor().a > 0.01f;
            for (const platform::Ref<gameplay::RatingObject>& popup : song.hud.RatingPool) {
                // The pool also holds popups that are not in use. Those inactive, or faded to an
                // alpha of 0.01 or less, are left out because they cannot cover anything.
                if (!popup->gameObject().ActiveInHierarchy() || popup->sprite->GetColor().a <= 0.01f) continue;
                const platform::render::WorldBounds popupBounds = popup->sprite->Bounds();
                EXPECT_TRUE(popupBounds.min.x >= view.min.x && popupBounds.max.x <= view.max.x &&
                            popupBounds.min.y >= view.min.y && popupBounds.max.y <= view.max.y)
                    << "popup " << popupBounds.min.x << ".." << popupBounds.max.x << " x " << popupBounds.min.y << ".."
                    << popupBounds.max.y << " at frame " << frame;
                if (comboShown) {
                    // Counts pairs of popup and counter, so a frame with both popups visible adds
                    // two.
                    ++framesBothShown;
                    EXPECT_FALSE(popupBounds.Overlaps(comboBounds))
                        << "popup y " << popupBounds.min.y << ".." << popupBounds.max.y << ", combo y " << comboBounds.min.y
                        << ".." << comboBounds.max.y << " at frame " << frame;
                }
                if (std::string(c.place) == "lanes") {
                    EXPECT_NEAR((popupBounds.min.x + popupBounds.max.x) / 2, song.lanes.player1Notes->Position().x, 1e-3);
                    // The popup sits above the receptors with downscroll and below them otherwise,
                    // so the facing edges swap. With upscroll, receptors starting at y 3.0 and a
                    // popup ending at 2.4 give a gap of 0.6; a negative gap would mean they
                    // overlap.
                    const float gap = c.downscroll ? popupBounds.min.y - receptors.max.y : receptors.min.y - popupBounds.max.y;
                    EXPECT_GE(gap, 0.0f) << "clear of the receptors";
                    EXPECT_LE(gap, 1.5f) << "by the receptors";
                }
            }
            // Outside the popup loop, so the counter is also checked in frames where no popup
            // shows.
            if (comboShown) {
                EXPECT_TRUE(comboBounds.min.x >= view.min.x && comboBounds.max.x <= view.max.x &&
                            comboBounds.min.y >= view.min.y && comboBounds.max.y <= view.max.y)
                    << "combo at frame " << frame;
            }
            if (std::string(c.place) == "lanes") {
                EXPECT_NEAR(song.hud.playerOneComboText->transform().Position().x, song.lanes.player1Notes->Position().x, 1e-3);
            }
        }
        // Without this the overlap check could pass by never running, for instance if the counter
        // stayed hidden while the popups showed.
        EXPECT_GT(framesBothShown, 100) << "popup and counter were on screen together";
    }
}

// The note palette reaches every arrow the song draws: both sides' receptors and the player's
// hit effects, each head and hold piece as it spawns, and the on-screen lane buttons; the
// default palette leaves the painted art as it was.
#include <gtest/gtest.h>

#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "menu/NotePalette.h"
#include "menu/OptionsV2.h"
#include "platform/GameObject.h"
#include "platform/animator/StateAnimator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using gameplay::NoteObject;
using gameplay::Song;
using platform::Color;

namespace {

// Starts a song with a chosen palette, stops its clock before the first note is due, and compares
// the colours, sprites and state machines in the scene with the expected tint and the song's
// tintArt. StartWith sets the options, starts the song and hands back the session with its Song;
// the tests then walk the four lanes. One test expects the tintable art in the palette's colours,
// the other expects white and different art. ExpectRgb leaves alpha out, because hold pieces and
// buttons keep a transparency of their own, which is checked separately.
void ExpectRgb(Color actual, Color expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
}

// A hold in each lane of both sides, due at 2.5 s: spawned (heads and pieces) by 0.6 s.
FixtureSong HoldsInEveryLane() {
    ChartSection player{true, {}}, opponent{false, {}};
    // Both sections use the same times, with lane numbers four higher in the second: for lane 2
    // the notes are at 2700 ms, numbered 2 and 6. The last value, 400, makes each one a hold, so
    // heads and hold pieces both appear.
    for (int lane = 0; lane < 4; ++lane) {
        player.notes.push_back({2500.0 + 100 * lane, static_cast<double>(lane), 400});
        opponent.notes.push_back({2500.0 + 100 * lane, static_cast<double>(lane + 4), 400});
    }
    return OneSong({player, opponent});
}

// The session is on the heap, so moving this struct does not move it. The song pointer is borrowed
// from the session and must not be used after the session is gone.
struct Started {
    std::unique_ptr<SongSession> session;
    Song* song = nullptr;
};

// The checks here are EXPECT because ASSERT cannot be used in a function that returns a value. A
// failed step is therefore recorded and the function carries on, which is why callers test the
// song pointer before using it. With null colours the noteColors option is left alone.
Started StartWith(const char* palette, const char* colors = nullptr) {
    Started started{std::make_unique<SongSession>(std::vector<FixtureSong>{HoldsInEveryLane()}), nullptr};
    EXPECT_TRUE(menu::OptionsV2::SetOption("notePalette", palette).Ok());
    if (colors) {
        EXPECT_TRUE(menu::OptionsV2::SetOption("noteColors", colors).Ok());
    }
    // Mode 1 shows the buttons from the start; in auto mode they would wait for a finger.
    EXPECT_TRUE(menu::OptionsV2::SetOption("onScreenControls", "1").Ok());
    EXPECT_TRUE(started.session->StartFreePlay("Test_song"));
    EXPECT_TRUE(started.session->RunUntilMusic());
    // At 1000 ms the notes have spawned by 0.6 s but the earliest is not due until 2500 ms, so
    // they are still in the song's lists.
    EXPECT_TRUE(started.session->RunUntilClock(1000));
    started.song = started.session->Song();
    return started;
}

// The order left, down, up, right matches lane numbers 0 to 3, so the result can be indexed by
// lane.
std::array<platform::RectTransform*, 4> Buttons(const Song& song) {
    return {song.controls.LeftUI.Get(), song.controls.DownUI.Get(), song.controls.UpUI.Get(), song.controls.RightUI.Get()};
}

TEST(LanePalette, EveryArrowSpriteTakesThePalettesLaneColour) {
    struct Case {
        const char* palette;
        const char* colors;
        menu::LaneColors expected;
    };
    // In the custom case, hex 80 is 128, so each channel of lane 3 is 128/255, about 0.502. Lane 1
    // is written in lower case and must be read just like the others.
    const Case cases[] = {
        {"okabe-ito", nullptr, menu::PresetColors(menu::NotePalette::OkabeIto)},
        {"tol-vibrant", nullptr, menu::PresetColors(menu::NotePalette::TolVibrant)},
        // The player's own colours, one per lane.
        {"custom", "#FF0000,#00ff00,#0000FF,#808080",
         {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}, Color{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.palette);
        Started started = StartWith(c.palette, c.colors);
        ASSERT_NE(started.song, nullptr);
        const Song& song = *started.song;
        const auto& art = song.lanes.tintArt;
        for (std::size_t lane = 0; lane < 4; ++lane) {
            SCOPED_TRACE("lane " + std::to_string(lane));
            const Color tint = c.expected[lane];
            for (const auto* side : {&song.lanes.player1NoteSprites, &song.lanes.player2NoteSprites}) {
                const platform::SpriteRenderer* receptor = (*side)[lane].Get();
                ASSERT_NE(receptor, nullptr);
                EXPECT_EQ(receptor->GetColor(), tint) << "receptor";
                const auto* states = receptor->gameObject().GetComponent<platform::StateAnimator>();
                ASSERT_NE(states, nullptr);
                // Colour alone is not enough: the receptor must also run its lane's tintable
                // states. The checks after it make sure the swapped machine has entered Normal and
                // supplied a sprite.
                EXPECT_EQ(states->stateMachine, art.receptorStates[lane]);
                EXPECT_TRUE(states->IsInState("Normal")) << "shown at once, not left unplayed";
                EXPECT_NE(receptor->sprite, nullptr) << "the neutral receptor is drawn";
            }
            const platform::StateAnimator* effect = song.lanes.player1NotesEffectAnimators[lane].Get();
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->stateMachine, art.hitEffectStates[lane]);
            EXPECT_EQ(effect->gameObject().GetComponent<platform::SpriteRenderer>()->GetColor(), tint) << "hit effect";

            // Counted over both note lists, so that a loop over empty lists cannot pass without
            // having checked a note.
            int heads = 0, bodies = 0, ends = 0;
            for (const auto* side : {&song.player1NotesObjects, &song.player2NotesObjects}) {
                for (const NoteObject* note : (*side)[lane]) {
                    ASSERT_NE(note->_sprite, nullptr);
                    ExpectRgb(note->_sprite->GetColor(), tint, note->susNote ? "hold piece" : "head");
                    if (!note->susNote) {
                        EXPECT_EQ(note->_sprite->sprite, art.note[lane]);
                        ++heads;
                    } else {
                        // Hold pieces take the tint's red, green and blue but stay at three
                        // quarters opacity.
                        EXPECT_FLOAT_EQ(note->_sprite->GetColor().a, 0.75f);
                        EXPECT_EQ(note->_sprite->sprite, note->lastSusNote ? art.holdEnd[lane] : art.holdBody[lane]);
                        // The conditional picks which counter to raise: the last piece of a hold
                        // counts as an end, any other piece as a body.
                        ++(note->lastSusNote ? ends : bodies);
                    }
                }
            }
            EXPECT_EQ(heads, 2) << "both sides' heads checked";
            // Two holds in each lane, with one end piece apiece. The number of body pieces is not
            // fixed here; there only has to be one or more.
            EXPECT_EQ(ends, 2);
            EXPECT_GT(bodies, 0);

            const platform::RectTransform* button = Buttons(song)[lane];
            ASSERT_NE(button, nullptr);
            const auto* image = button->gameObject().GetComponent<platform::Image>();
            // Buttons get the tintable sprite as well as the colour, while the alpha stays at
            // 0.35, the same value the default palette test expects.
            EXPECT_EQ(image->sprite, art.button[lane]);
            ExpectRgb(image->GetColor(), tint, "button");
            EXPECT_FLOAT_EQ(image->GetColor().a, 0.35f) << "the buttons stay see-through";
        }
    }
}

TEST(LanePalette, TheDefaultKeepsThePaintedArtUntinted) {
    Started started = StartWith("default");
    ASSERT_NE(started.song, nullptr);
    const Song& song = *started.song;
    const auto& art = song.lanes.tintArt;
    for (std::size_t lane = 0; lane < 4; ++lane) {
        const platform::SpriteRenderer* receptor = song.lanes.player1NoteSprites[lane].Get();
        EXPECT_EQ(receptor->GetColor(), Color::White());
        // White alone would not prove the art is unchanged, since tintable art could also be drawn
        // in white. The state machine, and the sprites below, must therefore differ from the
        // tintArt entries.
        EXPECT_NE(receptor->gameObject().GetComponent<platform::StateAnimator>()->stateMachine, art.receptorStates[lane]);
        for (const NoteObject* note : song.player1NotesObjects[lane]) {
            ExpectRgb(note->_sprite->GetColor(), Color::White(), "note");
            // Picks the tintable sprite this note would have under another palette: the head's,
            // the end's for the last hold piece, or the body's.
            const auto& tinted = !note->susNote ? art.note[lane] : note->lastSusNote ? art.holdEnd[lane] : art.holdBody[lane];
            EXPECT_NE(note->_sprite->sprite, tinted);
        }
        const auto* image = Buttons(song)[lane]->gameObject().GetComponent<platform::Image>();
        EXPECT_NE(image->sprite, art.button[lane]);
        EXPECT_EQ(image->GetColor(), (Color{1, 1, 1, 0.35f}));
    }
}

}  // namespace

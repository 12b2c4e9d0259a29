// Before a press is judged the chart is settled up to the press's time: a note whose window
// closed before the press is missed first, and a hold let go of between frames takes the pieces
// it held to. So the same presses come out the same at any frame rate, which replays rely on.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "content/RunSummary.h"
#include "gameplay/Player.h"
#include "gameplay/Song.h"
#include "platform/Engine.h"
#include "support/game/SongFixture.h"

using namespace testing_support;

namespace {

struct ScriptPress {
    long long atMs;
    int lane;
    bool down;
};

struct Outcome {
    std::array<int, 4> grades{};
    int misses = 0, missedNotes = 0, missedPieces = 0, strayPresses = 0, pieces = 0, score = 0, maxCombo = 0;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "grades " << o.grades[0] << "/" << o.grades[1] << "/" << o.grades[2] << "/" << o.grades[3] << " misses "
               << o.misses << " (notes " << o.missedNotes << ", pieces " << o.missedPieces << ", stray " << o.strayPresses
               << ") pieces hit " << o.pieces << " score " << o.score << " max combo " << o.maxCombo;
}

// Each press stamped at its own time and handed over in the first frame whose song clock has
// reached it, as simulate's scripts and the window's between-frame reads do.
Outcome Play(const std::string& chart, const std::vector<ScriptPress>& script, int fps) {
    SongSession session({Song4s("Test_song", chart)}, fps);
    EXPECT_TRUE(session.StartFreePlay("Test_song"));
    EXPECT_TRUE(session.RunUntilMusic());
    std::size_t next = 0;
    platform::Engine& engine = session.Engine();
    auto pump = engine.Hooks().input;
    engine.Hooks().input = [&] {
        gameplay::Song* song = session.Song();
        while (song && next < script.size() && script[next].atMs <= song->stopwatch.ElapsedMilliseconds()) {
            const ScriptPress& press = script[next++];
            static const platform::render::Key kKeys[4] = {platform::render::Key::A, platform::render::Key::S,
                                                            platform::render::Key::W, platform::render::Key::D};
            auto event = platform::render::KeyEvent(
                press.down ? platform::render::InputEventType::KeyDown : platform::render::InputEventType::KeyUp, kKeys[press.lane]);
            event.timeSeconds = song->stopwatch.SecondsWhenMs(static_cast<double>(press.atMs));
            session.Media().PushEvent(event);
        }
        if (pump) pump();
    };
    EXPECT_TRUE(session.RunUntilClock(3000));
    const content::RunSummary summary = session.Song()->Summary(false);
    engine.Hooks().input = pump;
    Outcome out;
    out.grades = summary.grades;
    out.misses = summary.misses;
    out.missedNotes = summary.missedNotes;
    out.missedPieces = summary.missedPieces;
    out.strayPresses = summary.strayPresses;
    out.pieces = session.Song()->GetTally().playerPieces;
    out.score = static_cast<int>(summary.score);
    out.maxCombo = summary.maxCombo;
    return out;
}

}  // namespace

TEST(PressSettle, TheSamePressesComeOutTheSameAtEveryFrameRate) {
    struct Case {
        const char* name;
        std::string chart;
        std::vector<ScriptPress> script;
        Outcome expected;  // as at 1000 fps, where frames fall on every millisecond
    };
    const Case cases[] = {
        // The first note's window closes at 2250; a press at 2260 is 40 ms early for the second.
        // Between frames at 2250 and 2266 (60 fps) it used to meet the first note, as a stray
        // press, and leave the second to go by.
        {"a press just after a note's window closed",
         MakeChart(150, 2, {{true, {{2000, 0, 0}, {2300, 0, 0}}}}),
         {{2260, 0, true}, {2290, 0, false}},
         {.grades = {0, 1, 0, 0}, .misses = 1, .missedNotes = 1, .score = 5 - 5, .maxCombo = 1}},
        // A hold from 2000 let go of at 2305: it held the piece at 2300. At 45 fps the release
        // came in the frame after, at 2311, and the piece used to be left to go by.
        {"a hold let go of just after a piece",
         MakeChart(150, 2, {{true, {{2000, 1, 400}}}}),
         {{2000, 1, true}, {2305, 1, false}},
         {.grades = {1, 0, 0, 0}, .misses = 1, .missedPieces = 1, .pieces = 3, .score = 10 - 5, .maxCombo = 1}},
        // A lane held from a late hit on the note before, over a hold's head it never hit: the
        // head is missed at 2500, then the pieces reached are the held lane's, up to its
        // release at 2505. At 60 fps the release came in the frame at 2516, before the frame's
        // misses, and the pieces used to be left to go by.
        {"a held lane over a hold whose head went by",
         MakeChart(150, 2, {{true, {{2000, 1, 0}, {2250, 1, 375}}}}),
         {{2210, 1, true}, {2505, 1, false}},
         {.grades = {0, 0, 0, 1}, .misses = 2, .missedNotes = 1, .missedPieces = 1, .pieces = 2, .score = -5 - 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome fine = Play(c.chart, c.script, 1000);
        EXPECT_EQ(fine, c.expected);
        for (const int fps : {30, 45, 60, 240}) {
            SCOPED_TRACE(std::to_string(fps) + " fps");
            EXPECT_EQ(Play(c.chart, c.script, fps), fine);
        }
    }
}

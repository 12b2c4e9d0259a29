#pragma once

// A song as notes: its sections, chords and the sung melody of both singers. The charts, the
// vocal track and the instrumental are all written from one Score, which is what keeps the
// arrows, the singing and the music on the same grid.

#include <cstdint>
#include <vector>

#include "ContentPlan.h"

namespace contentgen {

enum class Singer { Opponent, Boyfriend };
enum class Difficulty { Easy = 0, Normal = 1, Hard = 2 };
enum class Mode { Major, Minor };
enum class SectionKind { Intro, Verse, Breakdown, Outro };

inline constexpr int kStepsPerSection = 16;
inline constexpr int kStepsPerBeat = 4;
inline constexpr int kSampleRate = 44100;

struct Section {
    SectionKind kind = SectionKind::Verse;
    bool mustHit = false;  // the boyfriend owns the section's lanes 0-3
    int chordDegree = 0;   // scale degree of the section's chord, 0-6
};

struct SungNote {
    int step = 0;       // from the start of the song
    int lane = 0;       // 0 left, 1 down, 2 up, 3 right
    int holdSteps = 0;  // 0: a tap
    Singer singer = Singer::Opponent;
    int midi = 60;      // the pitch sung, before the singer's octave
    int vowel = 0;      // index into the vowel table of the voice
    Difficulty easiest = Difficulty::Hard;      // the easiest chart that holds the note
    Difficulty easiestHold = Difficulty::Hard;  // the easiest chart that holds it as a hold
};

struct Score {
    int bpm = 120;
    int speed = 2;
    int keyRoot = 60;  // midi note of the key's tonic in the boyfriend's register
    Mode mode = Mode::Major;
    int opponentOctave = 0;
    std::vector<Section> sections;
    std::vector<SungNote> notes;  // by step; at most one note per step and singer

    // Exact times: a step is 15000 / bpm ms, and the plan only uses tempos that make it a whole
    // number of tenths of a millisecond.
    std::int64_t StepTenthsMs(std::int64_t step) const { return step * 150000 / bpm; }
    std::int64_t StepFrame(std::int64_t step) const;  // nearest sample frame
    std::int64_t TotalFrames() const { return StepFrame(static_cast<std::int64_t>(sections.size()) * kStepsPerSection); }
    double StepSeconds() const { return 15.0 / bpm; }
    bool InChart(const SungNote& note, Difficulty difficulty) const {
        return static_cast<int>(note.easiest) <= static_cast<int>(difficulty);
    }
    int HoldStepsIn(const SungNote& note, Difficulty difficulty) const {
        return static_cast<int>(note.easiestHold) <= static_cast<int>(difficulty) ? note.holdSteps : 0;
    }
};

// Composes the song the plan describes; the same plan always gives the same score. Throws when
// the plan's tempo does not put every step on a tenth of a millisecond.
Score Compose(const SongPlan& song, int opponentOctave);

// The midi pitch of a lane over a chord: the chord's three tones ascending from the key's root
// for lanes 0-2, the lowest an octave up for lane 3.
int LanePitch(int keyRoot, Mode mode, int chordDegree, int lane);

// The chord's tones (root first) as midi notes in the octave starting at `base`.
std::vector<int> ChordTones(int keyRoot, Mode mode, int chordDegree, int base);

}  // namespace contentgen

#include "Composition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "Rng.h"

namespace contentgen {

namespace {

constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

int ScaleTone(Mode mode, int degree) {
    const auto& scale = mode == Mode::Major ? kMajor : kMinor;
    return scale[degree % 7] + 12 * (degree / 7);
}

// One singer's line over one section: steps 0-15 of the section.
struct PhraseNote {
    int step = 0;
    int lane = 0;
    int holdSteps = 0;
};
using Phrase = std::vector<PhraseNote>;

// Where the notes of one beat fall, in steps from the beat.
const std::vector<std::vector<int>> kBeatRhythms = {
    {0}, {0, 2}, {0, 2, 3}, {2}, {}, {0, 3}, {0, 1, 2, 3},
};

int PickRhythm(Rng& rng, int beat, int bpm) {
    // Fast songs keep to eighths; slow ones get sixteenth runs now and then.
    const double sixteenths = bpm <= 125 ? 2.0 : (bpm <= 150 ? 1.0 : 0.0);
    const double run = bpm <= 125 ? 0.6 : (bpm <= 150 ? 0.2 : 0.0);
    if (beat == 0) return rng.Weighted({3, 4, sixteenths, 0, 0, sixteenths * 0.8, run});
    if (beat == 3) return rng.Weighted({3, 2, sixteenths * 0.5, 1, 3, 0, 0});
    return rng.Weighted({3, 4, sixteenths, 1.2, 1, sixteenths * 0.8, run});
}

int NextLane(Rng& rng, int lane, int gapSteps) {
    const double repeat = gapSteps >= 2 ? 0.6 : 0.0;  // no fast jacks on one lane
    const int move = rng.Weighted({1, 3, repeat, 3, 1});
    int next = lane + move - 2;
    if (next < 0) next = -next;
    if (next > 3) next = 6 - next;
    return next;
}

// Holds go on notes followed by room: they end two steps before the next note (one before the
// next section), and last at least a quarter of a second so they read as holds at any tempo.
void AddHolds(Rng& rng, Phrase& phrase, int bpm, bool holdLast) {
    const int shortest = std::max(2, static_cast<int>(std::ceil(0.25 / (15.0 / bpm) - 1e-9)));
    for (std::size_t i = 0; i < phrase.size(); ++i) {
        const bool last = i + 1 == phrase.size();
        const int room = last ? kStepsPerSection - 1 - phrase[i].step : phrase[i + 1].step - phrase[i].step - 2;
        if (room >= shortest && ((last && holdLast) || rng.Chance(0.5))) phrase[i].holdSteps = std::min(room, 8);
    }
}

void FillLanes(Rng& rng, Phrase& phrase, std::size_t from) {
    int lane = from == 0 ? rng.Below(4) : phrase[from - 1].lane;
    for (std::size_t i = from; i < phrase.size(); ++i) {
        const int gap = i == 0 ? 4 : phrase[i].step - phrase[i - 1].step;
        lane = i == 0 ? lane : NextLane(rng, lane, gap);
        phrase[i].lane = lane;
    }
}

Phrase MakeMotif(Rng& rng, int bpm) {
    for (;;) {
        Phrase phrase;
        for (int beat = 0; beat < 4; ++beat)
            for (int offset : kBeatRhythms[PickRhythm(rng, beat, bpm)])
                phrase.push_back({beat * kStepsPerBeat + offset, 0, 0});
        // Many lines end on a long held note on a beat, which the easier charts keep as a hold.
        const bool longEnding = rng.Chance(0.55);
        if (longEnding) {
            const int last = rng.Chance(0.6) ? 8 : 12;
            std::erase_if(phrase, [last](const PhraseNote& n) { return n.step >= last; });
            phrase.push_back({last, 0, 0});
        }
        if (phrase.size() < 4) continue;
        FillLanes(rng, phrase, 0);
        AddHolds(rng, phrase, bpm, longEnding);
        return phrase;
    }
}

// The boyfriend's answer: the opponent's line again, sometimes with a new last beat or turned
// upside down, so the duel sounds like call and response.
Phrase MakeAnswer(Rng& rng, const Phrase& call, int bpm) {
    Phrase answer = call;
    if (rng.Chance(0.35)) {
        std::erase_if(answer, [](const PhraseNote& n) { return n.step >= 12; });
        for (auto& n : answer) n.holdSteps = 0;
        const std::size_t keep = answer.size();
        for (int offset : kBeatRhythms[PickRhythm(rng, 3, bpm)]) answer.push_back({12 + offset, 0, 0});
        FillLanes(rng, answer, keep);
        AddHolds(rng, answer, bpm, false);
    }
    if (rng.Chance(0.2))
        for (auto& n : answer) n.lane = 3 - n.lane;
    return answer;
}

// Easy keeps the notes on the beat, Normal adds about half of the off-beat eighths, Hard sings
// everything.
Difficulty EasiestFor(Rng& rng, int step) {
    if (step % kStepsPerBeat == 0) return Difficulty::Easy;
    if (step % 2 == 0 && rng.Chance(0.55)) return Difficulty::Normal;
    return Difficulty::Hard;
}

Difficulty EasiestHoldFor(int holdSteps, Difficulty easiest) {
    Difficulty rule = holdSteps >= 5 ? Difficulty::Easy : (holdSteps >= 3 ? Difficulty::Normal : Difficulty::Hard);
    return static_cast<int>(rule) < static_cast<int>(easiest) ? easiest : rule;
}

}  // namespace

std::int64_t Score::StepFrame(std::int64_t step) const {
    // frames = step * 15 s / bpm * 44100, rounded to the nearest frame
    const std::int64_t numerator = step * 15 * kSampleRate;
    return (2 * numerator + bpm) / (2 * static_cast<std::int64_t>(bpm));
}

std::vector<int> ChordTones(int keyRoot, Mode mode, int chordDegree, int base) {
    std::vector<int> tones;
    for (int k = 0; k < 3; ++k) {
        int pitch = keyRoot + ScaleTone(mode, chordDegree + 2 * k);
        while (pitch < base) pitch += 12;
        while (pitch >= base + 12) pitch -= 12;
        tones.push_back(pitch);
    }
    return tones;
}

int LanePitch(int keyRoot, Mode mode, int chordDegree, int lane) {
    std::vector<int> tones = ChordTones(keyRoot, mode, chordDegree, keyRoot);
    std::sort(tones.begin(), tones.end());
    return lane < 3 ? tones[lane] : tones[0] + 12;
}

Score Compose(const SongPlan& song, int opponentOctave) {
    if (song.bpm <= 0 || 150000 % song.bpm != 0)
        throw std::runtime_error(song.assetName + ": bpm " + std::to_string(song.bpm) +
                                 " does not put every step on a tenth of a millisecond");
    Rng rng(song.seed);
    Score score;
    score.bpm = song.bpm;
    score.speed = song.speed;
    score.opponentOctave = opponentOctave;
    constexpr std::array<int, 6> roots = {57, 58, 60, 62, 63, 64};
    score.keyRoot = roots[rng.Below(static_cast<int>(roots.size()))];
    score.mode = rng.Chance(0.5) ? Mode::Major : Mode::Minor;
    const std::vector<std::array<int, 4>> progressions =
        score.mode == Mode::Major
            ? std::vector<std::array<int, 4>>{{0, 4, 5, 3}, {0, 5, 3, 4}, {3, 0, 4, 5}, {0, 3, 4, 3}}
            : std::vector<std::array<int, 4>>{{0, 5, 2, 6}, {0, 6, 5, 6}, {0, 3, 5, 4}, {5, 6, 0, 0}};
    const std::array<int, 4> progression = progressions[rng.Below(static_cast<int>(progressions.size()))];

    // Sections: an empty intro long enough for the count-in (the first note at 1.5 s or later),
    // an even number of sung sections taken in turn by the opponent and the boyfriend, an outro.
    const double sectionSeconds = kStepsPerSection * score.StepSeconds();
    const int intro = std::max(1, static_cast<int>(std::ceil(1.5 / sectionSeconds - 1e-9)));
    int total = std::max(intro + 5, static_cast<int>(std::lround(song.seconds / sectionSeconds)));
    int body = total - intro - 1;
    if (body % 2 != 0) ++body;
    total = intro + body + 1;
    for (int s = 0; s < total; ++s) {
        Section section;
        section.chordDegree = progression[static_cast<std::size_t>(s % 4)];
        const int b = s - intro;
        if (s < intro) {
            section.kind = SectionKind::Intro;
        } else if (s == total - 1) {
            section.kind = SectionKind::Outro;
            section.mustHit = true;
            section.chordDegree = 0;
        } else {
            section.kind = (body >= 16 && b % 16 >= 12 && b % 16 <= 13) ? SectionKind::Breakdown : SectionKind::Verse;
            section.mustHit = b % 2 == 1;
        }
        score.sections.push_back(section);
    }

    // A few motifs, repeated in blocks of four call-and-response pairs: A A B C.
    const int bankSize = std::clamp(3 + body / 16, 3, 6);
    std::vector<Phrase> bank;
    for (int i = 0; i < bankSize; ++i) bank.push_back(MakeMotif(rng, song.bpm));
    const int vowelShift = rng.Below(4);
    bool anyChimeIn = false;  // every song has at least one, so both sides of a chart are used
    for (int pair = 0; pair * 2 < body; ++pair) {
        const int block = pair / 4;
        const int inBlock = pair % 4;
        const int motif = (block + (inBlock == 2 ? 1 : inBlock == 3 ? 2 : 0)) % bankSize;
        const Phrase call = bank[static_cast<std::size_t>(motif)];
        const Phrase answer = MakeAnswer(rng, call, song.bpm);
        for (int half = 0; half < 2; ++half) {
            const int sectionIndex = intro + pair * 2 + half;
            const Section& section = score.sections[static_cast<std::size_t>(sectionIndex)];
            const Phrase& phrase = half == 0 ? call : answer;
            const Singer owner = half == 0 ? Singer::Opponent : Singer::Boyfriend;
            // Now and then the other singer takes the section's last note on a beat of its second
            // half: a type 4-7 note, in every chart since it is on the beat.
            std::size_t chimeIn = phrase.size();
            const bool lastSection = pair * 2 + half + 1 == body;
            if (rng.Chance(0.3) || (lastSection && !anyChimeIn)) {
                for (std::size_t i = phrase.size(); i-- > 0;) {
                    if (phrase[i].step >= 8 && phrase[i].step % kStepsPerBeat == 0) {
                        chimeIn = i;
                        anyChimeIn = true;
                        break;
                    }
                }
            }
            for (std::size_t i = 0; i < phrase.size(); ++i) {
                const PhraseNote& p = phrase[i];
                SungNote note;
                note.step = sectionIndex * kStepsPerSection + p.step;
                note.lane = p.lane;
                note.holdSteps = p.holdSteps;
                note.singer = owner;
                if (i == chimeIn)
                    note.singer = owner == Singer::Opponent ? Singer::Boyfriend : Singer::Opponent;
                note.midi = LanePitch(score.keyRoot, score.mode, section.chordDegree, p.lane);
                note.vowel = static_cast<int>((i + static_cast<std::size_t>(vowelShift)) % 4);
                note.easiest = EasiestFor(rng, p.step);
                note.easiestHold = EasiestHoldFor(p.holdSteps, note.easiest);
                score.notes.push_back(note);
            }
        }
    }
    return score;
}

}  // namespace contentgen

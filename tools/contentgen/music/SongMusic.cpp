/*
 * Turns a score into two tracks of synth events. ArrangeInstrumental draws one kick pattern, one
 * bass pattern and two hat choices from the seed, then walks the sections and adds pads, drums,
 * bass and plucks according to the section's kind. ArrangeVocals adds one voice event per sung
 * note and asks SungFrames how long it lasts, which depends on the same singer's next note.
 * Positions come from the score's StepFrame, so both tracks line up on the same step grid.
 */
#include "music/SongMusic.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Rng.h"

namespace contentgen::music {

namespace {

struct BassStep {
    int step;
    int semitones;  // above the chord's root
};

// Each row holds the kick steps of a verse section, counted from its start.
const std::vector<std::vector<int>> kKickPatterns = {
    {0, 8}, {0, 8, 10}, {0, 4, 8, 12}, {0, 7, 8, 10}, {0, 6, 10},
};

// Steps must rise within a row, because a note's length is taken from the distance to the next
// entry. The offsets used are the root (0), the fifth (7) and the octave (12).
const std::vector<std::vector<BassStep>> kBassPatterns = {
    {{0, 0}, {2, 12}, {4, 0}, {6, 12}, {8, 0}, {10, 12}, {12, 0}, {14, 12}},
    {{0, 0}, {3, 0}, {6, 0}, {8, 0}, {11, 7}, {14, 12}},
    {{0, 0}, {6, 0}, {8, 0}, {10, 7}, {12, 0}, {14, 12}},
    {{0, 0}, {4, 0}, {7, 7}, {8, 0}, {12, 0}, {15, 7}},
};

class Arranger {
public:
    Arranger(const Score& score, Track& track) : score_(score), track_(track) {}

    std::int64_t At(int step) const { return score_.StepFrame(step); }
    // The difference of two absolute positions, so neighbouring spans meet without a gap or
    // overlap.
    std::int64_t Span(int step, int steps) const { return At(step + steps) - At(step); }

    void Hit(Instrument instrument, int step, double gain, double pan = 0) {
        Event e;
        e.instrument = instrument;
        e.start = At(step);
        e.gain = gain;
        e.pan = pan;
        // Counts across hits and tones, so an added event changes the seeds of those that follow.
        e.seed = ++seed_;
        track_.Add(e);
    }

    // `held` is the share of the steps that the note is held before its release.
    void Tone(Instrument instrument, int step, int steps, double midi, double gain, double pan = 0,
              double held = 1.0) {
        Event e;
        e.instrument = instrument;
        e.start = At(step);
        e.length = static_cast<std::int64_t>(static_cast<double>(Span(step, steps)) * held);
        e.midi = midi;
        e.gain = gain;
        e.pan = pan;
        e.seed = ++seed_;
        track_.Add(e);
    }

private:
    const Score& score_;
    Track& track_;
    std::uint32_t seed_ = 0;
};

}  // namespace

std::int64_t SungFrames(const Score& score, const SungNote& note, const SungNote* next) {
    // A hold skips the limits below, so it lasts as long as its steps say.
    if (note.holdSteps > 0) return score.StepFrame(note.step + note.holdSteps) - score.StepFrame(note.step);
    const std::int64_t beat = score.StepFrame(note.step + kStepsPerBeat) - score.StepFrame(note.step);
    // The singer's last note has no next one and is treated as if the next came a beat later.
    const std::int64_t gap = next ? score.StepFrame(next->step) - score.StepFrame(note.step) : beat;
    // With a beat of 22050 frames, a next note half a beat away (11025) gives 9371 frames, and one
    // two beats away is cut to 19845 by the beat limit.
    const std::int64_t frames = std::min(gap * 85 / 100, beat * 9 / 10);
    // The floor of 0.08 s wins over the gap, so a very quick note, or two on one step, still
    // sounds and may overlap the next.
    return std::max<std::int64_t>(frames, kSampleRate * 8 / 100);
}

Track ArrangeInstrumental(const Score& score, std::uint32_t seed) {
    Rng rng(seed ^ 0x5EEDF00Du);
    Track track(2, score.TotalFrames());
    Arranger a(score, track);

    // The draws happen before the section loop, so one groove holds for the whole song. Their
    // order matters: moving or adding one changes what a given seed produces.
    const std::vector<int>& kicks =
        kKickPatterns[static_cast<std::size_t>(rng.Below(static_cast<int>(kKickPatterns.size())))];
    const std::vector<BassStep>& bass =
        kBassPatterns[static_cast<std::size_t>(rng.Below(static_cast<int>(kBassPatterns.size())))];
    // Above 125 bpm the random draw is skipped altogether, so the openHat draw then takes the
    // number this one would have used.
    const bool sixteenthHats = score.bpm <= 125 && rng.Chance(0.5);
    const bool openHat = rng.Chance(0.5);

    // Counts the intro sections at the front. The bounds check also ends the loop when a score has
    // nothing else.
    int intro = 0;
    while (intro < static_cast<int>(score.sections.size()) && score.sections[static_cast<std::size_t>(intro)].kind == SectionKind::Intro)
        ++intro;

    for (std::size_t s = 0; s < score.sections.size(); ++s) {
        const Section& section = score.sections[s];
        const int base = static_cast<int>(s) * kStepsPerSection;
        // Counts from the first section after the intro and sets the verse's crash, fill and pluck
        // cycles. With two intro sections, section 5 has index 3 and gets a fill.
        const int bodyIndex = static_cast<int>(s) - intro;
        std::vector<int> pad = ChordTones(score.keyRoot, score.mode, section.chordDegree, score.keyRoot - 12);
        // Sorted so the pan below runs from low to high: three tones land at -0.3, 0 and 0.3.
        std::sort(pad.begin(), pad.end());
        const int bassRoot = ChordTones(score.keyRoot, score.mode, section.chordDegree, score.keyRoot - 24)[0];
        const std::vector<int> arp = ChordTones(score.keyRoot, score.mode, section.chordDegree, score.keyRoot + 12);

        const int padSteps = section.kind == SectionKind::Outro ? 14 : kStepsPerSection;
        const double padGain = section.kind == SectionKind::Intro ? 0.045 : 0.06;
        for (std::size_t k = 0; k < pad.size(); ++k)
            a.Tone(Instrument::Pad, base, padSteps, pad[k], padGain, (static_cast<double>(k) - 1.0) * 0.3);

        switch (section.kind) {
            case SectionKind::Intro: {
                a.Hit(Instrument::Kick, base, 0.8);
                for (int step = 0; step < kStepsPerSection; step += 2)
                    a.Hit(Instrument::HatClosed, base + step, step % 4 ? 0.22 : 0.14, 0.3);
                // Just the last intro section gets this growing snare roll.
                if (static_cast<int>(s) == intro - 1) {
                    // Lead into the first sung section.
                    a.Hit(Instrument::Snare, base + 12, 0.3);
                    a.Hit(Instrument::Snare, base + 14, 0.4);
                    a.Hit(Instrument::Snare, base + 15, 0.5);
                }
                a.Tone(Instrument::Bass, base, 14, bassRoot, 0.22);
                break;
            }
            case SectionKind::Verse: {
                if (bodyIndex % 8 == 0) a.Hit(Instrument::Crash, base, 0.3, -0.3);
                for (int step : kicks) a.Hit(Instrument::Kick, base + step, 0.75);
                a.Hit(Instrument::Snare, base + 4, 0.55);
                a.Hit(Instrument::Snare, base + 12, 0.55);
                const bool fill = bodyIndex % 4 == 3;
                if (fill) {
                    a.Hit(Instrument::Snare, base + 13, 0.3);
                    a.Hit(Instrument::Snare, base + 14, 0.4);
                    a.Hit(Instrument::Snare, base + 15, 0.5);
                }
                for (int step = 0; step < kStepsPerSection; step += sixteenthHats ? 1 : 2) {
                    // In a fill the hats stop after step 12 and leave the end to the snares, so
                    // the open hat at 14 is left out as well.
                    if (fill && step > 12) break;
                    if (openHat && step == 14) {
                        a.Hit(Instrument::HatOpen, base + step, 0.22, 0.3);
                        continue;
                    }
                    // Loudest halfway between beats (2, 6, 10, 14), softest on odd steps, which
                    // come up in sixteenth mode alone.
                    const double gain = step % 4 == 2 ? 0.3 : (step % 2 ? 0.14 : 0.2);
                    a.Hit(Instrument::HatClosed, base + step, gain, 0.3);
                }
                for (std::size_t i = 0; i < bass.size(); ++i) {
                    // The last note runs to the end of the section. In the second bass row, the
                    // note on step 3 lasts 3 steps, up to step 6.
                    const int next = i + 1 < bass.size() ? bass[i + 1].step : kStepsPerSection;
                    const int steps = std::max(1, next - bass[i].step);
                    // Held for 85% of its steps, so repeated notes stay apart.
                    a.Tone(Instrument::Bass, base + bass[i].step, steps, bassRoot + bass[i].semitones, 0.26, 0, 0.85);
                }
                // Plucks play in every second group of four sections: indexes 4 to 7, 12 to 15 and
                // so on.
                if ((bodyIndex / 4) % 2 == 1) {
                    for (int step = 0; step < kStepsPerSection; step += 2) {
                        // Three tones cycle against a lift on every fourth note: tones 0, 1, 2,
                        // then 0 an octave up, then 1, 2, 0, then 1 an octave up.
                        const int tone = arp[static_cast<std::size_t>((step / 2) % 3)] + ((step / 2) % 4 == 3 ? 12 : 0);
                        a.Tone(Instrument::Pluck, base + step, 2, tone, 0.08, (step / 2) % 2 ? 0.4 : -0.4);
                    }
                }
                break;
            }
            case SectionKind::Breakdown: {
                a.Tone(Instrument::Bass, base, kStepsPerSection - 1, bassRoot, 0.26);
                // Kick and snare stay out of a breakdown, leaving hats and plucks every four
                // steps.
                for (int step = 0; step < kStepsPerSection; step += 4) a.Hit(Instrument::HatClosed, base + step, 0.16, 0.3);
                for (int step = 0; step < kStepsPerSection; step += 4)
                    a.Tone(Instrument::Pluck, base + step, 4, arp[static_cast<std::size_t>((step / 4) % 3)], 0.07, -0.2);
                break;
            }
            case SectionKind::Outro: {
                a.Hit(Instrument::Crash, base, 0.35, -0.3);
                a.Hit(Instrument::Kick, base, 0.9);
                a.Tone(Instrument::Bass, base, 14, bassRoot, 0.28);
                break;
            }
        }
    }
    return track;
}

Track ArrangeVocals(const Score& score) {
    Track track(1, score.TotalFrames());
    const std::size_t count = score.notes.size();
    std::vector<const SungNote*> next(count, nullptr);
    std::array<const SungNote*, 2> following = {nullptr, nullptr};
    // Walking backwards, `following` holds the nearest later note of each singer, so one pass
    // links every note to its singer's next. This relies on the notes being in time order.
    for (std::size_t i = count; i-- > 0;) {
        const std::size_t singer = score.notes[i].singer == Singer::Boyfriend ? 1 : 0;
        next[i] = following[singer];
        following[singer] = &score.notes[i];
    }
    for (std::size_t i = 0; i < count; ++i) {
        const SungNote& note = score.notes[i];
        const bool boyfriend = note.singer == Singer::Boyfriend;
        Event e;
        e.instrument = Instrument::Voice;
        e.start = score.StepFrame(note.step);
        e.length = SungFrames(score, note, next[i]);
        // The opponent moves by whole octaves: an opponentOctave of -1 turns 60 into 48.
        e.midi = note.midi + (boyfriend ? 0 : 12 * score.opponentOctave);
        e.timbre = boyfriend ? Timbre::Bright : Timbre::Dark;
        e.vowel = note.vowel;
        e.gain = boyfriend ? 0.4 : 0.44;
        e.seed = static_cast<std::uint32_t>(i + 1);
        track.Add(e);
    }
    return track;
}

}  // namespace contentgen::music

/*
 * Composes the short game effects and the menu loop as synth events, and pairs their keys with the
 * functions that write them. A writer makes a Track, places events on it in beats through a
 * Timeline, flushes the Timeline and then writes an Ogg file. Drum hits reach the Track at once,
 * while pitched tones wait in the Timeline so that glide, timbre or vowel can still be set;
 * without Flush before WriteOgg the tones would be lost. SoundEffects returns the table of keys,
 * paths, rough costs and writers, with the story sounds at the end.
 */
#include "music/Effects.h"

#include <cmath>
#include <deque>
#include <vector>

#include "music/StorySounds.h"
#include "music/Track.h"

namespace contentgen::music {

namespace {

constexpr float kQuality = 0.4f;

// Places events by beat at a fixed tempo.
class Timeline {
public:
    Timeline(Track& track, double bpm) : track_(track), bpm_(bpm) {}

    // Rounds from the start of the track, so errors don't add up from beat to beat. At 120 bpm,
    // beat 1 is frame 22050.
    std::int64_t Frame(double beat) const { return std::llround(beat * 60.0 / bpm_ * 44100.0); }

    void Hit(Instrument instrument, double beat, double gain, double pan = 0) {
        Event e;
        e.instrument = instrument;
        e.start = Frame(beat);
        e.gain = gain;
        e.pan = pan;
        // Hits and tones share one counter, so adding a call in the middle changes the seeds of
        // the events after it, and with them their noise.
        e.seed = ++seed_;
        track_.Add(e);
    }

    Event& Tone(Instrument instrument, double beat, double beats, double midi, double gain, double pan = 0) {
        Event e;
        e.instrument = instrument;
        e.start = Frame(beat);
        // The difference of two rounded positions, so the note ends on the very frame where a note
        // placed at beat + beats starts.
        e.length = Frame(beat + beats) - Frame(beat);
        e.midi = midi;
        e.gain = gain;
        e.pan = pan;
        e.seed = ++seed_;
        pending_.push_back(e);
        return pending_.back();
    }

    // Tone() hands back the event so a caller can shape it; Flush adds what is pending.
    void Flush() {
        for (const Event& e : pending_) track_.Add(e);
        // This ends the life of the references that Tone handed out, so events must be shaped
        // before the flush.
        pending_.clear();
    }

private:
    Track& track_;
    double bpm_;
    std::uint32_t seed_ = 0;
    std::deque<Event> pending_;  // references handed out by Tone stay valid
};

std::int64_t Frames(double seconds) { return std::llround(seconds * 44100.0); }

// Four beats at 120 bpm: a tick on each of the first three beats, a bright chord on the fourth.
// The ready display shows its pictures on beats 2, 3 and 4, so each picture lands on a sound.
void CountIn(const std::filesystem::path& root) {
    Track track(2, Frames(2.0));
    track.SetFadeOut(Frames(0.08));
    Timeline t(track, 120);
    for (int beat = 0; beat < 3; ++beat) {
        // Beat 0 sits five semitones below beats 1 and 2 in both instruments, which marks where
        // the count starts.
        t.Tone(Instrument::Bell, beat, 0.2, beat == 0 ? 67 : 72, 0.35);
        t.Tone(Instrument::Pluck, beat, 0.2, beat == 0 ? 55 : 60, 0.3);
        t.Hit(Instrument::Kick, beat, 0.5);
        t.Hit(Instrument::HatClosed, beat + 0.5, 0.2, 0.3);
    }
    // The pan follows the pitch: 72 lands at -0.5 and 84 at 0.5, so the chord spreads from left to
    // right.
    for (double midi : {72.0, 76.0, 79.0, 84.0}) t.Tone(Instrument::Pluck, 3, 0.5, midi, 0.18, (midi - 78) / 12);
    t.Tone(Instrument::Bell, 3, 0.2, 84, 0.3);
    t.Hit(Instrument::Crash, 3, 0.25);
    t.Hit(Instrument::Kick, 3, 0.7);
    t.Hit(Instrument::Snare, 3, 0.4);
    t.Flush();
    track.WriteOgg(root, "audio/sfx/countIn.ogg", kQuality);
}

// An off-key groan that slides down, over a dull thud.
void Miss(const std::filesystem::path& root, int variant) {
    Track track(1, Frames(0.5));
    track.SetFadeOut(Frames(0.05));
    // At 60 bpm one beat is one second, so positions and lengths below read as seconds.
    Timeline t(track, 60);
    // Indexed by variant, which must be 0, 1 or 2; SoundEffects passes just those.
    const double pitches[3] = {58, 55, 61};
    Event& groan = t.Tone(Instrument::Voice, 0, 0.3, pitches[variant], 0.45);
    // In semitones over the held part: -3.5, -4.5 and -5.5 for the three variants. The reference
    // is still good after the second Tone call because the pending events sit in a deque.
    groan.glide = -3.5 - variant;
    groan.timbre = Timbre::Dark;
    // Variants 0, 1 and 2 sing vowels 0, 1 and 3 of the synth's table.
    groan.vowel = variant == 2 ? 3 : variant;
    Event& sour = t.Tone(Instrument::Voice, 0, 0.3, pitches[variant] + 1, 0.2);  // a semitone off
    sour.glide = groan.glide;
    sour.timbre = Timbre::Dark;
    sour.vowel = groan.vowel;
    t.Hit(Instrument::Thud, 0, 0.6);
    t.Flush();
    track.WriteOgg(root, "audio/sfx/miss" + std::to_string(variant + 1) + ".ogg", kQuality);
}

// A falling minor arpeggio that settles on a low chord.
void Death(const std::filesystem::path& root) {
    Track track(2, Frames(3.0));
    track.SetFadeOut(Frames(0.6));
    Timeline t(track, 100);
    t.Hit(Instrument::Thud, 0, 0.9);
    t.Hit(Instrument::Crash, 0, 0.2);
    const double fall[5] = {76, 72, 69, 64, 57};
    // Notes start 0.3 beats apart, 0.18 s at this tempo, and move from pan 0.4 to -0.4 as they
    // fall.
    for (int i = 0; i < 5; ++i) t.Tone(Instrument::Pluck, i * 0.3, 0.3, fall[i], 0.3, (2 - i) * 0.2);
    Event& sigh = t.Tone(Instrument::Voice, 0.1, 1.6, 64, 0.3);
    // Falls seven semitones, from 64 to 57, the pitch on which the arpeggio also ends.
    sigh.glide = -7;
    sigh.timbre = Timbre::Dark;
    sigh.vowel = 1;
    // Notes below 50 go to the bass, the others to quiet pads. The chord starts at 0.96 s and is
    // held for 1.56 s; with the pad's 0.45 s release it ends at 2.97 s, just inside the 3 s track.
    for (double midi : {45.0, 57.0, 60.0, 64.0}) t.Tone(midi < 50 ? Instrument::Bass : Instrument::Pad, 1.6, 2.6, midi, midi < 50 ? 0.3 : 0.08);
    t.Flush();
    track.WriteOgg(root, "audio/sfx/death.ogg", kQuality);
}

// Four slow bars in A minor that join end to start.
void DeathLoop(const std::filesystem::path& root) {
    const double bpm = 100;
    const int bars = 4;
    // 16 beats of 0.6 s make 9.6 s, or 423360 frames. No fade-out is set, because it would be
    // heard as a dip at each join.
    const std::int64_t loopFrames = Frames(bars * 4 * 60.0 / bpm);
    Track track(2, loopFrames);
    Timeline t(track, bpm);
    const int roots[4] = {57, 53, 50, 52};          // Am, F, Dm, E
    const int thirds[4] = {60, 57, 53, 56};
    const int fifths[4] = {64, 60, 57, 59};
    // Two notes per bar, read as melody[bar * 2] and the one after it. The last, 68, is the raised
    // third of the E chord and leads back to A.
    const double melody[8] = {76, 72, 69, 72, 74, 69, 71, 68};
    // The bars are laid down twice. Round 1 starts at beat 16, exactly loopFrames in, so the tails
    // of round 0 ring over its opening as they should at the join.
    for (int round = 0; round < 2; ++round) {
        for (int bar = 0; bar < bars; ++bar) {
            const double b = (round * bars + bar) * 4.0;
            for (int tone : {roots[bar], thirds[bar], fifths[bar]}) t.Tone(Instrument::Pad, b, 4, tone, 0.05);
            // Held for 1.8 of 2 beats, so the bass has released before its next note.
            t.Tone(Instrument::Bass, b, 1.8, roots[bar] - 12, 0.25);
            t.Tone(Instrument::Bass, b + 2, 1.8, roots[bar] - 12, 0.22);
            t.Hit(Instrument::Kick, b, 0.45);
            t.Hit(Instrument::Kick, b + 2, 0.35);
            for (int q = 0; q < 4; ++q) t.Hit(Instrument::HatClosed, b + q + 0.5, 0.1, 0.3);
            t.Tone(Instrument::Bell, b, 1, melody[bar * 2], 0.12, -0.3);
            t.Tone(Instrument::Bell, b + 2, 1, melody[bar * 2 + 1], 0.1, 0.3);
        }
    }
    t.Flush();
    track.WriteOgg(root, "audio/sfx/deathLoop.ogg", kQuality, loopFrames);
}

// A bright rising major arpeggio.
void DeathConfirm(const std::filesystem::path& root) {
    Track track(2, Frames(2.2));
    track.SetFadeOut(Frames(0.5));
    Timeline t(track, 120);
    const double rise[5] = {60, 64, 67, 72, 76};
    // Steps of 0.16 beats put the fifth note at 0.64; the bell, drums and chord come in at 0.8,
    // where a sixth would fall.
    for (int i = 0; i < 5; ++i) t.Tone(Instrument::Pluck, i * 0.16, 0.3, rise[i] + 12, 0.25, (i - 2) * 0.2);
    t.Tone(Instrument::Bell, 0.8, 0.5, 84, 0.3);
    t.Hit(Instrument::Crash, 0.8, 0.25);
    t.Hit(Instrument::Kick, 0.8, 0.6);
    for (double midi : {48.0, 60.0, 64.0, 67.0}) t.Tone(midi < 50 ? Instrument::Bass : Instrument::Pad, 0.8, 2.6, midi, midi < 50 ? 0.28 : 0.07);
    t.Flush();
    track.WriteOgg(root, "audio/sfx/deathConfirm.ogg", kQuality);
}

void Blips(const std::filesystem::path& root, const std::string& name, double seconds,
           const std::vector<std::pair<double, double>>& notes, double gain) {
    Track track(1, Frames(seconds));
    // The plucks ring longer than these clips last, so the end needs a fade. A quarter of the clip
    // caps it for very short ones: 0.045 s gets 0.01125 s instead of 0.03 s.
    track.SetFadeOut(Frames(std::min(0.03, seconds / 4)));
    Timeline t(track, 60);
    // The tempo is 60 bpm, so `when` is in seconds.
    for (const auto& [when, midi] : notes) {
        t.Tone(Instrument::Pluck, when, 0.1, midi, gain);
        t.Tone(Instrument::Bell, when, 0.02, midi + 12, gain * 0.5);
    }
    t.Flush();
    track.WriteOgg(root, "audio/sfx/" + name + ".ogg", kQuality);
}

// Eight bars at 120 bpm, I-V-vi-IV in C, with a plucked tune over light drums.
void MenuMusic(const std::filesystem::path& root) {
    const double bpm = 120;
    const int bars = 8;
    const std::int64_t loopFrames = Frames(bars * 4 * 60.0 / bpm);
    Track track(2, loopFrames);
    Timeline t(track, bpm);
    // One entry per chord: root, third and fifth share an index with the tune's rows.
    const int chordRoots[4] = {60, 55, 57, 53};
    const int chordThirds[4] = {64, 59, 60, 57};
    const int chordFifths[4] = {67, 62, 64, 60};
    // The tune: two bars of question, two of answer, in eighths (0 is a rest).
    const int tune[4][8] = {
        {72, 0, 76, 79, 0, 76, 74, 72},
        {74, 0, 71, 74, 0, 79, 77, 74},
        {76, 0, 72, 76, 0, 81, 79, 76},
        {77, 0, 72, 69, 0, 72, 74, 0},
    };
    for (int round = 0; round < 2; ++round) {
        for (int bar = 0; bar < bars; ++bar) {
            // The four chords go round twice in the eight bars.
            const int c = bar % 4;
            const double b = (round * bars + bar) * 4.0;
            for (int tone : {chordRoots[c], chordThirds[c], chordFifths[c]}) t.Tone(Instrument::Pad, b, 4, tone - 12, 0.045);
            for (int e = 0; e < 8; ++e) {
                // Eighths that jump between two octaves: over a root of 60 the bass plays 36, 48,
                // 36, 48.
                t.Tone(Instrument::Bass, b + e * 0.5, 0.4, chordRoots[c] - 24 + (e % 2 ? 12 : 0), 0.22);
                t.Hit(Instrument::HatClosed, b + e * 0.5, e % 2 ? 0.2 : 0.12, 0.3);
                const int note = tune[c][e];
                // The first four bars play the tune an octave lower, so the second pass lifts it
                // to the written pitch, where the bell below joins in.
                if (note) t.Tone(Instrument::Pluck, b + e * 0.5, 0.5, note - (bar < 4 ? 12 : 0), 0.12, -0.2);
            }
            t.Hit(Instrument::Kick, b, 0.7);
            t.Hit(Instrument::Kick, b + 2, 0.7);
            // An extra kick on the last eighth of bars 3 and 7 pushes into the next pass of the
            // chords.
            if (bar % 4 == 3) t.Hit(Instrument::Kick, b + 3.5, 0.5);
            t.Hit(Instrument::Snare, b + 1, 0.4);
            t.Hit(Instrument::Snare, b + 3, 0.4);
            if (bar >= 4) t.Tone(Instrument::Bell, b, 0.5, chordFifths[c] + 12, 0.06, 0.4);
        }
    }
    t.Flush();
    track.WriteOgg(root, "audio/music/menu.ogg", kQuality, loopFrames);
}

}  // namespace

std::vector<SoundEffect> SoundEffects() {
    // A path stands both here and inside its writer, so the two must be changed together. The
    // costs of the two loops, 19.2 and 32, count both rounds of their bars.
    std::vector<SoundEffect> effects = {
        {"sfx/countIn", "audio/sfx/countIn.ogg", 2.0, CountIn},
        {"sfx/death", "audio/sfx/death.ogg", 3.0, Death},
        {"sfx/deathLoop", "audio/sfx/deathLoop.ogg", 19.2, DeathLoop},
        {"sfx/deathConfirm", "audio/sfx/deathConfirm.ogg", 2.2, DeathConfirm},
        {"music/menu", "audio/music/menu.ogg", 32.0, MenuMusic},
        {"sfx/click", "audio/sfx/click.ogg", 0.1,
         [](const std::filesystem::path& root) { Blips(root, "click", 0.09, {{0, 84}}, 0.35); }},
        {"sfx/cancelMenu", "audio/sfx/cancelMenu.ogg", 0.3,
         [](const std::filesystem::path& root) { Blips(root, "cancelMenu", 0.32, {{0, 76}, {0.09, 69}}, 0.3); }},
        {"sfx/confirmMenu", "audio/sfx/confirmMenu.ogg", 0.5,
         [](const std::filesystem::path& root) {
             Blips(root, "confirmMenu", 0.5, {{0, 72}, {0.07, 79}, {0.14, 84}}, 0.3);
         }},
        {"sfx/textClick", "audio/sfx/textClick.ogg", 0.05,
         [](const std::filesystem::path& root) { Blips(root, "textClick", 0.045, {{0, 91}}, 0.2); }},
    };
    // File names count from 1 while variants count from 0: variant 0 writes miss1.ogg.
    for (int variant = 0; variant < 3; ++variant) {
        const std::string name = "miss" + std::to_string(variant + 1);
        effects.push_back({"sfx/" + name, "audio/sfx/" + name + ".ogg", 0.5,
                           [variant](const std::filesystem::path& root) { Miss(root, variant); }});
    }
    // The returned vector lives until the loop ends, so its entries can be moved out instead of
    // copied.
    for (SoundEffect& effect : StorySoundEffects()) effects.push_back(std::move(effect));
    return effects;
}

}  // namespace contentgen::music

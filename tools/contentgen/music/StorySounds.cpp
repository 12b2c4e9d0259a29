/*
 * Builds the story sounds from synth events timed in seconds, without a tempo grid. Each writer
 * makes a Track, sets a short fade-out, adds its events with seeds of its own and writes one Ogg
 * file. StorySoundEffects wraps the writers as entries that Effects.cpp appends to its own list.
 */
#include "music/StorySounds.h"

#include <cmath>
#include <string>
#include <utility>

#include "music/Track.h"

namespace contentgen::music {
namespace {

constexpr float kQuality = 0.4f;

std::int64_t Frames(double seconds) { return std::llround(seconds * 44100.0); }

// Returns the event by value, so a caller can still shape it before adding it to a track.
Event Tone(Instrument instrument, double atSeconds, double seconds, double midi, double gain, std::uint32_t seed) {
    Event e;
    e.instrument = instrument;
    e.start = Frames(atSeconds);
    e.length = Frames(seconds);
    e.midi = midi;
    e.gain = gain;
    e.seed = seed;
    return e;
}

// A short voice blip for each typed letter; each speaker has its own pitch and colour.
void TypingVoice(const std::filesystem::path& root, const std::string& name, double midi, Instrument instrument) {
    // A pluck rings for 0.42 s whatever length it is given, so this short clip cuts it and the
    // 0.02 s fade softens the end.
    Track track(1, Frames(0.07));
    track.SetFadeOut(Frames(0.02));
    track.Add(Tone(instrument, 0, 0.04, midi, 0.22, 1));
    track.WriteOgg(root, "audio/story/" + name + ".ogg", kQuality);
}

// A rising swell with a bell on top: the transformation, about four seconds.
void Transformation(const std::filesystem::path& root) {
    Track track(2, Frames(4.0));
    track.SetFadeOut(Frames(0.4));
    std::uint32_t seed = 1;
    Event swell = Tone(Instrument::Pad, 0, 3.4, 48, 0.18, seed++);
    // Climbs 24 semitones while held, from 48 to 72, and arrives at 3.4 s.
    swell.glide = 24;
    track.Add(swell);
    // Bells every 0.4 s from 0 to 2.8 s, rising in whole tones from 72 to 86 and growing from 0.05
    // to 0.12.
    for (int i = 0; i < 8; ++i) track.Add(Tone(Instrument::Bell, 0.4 * i, 0.2, 72 + 2 * i, 0.05 + 0.01 * i, seed++));
    Event crash;
    crash.instrument = Instrument::Crash;
    // Strikes 0.1 s before the swell reaches its top. No length is set, as a crash has a fixed
    // one.
    crash.start = Frames(3.3);
    crash.gain = 0.5;
    crash.seed = seed++;
    track.Add(crash);
    track.WriteOgg(root, "audio/story/transformation.ogg", kQuality);
}

// The pacing sound of the visual novel's frame animation: a little tune of 1.5 seconds.
void AnimationTune(const std::filesystem::path& root) {
    Track track(2, Frames(1.5));
    track.SetFadeOut(Frames(0.1));
    const double notes[] = {67, 71, 74, 79, 74, 71};
    // Six notes 0.25 s apart fill the 1.5 s exactly.
    for (int i = 0; i < 6; ++i) track.Add(Tone(Instrument::Pluck, 0.25 * i, 0.2, notes[i], 0.14, static_cast<std::uint32_t>(i + 1)));
    track.WriteOgg(root, "audio/story/animationTune.ogg", kQuality);
}

// The intro that replaces the count-in: four beats at 150 bpm, ending on a chord (1.6 s).
void Intro(const std::filesystem::path& root) {
    Track track(2, Frames(1.8));
    track.SetFadeOut(Frames(0.1));
    std::uint32_t seed = 1;
    for (int beat = 0; beat < 4; ++beat) {
        Event kick;
        kick.instrument = Instrument::Kick;
        // 0.4 s is one beat at 150 bpm.
        kick.start = Frames(0.4 * beat);
        kick.gain = 0.6;
        kick.seed = seed++;
        track.Add(kick);
        track.Add(Tone(Instrument::Pluck, 0.4 * beat, 0.3, 64 + 3 * beat, 0.14, seed++));
    }
    // Starts at 1.2 s, on the fourth beat. Its release would outlast the 1.8 s clip, so the fade
    // closes it.
    for (double midi : {60.0, 64.0, 67.0, 72.0}) track.Add(Tone(Instrument::Pad, 1.2, 0.5, midi, 0.07, seed++));
    track.WriteOgg(root, "audio/story/intro.ogg", kQuality);
}

}  // namespace

std::vector<SoundEffect> StorySoundEffects() {
    std::vector<SoundEffect> effects;
    const std::pair<const char*, double> voices[] = {{"typeEnemy", 62}, {"typeCompanion", 79}, {"typePlayer", 72}};
    for (const auto& [name, midi] : voices) {
        // The lambda outlives this loop, so it captures its own copy of the name; plain locals
        // also avoid capturing structured bindings.
        const std::string file = name;
        const double pitch = midi;
        effects.push_back({"story/" + file, "audio/story/" + file + ".ogg", 0.07,
                           [file, pitch](const std::filesystem::path& root) { TypingVoice(root, file, pitch, Instrument::Pluck); }});
    }
    effects.push_back({"story/transformation", "audio/story/transformation.ogg", 4.0, Transformation});
    effects.push_back({"story/animationTune", "audio/story/animationTune.ogg", 1.5, AnimationTune});
    effects.push_back({"story/intro", "audio/story/intro.ogg", 1.8, Intro});
    return effects;
}

}  // namespace contentgen::music

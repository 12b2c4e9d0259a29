/*
 * Renders single events into channel buffers. RenderEvent works out how long an event sounds,
 * picks the renderer for its instrument and mixes the result in through Out, which handles pan and
 * the closing fade. Pitched instruments read a one-cycle Wavetable that TableCache builds on first
 * use, while the drums are made from sines and seeded noise. The noise depends on nothing but the
 * event's seed, so rendering an event again gives the same samples.
 */
#include "music/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace contentgen::music {

namespace {

constexpr double kRate = 44100.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {
        // Xorshift turns zero into zero, so a zero state would give silence for good.
        if (state == 0) state = 1;
    }
    float Next() {  // xorshift32, -1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<std::int32_t>(state)) * (1.0f / 2147483648.0f);
    }
};

std::int64_t Seconds(double s) { return static_cast<std::int64_t>(s * kRate); }

double ReleaseSeconds(Instrument instrument) {
    switch (instrument) {
        case Instrument::Bass: return 0.03;
        case Instrument::Pad: return 0.45;
        case Instrument::Voice: return 0.08;
        case Instrument::Bell: return 0.9;
        default: return 0.0;
    }
}

// Fixed-length one-shots: their `length` is ignored.
double OneShotSeconds(Instrument instrument) {
    switch (instrument) {
        case Instrument::Kick: return 0.6;
        case Instrument::Snare: return 0.32;
        case Instrument::HatClosed: return 0.09;
        case Instrument::HatOpen: return 0.42;
        case Instrument::Crash: return 2.4;
        case Instrument::Pluck: return 0.42;
        case Instrument::Thud: return 0.3;
        // Zero tells EventFrames that the instrument is held for its `length` and then released.
        default: return 0.0;
    }
}

// One resonance of a vowel: a bell curve centred on `hz`, with `width` as its standard deviation.
struct Formant {
    double hz, width, level;
};

// Four sung vowels, roughly "ah", "oh", "eh", "ee".
const Formant kVowels[4][3] = {
    {{750, 160, 1.0}, {1200, 180, 0.55}, {2600, 240, 0.22}},
    {{480, 150, 1.0}, {850, 170, 0.55}, {2500, 240, 0.16}},
    {{560, 150, 1.0}, {1750, 190, 0.45}, {2550, 240, 0.25}},
    {{320, 130, 1.0}, {2250, 210, 0.35}, {3000, 260, 0.28}},
};

// Sums sine harmonics into one cycle. `amplitude` gets the harmonic's number and its frequency in
// Hz.
Wavetable Build(double hz, auto amplitude) {
    Wavetable table;
    table.samples.assign(Wavetable::kSize + 1, 0.0f);
    // Stops at 15 kHz, below half the sample rate: 440 Hz gets 34 harmonics. A pitch above 15 kHz
    // still keeps its fundamental.
    const int harmonics = std::max(1, static_cast<int>(std::min(15000.0, 0.45 * kRate) / hz));
    std::vector<double> amps(static_cast<std::size_t>(harmonics) + 1, 0.0);
    for (int k = 1; k <= harmonics; ++k) amps[static_cast<std::size_t>(k)] = amplitude(k, k * hz);
    double peak = 0;
    std::vector<double> wave(Wavetable::kSize, 0.0);
    for (int i = 0; i < Wavetable::kSize; ++i) {
        const double x = kTwoPi * i / Wavetable::kSize;
        double sum = 0;
        for (int k = 1; k <= harmonics; ++k) sum += amps[static_cast<std::size_t>(k)] * std::sin(k * x);
        wave[static_cast<std::size_t>(i)] = sum;
        peak = std::max(peak, std::abs(sum));
    }
    // Scales the peak to 1, so instruments and vowels compare by gain alone; a silent wave is left
    // as it is.
    const double norm = peak > 0 ? 1.0 / peak : 1.0;
    for (int i = 0; i < Wavetable::kSize; ++i)
        table.samples[static_cast<std::size_t>(i)] = static_cast<float>(wave[static_cast<std::size_t>(i)] * norm);
    // Repeats the first sample at the end, so that At can interpolate across the wrap without a
    // test.
    table.samples[Wavetable::kSize] = table.samples[0];
    return table;
}

void Pan(double pan, double& left, double& right) {
    // Equal-power panning: the squares of both sides add up to 1. Centre gives about 0.707 on each
    // side, and -1 gives left alone.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    left = std::cos(angle);
    right = std::sin(angle);
}

// Writes a mono sample into the channels with the event's pan. The last few milliseconds of an
// event fade out, so a sound cut at the end of its length never clicks.
struct Out {
    float* const* planes;
    int channels;
    std::int64_t fadeFrom;
    std::int64_t end;
    double left = 1, right = 1;
    Out(float* const* p, int c, double pan, std::int64_t frames)
        : planes(p), channels(c), fadeFrom(frames - 256), end(frames) {
        // A mono track ignores pan and keeps the full level.
        if (channels == 2) Pan(pan, left, right);
    }
    // Adds to what is in the buffer, so overlapping events mix. With two channels both planes must
    // be there.
    void Add(std::int64_t i, double value) const {
        // Runs from 256/257 down to 1/257 on the last frame. An event shorter than 256 frames
        // starts part-way down this ramp.
        if (i >= fadeFrom) value *= static_cast<double>(end - i) / 257.0;
        if (channels == 1) {
            planes[0][i] += static_cast<float>(value);
        } else {
            planes[0][i] += static_cast<float>(value * left);
            planes[1][i] += static_cast<float>(value * right);
        }
    }
};

// A pitched tone read from a wavetable, with a plain attack-decay-sustain-release shape.
void RenderTone(const Event& e, const Wavetable& table, const Out& out, std::int64_t frames, double attack,
                double decay, double sustain, double detuneCents) {
    const double release = ReleaseSeconds(e.instrument);
    const double held = static_cast<double>(e.length) / kRate;
    const double baseHz = MidiToHz(e.midi) * std::exp2(detuneCents / 1200.0);
    // Multiplying by a constant gives the same curve as calling exp for each frame, at less cost.
    const double decayStep = std::exp(-1.0 / (decay * kRate));  // the decay, one frame at a time
    double decaying = 1.0;
    double phase = 0;
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env;
        if (t < attack) {
            env = t / attack;
        } else {
            env = sustain + (1 - sustain) * decaying;
            // Stepped in this branch alone, so the decay starts from full level when the attack is
            // over.
            decaying *= decayStep;
        }
        // A straight line down to zero. It scales the current envelope, so a note let go during
        // its decay doesn't jump.
        if (t > held) env *= release > 0 ? std::max(0.0, 1.0 - (t - held) / release) : 0.0;
        // The glide is linear in semitones, is complete when the held part ends and stays there
        // through the release. The 1e-3 avoids dividing by zero for an empty length.
        const double bend = e.glide != 0 ? std::exp2(e.glide * std::min(1.0, t / std::max(held, 1e-3)) / 12.0) : 1.0;
        // Phase is summed in cycles, so a changing pitch bends the wave without a jump.
        phase += baseHz * bend / kRate;
        out.Add(i, table.At(phase) * env * e.gain);
    }
}

void RenderVoice(const Event& e, const Wavetable& table, const Out& out, std::int64_t frames) {
    const double held = static_cast<double>(e.length) / kRate;
    const double release = ReleaseSeconds(Instrument::Voice);
    const double baseHz = MidiToHz(e.midi);
    Noise noise(e.seed);
    float lastNoise = 0;
    double phase = 0;
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A sung onset: the pitch scoops up into the note, vibrato grows on longer notes.
        const double scoop = -0.7 * std::exp(-t / 0.035);
        // Vibrato starts at 0.16 s and reaches its full depth of 0.32 semitones at 0.46 s, so
        // short notes stay straight.
        const double vibratoDepth = 0.32 * std::clamp((t - 0.16) / 0.3, 0.0, 1.0);
        const double vibrato = vibratoDepth * std::sin(kTwoPi * 5.6 * t);
        const double bend = e.glide * std::min(1.0, t / std::max(held, 1e-3));
        phase += baseHz * std::exp2((scoop + vibrato + bend) / 12.0) / kRate;
        // Rises to full level in 14 ms, then settles towards 0.8.
        double env = t < 0.014 ? t / 0.014 : 0.8 + 0.2 * std::exp(-(t - 0.014) / 0.12);
        if (t > held) env *= std::max(0.0, 1.0 - (t - held) / release);
        const float n = noise.Next();
        // The difference of two noise samples can reach 2, so half of it stays within -1..1.
        const double air = (n - lastNoise) * 0.5;  // breath: a little high noise under the tone
        lastNoise = n;
        // A burst of the same noise that dies out over the first 20 ms, like a soft consonant.
        const double consonant = t < 0.02 ? air * 0.35 * (1 - t / 0.02) : 0.0;
        // The 0.04 lets the loudness sway slightly with the vibrato.
        out.Add(i, (table.At(phase) * (1.0 + 0.04 * vibrato) + air * 0.012 + consonant) * env * e.gain);
    }
}

void RenderKick(const Event& e, const Out& out, std::int64_t frames) {
    Noise noise(e.seed);
    double phase = 0;
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Drops from 171 Hz towards 46 Hz with a time constant of 32 ms, which makes the punch.
        const double hz = 46 + 125 * std::exp(-t / 0.032);
        phase += hz / kRate;
        const double body = std::sin(kTwoPi * phase) * std::exp(-t / 0.2);
        const double click = t < 0.004 ? noise.Next() * 0.35 * (1 - t / 0.004) : 0.0;
        out.Add(i, (body + click) * e.gain);
    }
}

void RenderSnare(const Event& e, const Out& out, std::int64_t frames) {
    Noise noise(e.seed);
    float prev = 0;
    double low = 0;
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Two tones that die away sooner than the rattle, so the body is heard first and the noise
        // after it.
        const double tone = (std::sin(kTwoPi * 185 * t) + 0.5 * std::sin(kTwoPi * 330 * t)) * std::exp(-t / 0.045);
        const float n = noise.Next();
        const double high = n - prev;  // lifts the rattle above the body
        prev = n;
        // A one-pole low-pass, moving 35% of the way to each new sample; it gives the rattle some
        // weight.
        low += (n - low) * 0.35;
        const double rattle = (0.35 * high + 0.5 * low) * std::exp(-t / 0.075);
        out.Add(i, (0.45 * tone + rattle) * e.gain);
    }
}

void RenderHat(const Event& e, const Out& out, std::int64_t frames, double decay) {
    Noise noise(e.seed);
    float p1 = 0, p2 = 0;
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float n = noise.Next();
        const double high = n - 2 * p1 + p2;  // second difference: only the sizzle is left
        p2 = p1;
        p1 = n;
        // The second difference can reach 4, so 0.2 keeps a hat within 0.8 before its gain.
        // `decay` is what tells an open hat from a closed one.
        out.Add(i, 0.2 * high * std::exp(-t / decay) * e.gain);
    }
}

void RenderCrash(const Event& e, const Out& out, std::int64_t frames) {
    Noise noise(e.seed);
    float prev = 0;
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float n = noise.Next();
        const double high = n - prev;
        prev = n;
        // Multiplying the two sines yields 1580 Hz and 7880 Hz, which share no near pitch and so
        // sound metallic.
        const double shimmer = 0.3 * std::sin(kTwoPi * 3150 * t) * std::sin(kTwoPi * 4730 * t);
        // The 2 ms ramp at the start keeps the noise from opening with a click.
        out.Add(i, (0.5 * high + shimmer * 0.2) * std::exp(-t / 0.65) * std::min(1.0, t / 0.002) * e.gain);
    }
}

void RenderThud(const Event& e, const Out& out, std::int64_t frames) {
    Noise noise(e.seed);
    double low = 0;
    double phase = 0;
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A far stronger low-pass than the snare's leaves a dull rumble, which 1.5 brings back up
        // in level.
        low += (noise.Next() - low) * 0.08;
        phase += (90 + 60 * std::exp(-t / 0.05)) / kRate;
        out.Add(i, (0.8 * std::sin(kTwoPi * phase) + 1.5 * low) * std::exp(-t / 0.07) * e.gain);
    }
}

}  // namespace

// Note 69 is 440 Hz and 12 notes double it, so 57 gives 220 Hz. Fractions of a note work too.
double MidiToHz(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

float Wavetable::At(double phase) const {
    const double wrapped = phase - std::floor(phase);
    const double x = wrapped * kSize;
    // Rounding can make `wrapped` exactly 1 for a tiny negative phase; the limit keeps i + 1 on
    // the extra last sample.
    const int i = std::min(static_cast<int>(x), kSize - 1);
    const float frac = static_cast<float>(x - i);
    return samples[static_cast<std::size_t>(i)] + frac * (samples[static_cast<std::size_t>(i) + 1] - samples[static_cast<std::size_t>(i)]);
}

const Wavetable& TableCache::Get(Instrument instrument, double midi, int vowel, Timbre timbre) {
    // Pitches are grouped by quarter semitone: 60.1 shares the table of 60. The heard pitch stays
    // exact, since renderers step the phase from the event's own midi; just the set of harmonics
    // is shared.
    const auto key = std::make_tuple(static_cast<int>(instrument), static_cast<int>(std::lround(midi * 4)), vowel,
                                     static_cast<int>(timbre));
    auto found = tables_.find(key);
    if (found != tables_.end()) return found->second;
    const double hz = MidiToHz(midi);
    Wavetable table;
    switch (instrument) {
        case Instrument::Bass:
            // The extra 0.6 on the first harmonic keeps the low note solid.
            table = Build(hz, [](int k, double) { return (1.0 / k) * std::exp(-k / 9.0) + (k == 1 ? 0.6 : 0.0); });
            break;
        case Instrument::Pad:
            table = Build(hz, [](int k, double f) { return (1.0 / k) * std::exp(-f / 2200.0); });
            break;
        case Instrument::Pluck:
            // Even harmonics get a quarter of the odd ones' strength, for a hollow, string-like
            // tone.
            table = Build(hz, [](int k, double f) { return (k % 2 ? 1.0 / k : 0.25 / k) * std::exp(-f / 4000.0); });
            break;
        case Instrument::Bell:
            table = Build(hz, [](int k, double) { return k == 1 ? 1.0 : k == 2 ? 0.35 : k == 3 ? 0.5 : k == 5 ? 0.2 : 0.0; });
            break;
        case Instrument::Voice: {
            // Dark voices shift the formants down to 84%, as a larger throat would: the first peak
            // of "ah" goes from 750 to 630 Hz. The steeper tilt dims their upper harmonics.
            const double shift = timbre == Timbre::Bright ? 1.0 : 0.84;
            const double tilt = timbre == Timbre::Bright ? 0.85 : 1.05;
            const Formant* formants = kVowels[std::clamp(vowel, 0, 3)];
            table = Build(hz, [&](int k, double f) {
                // A presence band above the vowel's formants keeps the voice from sounding muffled.
                const double presence = (f - 3400.0 * shift) / 500.0;
                double level = 0.04 + 0.12 * std::exp(-0.5 * presence * presence);
                for (int j = 0; j < 3; ++j) {
                    // Harmonics lie hz apart, so the nearest is at most half of hz from a peak. A
                    // width of 0.55 * hz keeps one inside it, and high notes don't lose their
                    // vowel: at 440 Hz, 160 becomes 242.
                    const double width = std::max(formants[j].width, 0.55 * hz);
                    const double d = (f - formants[j].hz * shift) / width;
                    level += formants[j].level * std::exp(-0.5 * d * d);
                }
                // Dark voices get a rougher edge from their odd harmonics.
                if (timbre == Timbre::Dark && k % 2 == 1) level *= 1.25;
                return level / std::pow(static_cast<double>(k), tilt);
            });
            break;
        }
        default:
            // A plain sine for instruments without a recipe of their own.
            table = Build(hz, [](int k, double) { return k == 1 ? 1.0 : 0.0; });
            break;
    }
    return tables_.emplace(key, std::move(table)).first->second;
}

std::int64_t EventFrames(const Event& event) {
    const double oneShot = OneShotSeconds(event.instrument);
    if (oneShot > 0) return Seconds(oneShot);
    // The release comes on top of the length: a voice held for 0.3 s sounds for 0.38 s.
    return event.length + Seconds(ReleaseSeconds(event.instrument));
}

void RenderEvent(const Event& e, float* const* out, int channels, std::int64_t frames, TableCache& tables) {
    // The caller passes the room it has in the buffer, and rendering stops at whichever ends
    // first.
    frames = std::min(frames, EventFrames(e));
    // Takes the event's full length, not the shortened one, so the closing fade stays at the
    // event's true end.
    const Out o(out, channels, e.pan, EventFrames(e));
    switch (e.instrument) {
        case Instrument::Kick: RenderKick(e, o, frames); break;
        case Instrument::Snare: RenderSnare(e, o, frames); break;
        case Instrument::HatClosed: RenderHat(e, o, frames, 0.022); break;
        case Instrument::HatOpen: RenderHat(e, o, frames, 0.14); break;
        case Instrument::Crash: RenderCrash(e, o, frames); break;
        case Instrument::Thud: RenderThud(e, o, frames); break;
        case Instrument::Bass:
            RenderTone(e, tables.Get(e.instrument, e.midi, 0, e.timbre), o, frames, 0.005, 0.12, 0.65, 0);
            break;
        case Instrument::Pad: {
            // Two voices a few cents apart, one on each side, for width.
            const Wavetable& table = tables.Get(e.instrument, e.midi, 0, e.timbre);
            // The clamp keeps both copies in range: a pan of 0.7 puts them at 0.1 and 1.
            const Out left(out, channels, std::clamp(e.pan - 0.6, -1.0, 1.0), EventFrames(e));
            const Out right(out, channels, std::clamp(e.pan + 0.6, -1.0, 1.0), EventFrames(e));
            RenderTone(e, table, left, frames, 0.25, 0.6, 0.8, -7);
            RenderTone(e, table, right, frames, 0.25, 0.6, 0.8, 7);
            break;
        }
        case Instrument::Pluck: {
            const Wavetable& table = tables.Get(e.instrument, e.midi, 0, e.timbre);
            Event shaped = e;
            // A pluck has no release, so anything past its length would be silent. Stretching the
            // length over the rendered frames lets the decay shape the whole note.
            shaped.length = frames;
            RenderTone(shaped, table, o, frames, 0.003, 0.12, 0.0, 0);
            break;
        }
        case Instrument::Bell:
            // With a sustain of 0 the bell fades by its decay from the start, and the 0.9 s
            // release lets even a 0.02 s note ring on.
            RenderTone(e, tables.Get(e.instrument, e.midi, 0, e.timbre), o, frames, 0.002, 0.35, 0.0, 0);
            break;
        case Instrument::Voice:
            RenderVoice(e, tables.Get(e.instrument, e.midi, e.vowel, e.timbre), o, frames);
            break;
    }
}

}  // namespace contentgen::music

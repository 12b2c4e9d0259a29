#pragma once

// The instruments of the demo music and the events that play them. Every instrument is a pure
// function of its event (noise comes from the event's own seed), so a track renders to the same
// samples however it is cut into chunks.

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace contentgen::music {

enum class Instrument {
    Kick,
    Snare,
    HatClosed,
    HatOpen,
    Crash,
    Bass,
    Pad,
    Pluck,
    Bell,
    Voice,
    Thud,
};

// Voice colours: the boyfriend sings brighter than the opponents.
enum class Timbre { Bright, Dark };

struct Event {
    std::int64_t start = 0;   // first sample frame
    std::int64_t length = 0;  // frames of the held part; the release comes after it
    Instrument instrument = Instrument::Kick;
    double midi = 60;         // pitch, for the pitched instruments
    double glide = 0;         // semitones the pitch slides over the held part
    double gain = 1;
    double pan = 0;           // -1 left, 0 centre, 1 right
    int vowel = 0;            // Voice only, 0-3
    Timbre timbre = Timbre::Bright;
    std::uint32_t seed = 1;   // noise
};

// Frames an event sounds for, release and decay included.
std::int64_t EventFrames(const Event& event);

// One period of a band-limited waveform, with a guard sample for interpolation.
struct Wavetable {
    static constexpr int kSize = 2048;
    std::vector<float> samples;  // kSize + 1

    float At(double phase) const;  // phase in cycles, any value
};

// Wavetables are built per pitch and shape and reused; one cache per rendering thread.
class TableCache {
public:
    const Wavetable& Get(Instrument instrument, double midi, int vowel, Timbre timbre);

private:
    std::map<std::tuple<int, int, int, int>, Wavetable> tables_;
};

// Adds the event's sound into out[c][0 .. frames) for each channel (1 or 2); out points at the
// event's first frame.
void RenderEvent(const Event& event, float* const* out, int channels, std::int64_t frames, TableCache& tables);

double MidiToHz(double midi);

}  // namespace contentgen::music

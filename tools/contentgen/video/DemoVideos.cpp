/*
 * Makes two four-second story videos and writes each as an MP4 with a subtitle file beside it. For
 * each one the notes and noises are first added into a zeroed stereo buffer, which is then limited
 * and handed to the encoder together with a drawing callback. The drawing functions work out the
 * whole picture from the frame index alone and keep nothing between frames. Sound, picture and
 * subtitles share no clock, only matching times written into each, so moving an event means
 * changing it in all three.
 */
#include "DemoVideos.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "VideoEncoder.h"

namespace contentgen::video {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFps = 24;
// The times written into the drawings, melodies and subtitles assume this length; the white flash,
// for one, is complete only at 3.8 s.
constexpr int kSeconds = 4;
constexpr int kRate = 44100;

// --- sound ----------------------------------------------------------------------------------

double MidiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// A plucked note added into `out` (interleaved stereo): a sine with a soft overtone and an
// exponential fade, panned.
void Pluck(std::vector<float>& out, double startSeconds, double seconds, double midi, double gain, double pan) {
    const std::int64_t start = static_cast<std::int64_t>(startSeconds * kRate);
    const std::int64_t length = static_cast<std::int64_t>(seconds * kRate);
    const double hz = MidiHz(midi);
    // Linear panning: the two gains add up to gain. At pan -0.4 and gain 0.3 the left side gets
    // 0.21 and the right 0.09.
    const double left = gain * (1.0 - pan) * 0.5, right = gain * (1.0 + pan) * 0.5;
    for (std::int64_t i = 0; i < length; ++i) {
        const std::int64_t at = start + i;
        // Notes may run past the end of the buffer and are cut there: the last apple note starts
        // at 3.04 s and lasts 1.2 s, but the buffer ends at 4 s.
        if (at < 0 || at * 2 + 1 >= static_cast<std::int64_t>(out.size())) break;
        const double t = static_cast<double>(i) / kRate;
        const double attack = std::min(1.0, t / 0.005);
        // After a 5 ms rise the note decays to under 1% by 1.2 s, so the longer notes end almost
        // silent.
        const double envelope = attack * std::exp(-t * 4.0);
        const double v = envelope * (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t));
        out[static_cast<std::size_t>(at * 2)] += static_cast<float>(v * left);
        out[static_cast<std::size_t>(at * 2 + 1)] += static_cast<float>(v * right);
    }
}

// A low thump (a falling sine).
void Thump(std::vector<float>& out, double startSeconds, double gain) {
    const std::int64_t start = static_cast<std::int64_t>(startSeconds * kRate);
    double phase = 0;
    for (std::int64_t i = 0; i < kRate / 3; ++i) {
        const std::int64_t at = start + i;
        if (at * 2 + 1 >= static_cast<std::int64_t>(out.size())) break;
        const double t = static_cast<double>(i) / kRate;
        // The phase is summed step by step because the frequency changes; multiplying the current
        // frequency by t would bend the pitch wrongly. It starts at 170 Hz, is near 56 Hz after
        // 0.1 s and settles towards 50 Hz.
        phase += 2 * kPi * (50.0 + 120.0 * std::exp(-t * 30.0)) / kRate;
        const float v = static_cast<float>(gain * std::exp(-t * 12.0) * std::sin(phase));
        out[static_cast<std::size_t>(at * 2)] += v;
        out[static_cast<std::size_t>(at * 2 + 1)] += v;
    }
}

// A rising rush of filtered noise from a fixed-seed generator.
void Whoosh(std::vector<float>& out, double startSeconds, double seconds, double gain) {
    const std::int64_t start = static_cast<std::int64_t>(startSeconds * kRate);
    const std::int64_t length = static_cast<std::int64_t>(seconds * kRate);
    std::uint32_t seed = 0x2545F491u;
    double low = 0;
    for (std::int64_t i = 0; i < length; ++i) {
        const std::int64_t at = start + i;
        if (at * 2 + 1 >= static_cast<std::int64_t>(out.size())) break;
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
        // platform and in every call.
        seed = seed * 1664525u + 1013904223u;
        // Uses the upper 24 bits, as the low bits of such a generator repeat quickly. Dividing by
        // 2^23 and subtracting 1 gives values from -1 to just under 1.
        const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        const double k = static_cast<double>(i) / static_cast<double>(length);
        // A one-pole low-pass whose coefficient grows from 0.02 to 0.32, so the noise gets
        // brighter as it goes on.
        low += (0.02 + 0.3 * k) * (noise - low);
        // The half sine is zero at the start and falls back towards zero at the end, so the noise
        // has no hard edges. The two lines below move it from left to right.
        const double v = gain * std::sin(kPi * k) * low;
        out[static_cast<std::size_t>(at * 2)] += static_cast<float>(v * (1.0 - k));
        out[static_cast<std::size_t>(at * 2 + 1)] += static_cast<float>(v * k);
    }
}

// Has to run once, after everything has been added: overlapping sounds can sum past full scale,
// and tanh brings them back within -1 to 1. Quiet samples hardly change (0.3 becomes 0.291), loud
// ones are squeezed (1.5 becomes 0.905).
void Limit(std::vector<float>& samples) {
    for (float& s : samples) s = static_cast<float>(std::tanh(s));
}

// --- pictures -------------------------------------------------------------------------------

void Circle(cairo_t* cr, double x, double y, double r) {
    // Without a new sub-path, cairo would draw a line from the current point to the start of the
    // arc. Only the path is added here; the caller fills it, so several circles can share one
    // fill.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

// Apple: an apple falls from a branch of a tree at dusk, bounces twice and settles.
void DrawApple(cairo_t* cr, int index, int w, int h) {
    const double t = static_cast<double>(index) / kFps;
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.16, 0.12, 0.34);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.93, 0.55, 0.38);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    // The context holds its own reference to the source, so ours can be released here.
    cairo_pattern_destroy(sky);

    const double ground = h * 0.82;
    cairo_set_source_rgb(cr, 0.18, 0.36, 0.22);
    cairo_rectangle(cr, 0, ground, w, h - ground);
    cairo_fill(cr);
    // Trunk, branch and crown.
    cairo_set_source_rgb(cr, 0.32, 0.2, 0.12);
    cairo_rectangle(cr, w * 0.18, h * 0.3, w * 0.06, ground - h * 0.3);
    cairo_fill(cr);
    cairo_set_line_width(cr, 8);
    cairo_move_to(cr, w * 0.21, h * 0.36);
    cairo_line_to(cr, w * 0.55, h * 0.2);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.45, 0.24);
    Circle(cr, w * 0.2, h * 0.22, h * 0.2);
    Circle(cr, w * 0.36, h * 0.16, h * 0.15);
    cairo_fill(cr);

    // The fall: hangs for 0.8 s, falls with gravity, then two shrinking bounces.
    const double hangY = h * 0.26, restY = ground - h * 0.07;
    double y = hangY, spin = 0;
    // Gravity is 3h per second squared, so h cancels out and the timing is the same at any picture
    // size. The drop is 0.49h, which takes about 0.57 s; the apple lands at about 1.37 s, where
    // the soundtrack has its thump.
    const double fall = std::sqrt(2.0 * (restY - hangY) / (h * 3.0));
    const double ts = t - 0.8;
    if (ts > 0) {
        if (ts < fall) {
            y = hangY + 0.5 * h * 3.0 * ts * ts;
        } else {
            double u = ts - fall, height = (restY - hangY) * 0.25;
            y = restY;
            // Each pass either finds the bounce that u falls in or subtracts its duration and goes
            // on. The first rises 0.1225h and lasts about 0.57 s, the second has 0.3 of that
            // height and lasts about 0.31 s. From about 2.26 s on, no bounce matches and y stays
            // at restY.
            for (int bounce = 0; bounce < 2 && u >= 0; ++bounce) {
                const double up = std::sqrt(2.0 * height / (h * 3.0));
                if (u < 2 * up) {
                    // A parabola around the top of the bounce: at u = 0 and u = 2 * up the apple
                    // is on the ground, at u = up it is at full height.
                    y = restY - (height - 0.5 * h * 3.0 * (u - up) * (u - up));
                    break;
                }
                u -= 2 * up;
                height *= 0.3;
            }
        }
        // Spin and sideways drift share the 1.6 s cap, so they stop together at 2.4 s, shortly
        // after the last bounce. Positive angles turn clockwise on screen, which suits the
        // movement to the right.
        spin = std::min(ts, 1.6) * 2.4;
    }
    const double x = w * 0.55 + (ts > 0 ? std::min(ts, 1.6) * w * 0.06 : 0);
    const double r = h * 0.07;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, spin);
    cairo_set_source_rgb(cr, 0.78, 0.1, 0.14);
    cairo_save(cr);
    cairo_scale(cr, 1.12, 1.0);
    Circle(cr, 0, 0, r);
    // Restoring undoes the scale but keeps the path, so the fill below still draws the widened
    // ellipse.
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    Circle(cr, -r * 0.5, -r * 0.35, r * 0.25);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.3, 0.2, 0.1);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 0, -r * 0.8);
    cairo_line_to(cr, r * 0.1, -r * 1.4);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.3, 0.7, 0.3);
    cairo_move_to(cr, r * 0.1, -r * 1.3);
    cairo_curve_to(cr, r * 0.6, -r * 1.8, r * 0.9, -r * 1.3, r * 0.7, -r * 1.1);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);

    // A watcher's two eyes blink in the dark of the crown once the apple has landed.
    if (t > 2.6) {
        const double open = std::fabs(std::sin((t - 2.6) * 3.0));
        cairo_set_source_rgb(cr, 1.0, 0.95, 0.6);
        for (int e = 0; e < 2; ++e) {
            cairo_save(cr);
            cairo_translate(cr, w * 0.16 + e * w * 0.05, h * 0.2);
            // The lower bound matters: open is 0 or close to it at each blink, and a scale of 0
            // cannot be inverted, which would put the context into an error state and stop further
            // drawing.
            cairo_scale(cr, 1.0, std::max(0.1, open));
            Circle(cr, 0, 0, h * 0.015);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
}

// Rushcut: a runner dashes through a night city, speed lines streaming past, and the picture
// flashes white at the end.
void DrawRushcut(cairo_t* cr, int index, int w, int h) {
    const double t = static_cast<double>(index) / kFps;
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.05, 0.03, 0.12);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.32, 0.08, 0.3);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    // Two rows of buildings sliding by at two speeds.
    for (int row = 0; row < 2; ++row) {
        const double speed = row == 0 ? 90.0 : 260.0;
        const double shade = row == 0 ? 0.14 : 0.08;
        cairo_set_source_rgb(cr, shade, shade * 0.8, shade * 1.6);
        for (int b = -1; b < 12; ++b) {
            const double bw = w * 0.12;
            // fmod keeps the sign of its first argument, so a negative position gets one wrap
            // width added. The wrap width of 1.32w is ten building steps of 0.132w, which keeps
            // the spacing even across the wrap. Subtracting bw lets a building slide fully off the
            // left edge before it reappears beyond the right one.
            const double bx = std::fmod(b * bw * 1.1 - t * speed, w * 1.32) + (b * bw * 1.1 - t * speed < 0 ? w * 1.32 : 0) - bw;
            // The remainder varies the heights in a fixed pattern: in the back row, building 1
            // gives 2 and is 0.425h tall, building 2 gives 4 and is 0.55h tall.
            const double bh = h * (0.3 + 0.25 * ((b * 7 + row * 3) % 5) / 4.0) * (row == 0 ? 1.0 : 0.7);
            cairo_rectangle(cr, bx, h * 0.8 - bh, bw, bh);
        }
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.06, 0.05, 0.08);
    cairo_rectangle(cr, 0, h * 0.8, w, h * 0.2);
    cairo_fill(cr);

    // Speed lines.
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 18; ++i) {
        const double y = h * (0.1 + 0.8 * ((i * 37) % 18) / 18.0);
        const double len = w * (0.15 + 0.1 * (i % 3));
        // Wrapping over w + len makes a line enter at the right edge and leave completely on the
        // left before it starts again. For i = 0 at 0.5 s, x is 0.1w.
        const double x = w - std::fmod(t * w * 1.8 + i * w * 0.23, w + len);
        cairo_set_source_rgba(cr, 0.9, 0.85, 1.0, 0.35 + 0.1 * (i % 3));
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + len, y);
        cairo_stroke(cr);
    }

    // The runner: a leaning figure whose legs and arms swing.
    const double swing = std::sin(t * 14.0);
    const double cx = w * (0.3 + 0.1 * std::sin(t * 1.5)), footY = h * 0.8;
    cairo_set_source_rgb(cr, 0.1, 0.75, 0.85);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 9);
    const double hipX = cx, hipY = footY - h * 0.2, neckX = cx + h * 0.06, neckY = footY - h * 0.4;
    cairo_move_to(cr, hipX, hipY);
    cairo_line_to(cr, neckX, neckY);
    // The two passes mirror each other. The arm has the opposite sign to the leg, so when a foot
    // is forward the hand of the same side is back.
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, hipX, hipY);
        cairo_line_to(cr, hipX + side * swing * h * 0.12, footY);
        cairo_move_to(cr, neckX, neckY + h * 0.03);
        cairo_line_to(cr, neckX - side * swing * h * 0.1, neckY + h * 0.14);
    }
    cairo_stroke(cr);
    Circle(cr, neckX + h * 0.02, neckY - h * 0.05, h * 0.045);
    cairo_fill(cr);

    if (t > 3.4) {
        // Painted last so that it covers the whole scene. Opacity reaches 1 at 3.8 s, so the
        // frames from 92 on are plain white.
        cairo_set_source_rgba(cr, 1, 1, 1, std::min(1.0, (t - 3.4) / 0.4));
        cairo_paint(cr);
    }
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    // Binary mode keeps the line ends as written on every platform. The check below also catches a
    // file that could not be opened, since writing to such a stream leaves it failed.
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

void WriteDemoVideos(const std::filesystem::path& root) {
    const std::filesystem::path folder = root / "videos";
    std::filesystem::create_directories(folder);

    // One plan serves both videos. Width and height are not set here, so the drawings use the
    // values VideoPlan comes with.
    VideoPlan plan;
    plan.framesPerSecond = kFps;
    plan.frameCount = kFps * kSeconds;
    plan.sampleRate = kRate;

    plan.stereoSamples.assign(static_cast<std::size_t>(kRate * kSeconds) * 2, 0.0f);
    const double melody[] = {72, 76, 79, 76, 74, 77, 81, 79};
    // Notes start 0.42 s apart and ring for 1.2 s, so they overlap; even ones lean left and odd
    // ones right.
    for (int i = 0; i < 8; ++i) Pluck(plan.stereoSamples, 0.1 + i * 0.42, 1.2, melody[i], 0.3, (i % 2) ? 0.4 : -0.4);
    Thump(plan.stereoSamples, 1.37, 0.7);  // as the apple lands
    Pluck(plan.stereoSamples, 2.9, 1.0, 60, 0.35, 0.0);
    Limit(plan.stereoSamples);
    WriteVideo(folder / "apple.mp4", plan, [&](cairo_t* cr, int i) { DrawApple(cr, i, plan.width, plan.height); });
    // The second subtitle begins just after the landing at 1.37 s and ends at 2.6 s, when the eyes
    // appear.
    WriteText(folder / "apple.srt",
              "1\n00:00:00,300 --> 00:00:01,400\nThe orchard is quiet tonight.\n\n"
              "2\n00:00:01,400 --> 00:00:02,600\n<i>Thud.</i>\n\n"
              "3\n00:00:03,000 --> 00:00:03,900\nSomeone was waiting for that apple.\n");

    // Assigning again clears the first soundtrack; the sounds only add, so it would otherwise play
    // under this one.
    plan.stereoSamples.assign(static_cast<std::size_t>(kRate * kSeconds) * 2, 0.0f);
    for (int beat = 0; beat < 16; ++beat) {
        Thump(plan.stereoSamples, beat * 0.25, beat % 4 == 0 ? 0.8 : 0.45);
        // Falls halfway between two thumps. The pitch changes every four beats, which is once a
        // second.
        Pluck(plan.stereoSamples, beat * 0.25 + 0.125, 0.2, (beat % 8 < 4) ? 45 : 43, 0.35, 0.0);
    }
    // Loudest around 3.25 s and over by 3.9 s, so it leads into the white flash that starts at 3.4
    // s.
    Whoosh(plan.stereoSamples, 2.6, 1.3, 1.6);
    Limit(plan.stereoSamples);
    WriteVideo(folder / "rushcut.mp4", plan, [&](cairo_t* cr, int i) { DrawRushcut(cr, i, plan.width, plan.height); });
    WriteText(folder / "rushcut.srt",
              "1\n00:00:00,200 --> 00:00:01,500\nNo time to stop.\n\n"
              "2\n00:00:01,800 --> 00:00:03,300\nThe stage is just ahead. Run!\n");
}

}  // namespace contentgen::video

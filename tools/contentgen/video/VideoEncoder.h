#pragma once

// Writes an MP4 file with FFmpeg's own encoders (MPEG-4 Visual pictures, AAC sound) in bit-exact
// mode on one thread, so the same pictures and samples give the same bytes on every run.

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace contentgen::video {

struct VideoPlan {
    int width = 480;
    int height = 270;
    int framesPerSecond = 24;
    int frameCount = 96;
    int sampleRate = 44100;
    // Interleaved stereo samples, -1..1; as long as the pictures or shorter.
    std::vector<float> stereoSamples;
};

// Draws picture `index` (0-based) onto a cleared ARGB surface of the plan's size.
using DrawFrame = std::function<void(cairo_t* cr, int index)>;

// Creates the file's folder; throws std::runtime_error naming the file on failure.
void WriteVideo(const std::filesystem::path& file, const VideoPlan& plan, const DrawFrame& draw);

}  // namespace contentgen::video

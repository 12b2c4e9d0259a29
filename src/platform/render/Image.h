#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform::render {

// One pixel, straight (not premultiplied) alpha.
struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend bool operator==(Rgba8, Rgba8) = default;
};

// Decoded pixels in memory: rows top to bottom, 4 bytes per pixel in R, G, B, A order, no padding.
// Plain data, so it can be made on a worker thread and handed to the main thread for upload.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    DecodedImage() = default;
    // A width x height image filled with one colour.
    DecodedImage(int width, int height, Rgba8 fill = {});

    Rgba8 At(int x, int y) const;
    void Set(int x, int y, Rgba8 pixel);
    // Fills the pixels of `area` that lie inside the image.
    void FillRect(int x, int y, int w, int h, Rgba8 pixel);
};

// Decodes a PNG, JPEG, WebP, TGA, BMP... file into RGBA. Safe to call from any thread; meant for
// the asset loader's workers. PNGs decode in parallel (libpng, one decoder per call); the other
// formats go through SDL_image, whose decoders take turns (they share unguarded state). Throws
// std::runtime_error naming the file when it cannot be read.
DecodedImage DecodeImageFile(const std::filesystem::path& path);

// The same for an image held in memory; `nameForErrors` is what the exception names.
DecodedImage DecodeImageMemory(std::span<const std::byte> bytes, std::string_view nameForErrors = "image in memory");

struct ImageSize {
    int width = 0;
    int height = 0;
};
// The size of a picture file from its header alone, where the format has one that is quick to read
// (PNG); nothing for other formats and for a header that is not a PNG's. Throws std::runtime_error
// naming the file when it cannot be opened.
std::optional<ImageSize> ReadImageSize(const std::filesystem::path& path);

// Writes the image as a PNG file. Throws std::runtime_error naming the file on failure.
void WritePngFile(const DecodedImage& image, const std::filesystem::path& path);

}  // namespace platform::render

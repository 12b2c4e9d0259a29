/*
 * Turns image files and memory into packed RGBA pixels and writes such pixels out as PNG. Decoding
 * a file reads all of it and then joins the memory path, which hands PNGs to DecodePng and sends
 * the rest through SDL_image to FromSurface. Loading and saving through SDL_image share one mutex,
 * so they also wait for each other.
 */
#include "platform/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/RegularFile.h"
#include "platform/render/PngCodec.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace platform::render {

namespace {

// SDL_image keeps unsynchronised globals (its init flags, touched by every load), so decoders
// run one at a time. Pixel format conversion, the larger share of the work, runs outside.
std::mutex& CodecMutex() {
    static std::mutex mutex;
    return mutex;
}

// Takes over `loaded` and frees it even when the conversion fails, so the caller must not use it
// afterwards.
DecodedImage FromSurface(SDL_Surface* loaded, std::string_view name) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        throw std::runtime_error("Cannot convert image " + std::string(name) + ": " + SDL_GetError());
    }
    DecodedImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    // The width is widened first, so the whole product is computed in std::size_t rather than int.
    image.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    const auto rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because a surface's pitch may be larger than its pixels need: at width
        // 3 the packed rows start at bytes 0, 12 and 24, while the source rows start at multiples
        // of `pitch`.
        std::memcpy(image.rgba.data() + y * rowBytes, static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    rowBytes);
    }
    SDL_FreeSurface(rgba);
    return image;
}

std::vector<std::byte> ReadFile(const std::filesystem::path& path, const std::string& name) {
    auto read = ReadRegularFile(path);
    if (!read) throw std::runtime_error("Cannot open image " + name + ": the file cannot be read (" + read.Error().reason + ")");
    const std::string& text = read.Value();
    const auto* first = reinterpret_cast<const std::byte*>(text.data());
    return std::vector<std::byte>(first, first + text.size());
}

// A null `source` is accepted, so the result of opening a stream can be passed straight in and its
// failure is reported here.
DecodedImage Decode(SDL_RWops* source, std::string_view name) {
    if (source == nullptr) {
        throw std::runtime_error("Cannot open image " + std::string(name) + ": " + SDL_GetError());
    }
    SDL_Surface* loaded = nullptr;
    std::string error;
    {
        std::lock_guard lock(CodecMutex());
        // The 1 tells SDL_image to close `source` whether or not the load succeeds, so nothing
        // here closes it again.
        loaded = IMG_Load_RW(source, 1);
        if (loaded == nullptr) {
            // Only the text is taken under the lock; the exception is built after it is released.
            error = IMG_GetError();
        }
    }
    if (loaded == nullptr) {
        throw std::runtime_error("Cannot decode image " + std::string(name) + ": " + error);
    }
    return FromSurface(loaded, name);
}

}  // namespace

DecodedImage::DecodedImage(int width, int height, Rgba8 fill) : width(width), height(height) {
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // FillRect clips against the members, so the size and the buffer must both be in place before
    // this call.
    FillRect(0, 0, width, height, fill);
}

Rgba8 DecodedImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        throw std::out_of_range("Pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside a " +
                                std::to_string(width) + "x" + std::to_string(height) + " image");
    }
    // In an image 5 wide, pixel (2, 1) has index 1 * 5 + 2 = 7, so its bytes start at 28.
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Unlike At, this ignores a position outside the image, because FillRect clips it away.
void DecodedImage::Set(int x, int y, Rgba8 pixel) { FillRect(x, y, 1, 1, pixel); }

void DecodedImage::FillRect(int x, int y, int w, int h, Rgba8 pixel) {
    // Clips to the image: at width 10, x = -2 with w = 5 fills columns 0 to 2. A zero or negative
    // size leaves an empty range and writes nothing.
    const int left = std::max(0, x), top = std::max(0, y);
    const int right = std::min(width, x + w), bottom = std::min(height, y + h);
    for (int row = top; row < bottom; ++row) {
        std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(row) * width + left) * 4;
        for (int column = left; column < right; ++column, p += 4) {
            p[0] = pixel.r;
            p[1] = pixel.g;
            p[2] = pixel.b;
            p[3] = pixel.a;
        }
    }
}

DecodedImage DecodeImageFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    return DecodeImageMemory(ReadFile(path, name), name);
}

DecodedImage DecodeImageMemory(std::span<const std::byte> bytes, std::string_view nameForErrors) {
    if (IsPng(bytes)) return DecodePng(bytes, nameForErrors);
    // The stream borrows `bytes` without copying, which suffices because Decode is finished with
    // it before returning. SDL gives a null stream for zero bytes, and Decode throws on that.
    return Decode(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), nameForErrors);
}

std::optional<ImageSize> ReadImageSize(const std::filesystem::path& path) {
    FileReadFailure failure;
    // Closes the file on each way out; the deleter is not run for a null pointer.
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(OpenRegularFile(path, failure), &std::fclose);
    if (!file)
        throw std::runtime_error("Cannot open image " + path.string() + ": the file cannot be read (" + failure.reason + ")");
    // A PNG's first 24 bytes are its 8-byte signature, the first chunk's 4-byte length and 4-byte
    // type, then width and height at 4 bytes each.
    std::array<std::byte, 24> header{};
    const std::size_t got = std::fread(header.data(), 1, header.size(), file.get());
    // A shorter file passes on just the bytes it had, not the zero filling.
    return ReadPngSize(std::span<const std::byte>(header.data(), got));
}

void WritePngFile(const DecodedImage& image, const std::filesystem::path& path) {
    const std::string name = path.string();
    // The surface only borrows the pixels; IMG_SavePNG does not write through it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        throw std::runtime_error("Cannot write " + name + ": " + SDL_GetError());
    }
    int result = 0;
    std::string error;
    {
        std::lock_guard lock(CodecMutex());
        result = IMG_SavePNG(surface, name.c_str());
        if (result != 0) {
            error = IMG_GetError();
        }
    }
    // Freed before the result is checked, so a failed save releases the surface too; the pixels
    // stay with `image`.
    SDL_FreeSurface(surface);
    if (result != 0) {
        throw std::runtime_error("Cannot write " + name + ": " + error);
    }
}

}  // namespace platform::render

#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "platform/render/Image.h"

namespace platform::render {

// PNG through libpng directly: each call has a decoder of its own, so pictures decode on as many
// worker threads at once as there are (SDL_image's loaders take turns), and the rows land straight
// in the RGBA buffer without a surface in between.

// Whether the bytes start with the PNG signature.
bool IsPng(std::span<const std::byte> bytes);

// The width and height in a PNG's header (its first 24 bytes), without decoding; nothing when the
// bytes are not the start of a PNG.
std::optional<ImageSize> ReadPngSize(std::span<const std::byte> header);

// Decodes a whole PNG file held in memory into RGBA (palette, grey, 16-bit and transparency
// expanded; no gamma change). Throws std::runtime_error naming `name` when it cannot.
DecodedImage DecodePng(std::span<const std::byte> bytes, std::string_view name);

}  // namespace platform::render

#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "platform/render/Image.h"

namespace platform::render {

// The width and height of a PNG or JPEG held in memory, as the decoder itself reads them from the
// header (libpng's png_read_info, libjpeg's jpeg_read_header), so a picture cannot show one size to
// a check and another to the decoder. Nothing when the bytes are neither, or their header is
// broken. Safe to call from any thread.
std::optional<ImageSize> ReadPictureSize(std::span<const std::byte> bytes);

}  // namespace platform::render

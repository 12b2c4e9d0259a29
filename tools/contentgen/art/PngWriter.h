#pragma once

#include <cairo.h>

#include <filesystem>

namespace contentgen::art {

// Writes a cairo image surface as PNG with the same pixels cairo's own writer gives (alpha
// unpremultiplied the way cairo does it, opaque pictures as RGB), but with light compression and
// no row filters: the game decodes these at every start, and such files decode about three
// times faster for a few per cent more bytes. Throws std::runtime_error naming the file.
void WriteFastPng(cairo_surface_t* surface, const std::filesystem::path& file);

}  // namespace contentgen::art

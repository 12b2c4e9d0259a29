/*
 * Encodes a cairo image surface as an 8-bit PNG through libpng. WriteFastPng checks the format,
 * decides whether alpha is needed, and owns the row buffer and the file; Write then runs the
 * libpng calls and converts one row at a time with ConvertRow. Errors inside libpng reach OnError,
 * which stores the message in the shared Writer and jumps back into Write, and WriteFastPng turns
 * the failure into an exception after closing the file.
 */
#include "PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace contentgen::art {

namespace {

// Measured on the demo art: level 3 without filters decodes as fast as level 1 in fewer bytes.
constexpr int kCompressionLevel = 3;

// Shared between Write and OnError through libpng's error pointer. The message is copied into it,
// as the jump abandons the stack frames that raised the error.
struct Writer {
    std::FILE* file;
    char error[200];
};

// libpng requires that its error handler does not return, so this jumps to the setjmp in Write.
// Messages are cut at 199 characters to leave room for the terminator.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* writer = static_cast<Writer*>(png_get_error_ptr(png));
    std::strncpy(writer->error, message, sizeof writer->error - 1);
    writer->error[sizeof writer->error - 1] = '\0';
    png_longjmp(png, 1);
}

// An empty handler keeps libpng from printing its warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

bool IsOpaque(const unsigned char* data, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        // The stride is in bytes and can exceed width * 4, so rows are found from the byte
        // pointer. Widening y first keeps the product from overflowing an int.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            if ((row[x] >> 24) != 0xff) return false;
        }
    }
    return true;
}

// One row of cairo's native-endian premultiplied ARGB as straight RGB(A) bytes.
void ConvertRow(const std::uint32_t* in, int width, bool alpha, unsigned char* out) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = in[x];
        const unsigned a = pixel >> 24;
        unsigned r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
        if (alpha) {
            // Fully transparent pixels carry no colour, and dividing by their alpha would be a
            // division by zero.
            if (a == 0) {
                r = g = b = 0;
            } else {
                // Undoes the premultiplication, with half of the divisor added for rounding: a
                // stored 64 at alpha 128 gives (16320 + 64) / 128 = 128.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
        }
        *out++ = static_cast<unsigned char>(r);
        *out++ = static_cast<unsigned char>(g);
        *out++ = static_cast<unsigned char>(b);
        if (alpha) *out++ = static_cast<unsigned char>(a);
    }
}

// No object with a destructor lives in this frame past setjmp (libpng reports with longjmp).
bool Write(Writer& writer, const unsigned char* data, int width, int height, int stride, bool alpha,
           unsigned char* row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, OnError, OnWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // A libpng error in the calls below resumes here with a non-zero value, so it shares the
    // cleanup with a failed info struct.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, writer.file);
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        ConvertRow(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), width, alpha,
                   row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void WriteFastPng(cairo_surface_t* surface, const std::filesystem::path& file) {
    cairo_surface_flush(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        throw std::runtime_error("cannot write " + file.string() + ": not an ARGB32 or RGB24 picture");
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The format is tested first because the top byte of an RGB24 pixel is undefined and says
    // nothing about opacity.
    const bool alpha = format == CAIRO_FORMAT_ARGB32 && !IsOpaque(data, width, height, stride);
    // Allocated here and not in Write, whose frame the error jump cuts short. Four bytes per pixel
    // are enough for both RGB and RGBA rows.
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);

    Writer writer{std::fopen(file.string().c_str(), "wb"), {}};
    if (writer.file == nullptr) throw std::runtime_error("cannot write " + file.string() + ": cannot open it");
    const bool written = Write(writer, data, width, height, stride, alpha, row.data());
    // The file is closed before a throw, and a failed close counts as a failure too, since
    // buffered bytes may reach the disk only then.
    const bool closed = std::fclose(writer.file) == 0;
    if (!written || !closed)
        throw std::runtime_error("cannot write " + file.string() + ": " + (written ? "cannot close it" : writer.error));
}

}  // namespace contentgen::art

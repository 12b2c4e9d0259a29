/*
 * Finds the pixel size of a PNG or JPEG held in memory by running libpng or libjpeg only as far as
 * the header. ReadPictureSize picks the decoder from the leading bytes; PngSize and JpegSize each
 * build one, read the size and destroy it again on success and failure alike. Library errors jump
 * back by longjmp to the setjmp in those two functions, which clean up and report success only if
 * a size was read.
 */
#include "platform/render/PictureHeader.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <csetjmp>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "platform/render/PngCodec.h"

namespace platform::render {
namespace {

// Both libraries report errors with longjmp: nothing with a destructor lives in the frames
// below past their setjmp.

struct PngSource {
    const std::byte* data;
    std::size_t size;
    std::size_t position;
};

// position never passes size, so the subtraction cannot wrap, where position + count could. With
// 33 bytes all consumed, a request for 8 finds 0 left and jumps out through png_error before
// anything is copied.
void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->position) png_error(png, "the file ends early");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

[[noreturn]] void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

bool PngSize(std::span<const std::byte> bytes, ImageSize& size) {
    PngSource source{bytes.data(), bytes.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Reached again after a libpng error below. png and info were set before setjmp and not
    // changed since, so they still hold good values here. The width stays 0 until the IHDR chunk
    // is stored: a file cut after 33 bytes, signature 8 plus IHDR 25, fails on the next chunk but
    // still returns its size.
    if (setjmp(png_jmpbuf(png))) {
        // What follows the header may be cut short or damaged (the decode will say so); the
        // size libpng read from the header stands.
        const bool read = png_get_image_width(png, info) > 0;
        if (read) {
            size.width = static_cast<int>(png_get_image_width(png, info));
            size.height = static_cast<int>(png_get_image_height(png, info));
        }
        png_destroy_read_struct(&png, &info, nullptr);
        return read;
    }
    png_set_read_fn(png, &source, ReadPngBytes);
    // A damaged checksum is the decoder's to report; the size is all that is asked here.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_read_info(png, info);
    size.width = static_cast<int>(png_get_image_width(png, info));
    size.height = static_cast<int>(png_get_image_height(png, info));
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct JpegErrors {
    // Must stay the first member: JpegFailed turns libjpeg's pointer to it back into a JpegErrors
    // to reach jump.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
void JpegMessage(j_common_ptr) {}

bool JpegSize(std::span<const std::byte> bytes, ImageSize& size) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFailed;
    errors.manager.output_message = JpegMessage;
    // Set before jpeg_create_decompress, which can itself fail; info starts zeroed, so destroying
    // it then is harmless.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    const int header = jpeg_read_header(&info, TRUE);
    const bool read = header == JPEG_HEADER_OK;
    if (read) {
        size.width = static_cast<int>(info.image_width);
        size.height = static_cast<int>(info.image_height);
    }
    jpeg_destroy_decompress(&info);
    return read;
}

}  // namespace

std::optional<ImageSize> ReadPictureSize(std::span<const std::byte> bytes) {
    ImageSize size;
    if (IsPng(bytes)) return PngSize(bytes, size) ? std::optional(size) : std::nullopt;
    const bool jpeg = bytes.size() >= 3 && bytes[0] == std::byte{0xFF} && bytes[1] == std::byte{0xD8} &&
                      bytes[2] == std::byte{0xFF};
    if (jpeg) return JpegSize(bytes, size) ? std::optional(size) : std::nullopt;
    return std::nullopt;
}

}  // namespace platform::render

#include "platform/render/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace platform::render {

namespace {

constexpr std::size_t kSignatureBytes = 8;
// A gigabyte of RGBA: far past any picture the game shows, short of a failed allocation.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;

// What libpng reads from and where its error goes. Plain data: libpng reports errors with
// longjmp, which must not skip a destructor.
struct Reader {
    const std::byte* data;
    std::size_t size;
    std::size_t position;
    char error[200];
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->position) png_error(png, "the file ends early");
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
    std::strncpy(reader->error, message, sizeof reader->error - 1);
    reader->error[sizeof reader->error - 1] = '\0';
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Fills `image` (already empty) or returns false with the reason in reader.error. No object with a
// destructor lives in this frame past setjmp.
bool Read(Reader& reader, DecodedImage& image) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnError, OnWarning);
    if (png == nullptr) {
        std::strcpy(reader.error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::strcpy(reader.error, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ReadBytes);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk has a CRC that libpng checks; the stream checksum on top costs a tenth of the
    // decode and catches nothing the CRCs miss.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4) png_error(png, "unexpected row layout");
    if (static_cast<std::uint64_t>(width) * height > kMaxPixels) png_error(png, "the picture is too large");
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, image.rgba.data() + y * rowBytes, nullptr);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

std::uint32_t BigEndian32(const std::byte* p) {
    return (std::to_integer<std::uint32_t>(p[0]) << 24) | (std::to_integer<std::uint32_t>(p[1]) << 16) |
           (std::to_integer<std::uint32_t>(p[2]) << 8) | std::to_integer<std::uint32_t>(p[3]);
}

}  // namespace

bool IsPng(std::span<const std::byte> bytes) {
    return bytes.size() >= kSignatureBytes &&
           png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, kSignatureBytes) == 0;
}

std::optional<ImageSize> ReadPngSize(std::span<const std::byte> header) {
    // The signature, then the IHDR chunk: length, "IHDR", width, height.
    if (header.size() < 24 || !IsPng(header) || std::memcmp(header.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    const std::uint32_t width = BigEndian32(header.data() + 16);
    const std::uint32_t height = BigEndian32(header.data() + 20);
    if (width == 0 || height == 0 || width > PNG_USER_WIDTH_MAX || height > PNG_USER_HEIGHT_MAX) return std::nullopt;
    return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

DecodedImage DecodePng(std::span<const std::byte> bytes, std::string_view name) {
    Reader reader{bytes.data(), bytes.size(), 0, {}};
    DecodedImage image;
    if (!Read(reader, image)) {
        throw std::runtime_error("Cannot decode image " + std::string(name) + ": " + reader.error);
    }
    return image;
}

}  // namespace platform::render

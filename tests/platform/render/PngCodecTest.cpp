// The game's own PNG decoder against SDL_image, which decoded every picture before it: each kind
// of PNG a content folder or a web picture may hold gives the same RGBA, and the header's size
// reads without a decode.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/Image.h"
#include "support/TempDir.h"

namespace {

using namespace platform::render;
namespace fs = std::filesystem;

// A PNG of one kind, written row by row through libpng; `pixel` gives each sample of a row.
struct Kind {
    // Serves as the trace label and, with ".png" added, as the file's name, so the names have to
    // differ from one another.
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced = false;
    bool transparentIndex = false;  // a palette whose entry 1 is half transparent
};

// Samples per pixel, which WriteKind multiplies by the width to fill a row. A palette pixel is a
// single index, however many colours its entry holds.
int Channels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;  // palette indices
    }
}

// Makes each row as plain integer samples first, then packs them into bytes for the bit depth, and
// only then hands the finished rows to libpng. It returns nothing because a fatal assertion such
// as ASSERT_NE compiles only in a void function.
void WriteKind(const Kind& kind, int width, int height, const fs::path& file) {
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    ASSERT_NE(out, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, width, height, kind.bitDepth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    // Four entries are as many as a 2-bit palette can address. Entry 1 comes out as (60, 205, 90)
    // and entry 3 as (180, 105, 90), so a wrong index shows up as a wrong colour.
    std::vector<png_color> palette;
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 4; ++i)
            palette.push_back({static_cast<png_byte>(60 * i), static_cast<png_byte>(255 - 50 * i), 90});
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (kind.transparentIndex) {
            // Two alphas for four entries: entry 0 is opaque, entry 1 has alpha 128, and the
            // entries past the end of a tRNS list count as opaque.
            png_byte alpha[] = {255, 128};
            png_set_tRNS(png, info, alpha, 2, nullptr);
        }
    }
    // Writes out the header, palette and transparency, so those have to be set by now, while the
    // sample transformations and rows come after it.
    png_write_info(png, info);
    // PNG stores 16-bit samples high byte first, so libpng must swap each pair on its way to the
    // file.
    if (kind.bitDepth == 16) png_set_swap(png);  // rows below are little-endian 16-bit samples
    const int channels = Channels(kind.colorType);
    const int maxValue = (1 << kind.bitDepth) - 1;
    // Seven passes for Adam7 and one without interlacing.
    const int passes = png_set_interlace_handling(png);
    std::vector<std::vector<png_byte>> rows(height);
    for (int y = 0; y < height; ++y) {
        std::vector<int> samples;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // Palette indices stay within 0 to 3, the entries that exist. Other samples wrap
                // at the largest value the depth holds: x 12, y 6, channel 3 sums to 669, which is
                // 157 at 8 bits and stays 669 at 16 bits.
                const int value = kind.colorType == PNG_COLOR_TYPE_PALETTE ? (x + y) % 4 : (x * 37 + y * 11 + c * 53) % (maxValue + 1);
                samples.push_back(value);
            }
        }
        auto& row = rows[y];
        if (kind.bitDepth == 16) {
            // Low byte first: a sample of 669 becomes the bytes 157 and 2.
            for (int s : samples) {
                row.push_back(static_cast<png_byte>(s & 0xff));
                row.push_back(static_cast<png_byte>(s >> 8));
            }
        } else if (kind.bitDepth == 8) {
            for (int s : samples) row.push_back(static_cast<png_byte>(s));
        } else {
            // Packed, most significant bits first.
            const int perByte = 8 / kind.bitDepth;
            // Rounds up so that a partly used last byte still counts: 13 samples need 2 bytes at 1
            // bit and 7 bytes at 4 bits. The zero fill matters because the samples are OR-ed in.
            row.assign((samples.size() + perByte - 1) / perByte, 0);
            // The shift counts down from the top of the byte. At 2 bits, sample 0 moves left by 6,
            // sample 1 by 4 and sample 3 by 0; sample 4 starts the next byte.
            for (std::size_t i = 0; i < samples.size(); ++i)
                row[i / perByte] |= static_cast<png_byte>(samples[i] << (8 - kind.bitDepth * (1 + i % perByte)));
        }
    }
    // An interlaced file takes the full set of rows once per pass, and libpng picks the pixels
    // that belong to the pass.
    for (int pass = 0; pass < passes; ++pass) {
        for (auto& row : rows) png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

// Gives the reference picture in the same layout as the decoder under test. A failed load returns
// a default image, which the caller's check of the width turns into a failure with SDL_image's
// message.
DecodedImage DecodeWithSdlImage(const fs::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr) return {};
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which is what the
    // comparison needs. The conversion makes a new surface, so the loaded one can go at once.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    DecodedImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    // Copies row by row because the pitch may be larger than four bytes per pixel, and the padding
    // must not end up in the picture.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        image.rgba.insert(image.rgba.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return image;
}

TEST(PngCodec, EveryKindOfPngDecodesAsSdlImageDecodedIt) {
    testing_support::TempDir dir;
    const Kind kinds[] = {
        {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8},
        {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4},
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1},
        {"grey alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"palette 2", PNG_COLOR_TYPE_PALETTE, 2},
        {"palette with a transparent entry", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"rgba 8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
        {"palette interlaced", PNG_COLOR_TYPE_PALETTE, 4, true},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const fs::path file = dir.Path() / (std::string(kind.name) + ".png");
        // An odd width leaves the last byte of a row partly used below 8 bits per sample: 13
        // one-bit pixels fill one byte and 5 bits of the next. It also gives the Adam7 passes
        // uneven sizes.
        WriteKind(kind, 13, 7, file);
        const DecodedImage expected = DecodeWithSdlImage(file);
        // Fatal, so that a failed reference decode stops here and is never taken as the expected
        // picture.
        ASSERT_EQ(expected.width, 13) << IMG_GetError();
        const DecodedImage decoded = DecodeImageFile(file);
        EXPECT_EQ(decoded.width, 13);
        EXPECT_EQ(decoded.height, 7);
        // Compares the whole buffer byte for byte with no tolerance, so rounding when 16-bit
        // samples are reduced to 8 has to agree too.
        EXPECT_EQ(decoded.rgba, expected.rgba);
        const auto size = ReadImageSize(file);
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->width, 13);
        EXPECT_EQ(size->height, 7);
    }
}

TEST(PngCodec, ADamagedPngFailsNamingTheFileAndAnotherFormatHasNoQuickSize) {
    testing_support::TempDir dir;
    const fs::path good = dir.Path() / "good.png";
    WriteKind({"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8}, 40, 40, good);
    std::FILE* in = std::fopen(good.string().c_str(), "rb");
    // Room to spare for the file, as 40 by 40 RGBA pixels are 6400 bytes before compression. The
    // resize then trims the buffer to what was read.
    std::vector<char> bytes(100000);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);

    // Both kinds of damage hit the end of the file. The last 12 bytes are the IEND chunk and the 4
    // before them the checksum of the pixel data, so cutting 20 reaches into that data, and the
    // byte 30 from the end lies inside it.
    struct Case {
        const char* name;
        std::function<void(std::vector<char>&)> damage;
    } const cases[] = {
        {"cut short", [](std::vector<char>& b) { b.resize(b.size() - 20); }},
        {"a flipped byte in the pixels", [](std::vector<char>& b) { b[b.size() - 30] ^= 0x40; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a fresh copy, so the second case does not inherit the first one's damage.
        std::vector<char> damaged = bytes;
        c.damage(damaged);
        const fs::path file = dir.Path() / (std::string(c.name) + ".png");
        std::FILE* out = std::fopen(file.string().c_str(), "wb");
        std::fwrite(damaged.data(), 1, damaged.size(), out);
        std::fclose(out);
        EXPECT_TRUE(ReadImageSize(file).has_value()) << "the header is whole";
        // Written as try and catch because the message is checked as well as the throw.
        try {
            DecodeImageFile(file);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
        }
    }

    const fs::path bmp = dir.Path() / "picture.bmp";
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(SDL_SaveBMP(surface, bmp.string().c_str()), 0);
    SDL_FreeSurface(surface);
    // No size here means only that the quick header read does not apply; the full decode below
    // still opens the same file.
    EXPECT_FALSE(ReadImageSize(bmp).has_value());
    EXPECT_EQ(DecodeImageFile(bmp).width, 3) << "decoded through SDL_image";
}

}  // namespace

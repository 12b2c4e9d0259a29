/*
 * Takes images through PNG files and back and compares the pixels, starting either from a rendered
 * frame or from a hand-made DecodedImage. Decoding is tried from a path and from bytes in memory,
 * on one thread and on four. Failures must arrive as std::runtime_error naming the image
 * concerned, while pixel access out of bounds throws std::out_of_range.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "RenderFixtures.h"
#include "platform/render/Image.h"
#include "platform/render/RenderDevice.h"
#include "support/TempDir.h"

namespace {

using namespace platform::render;
using namespace render_test;
using platform::Color;

// Stream buffer iterators take every character, whitespace included, and binary mode prevents
// newline translation. They yield char, which does not convert implicitly to std::byte, hence the
// second vector. A file that cannot be opened gives an empty result.
std::vector<std::byte> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(chars.size());
    std::memcpy(bytes.data(), chars.data(), chars.size());
    return bytes;
}

TEST(Image, FrameSavedAsPngReadsBackPixelForPixel) {
    testing_support::TempDir dir;
    RenderDevice device{SizeI{40, 30}};
    device.Clear({0, 0, 1, 1});
    auto texture = device.CreateTexture(QuadrantImage(10));
    QuadDraw quad;
    quad.texture = texture.get();
    quad.dest = {5, 5, 10, 10};
    // Half opacity blends the texture with the blue background, so the saved frame also holds
    // mixed colours.
    quad.color = {1, 1, 1, 0.5f};
    device.DrawQuad(quad);
    const std::filesystem::path path = dir.Path() / "frame.png";
    device.SavePng(path);

    // The reference is what the device itself reports, so the comparison tests saving and
    // decoding, not the blending.
    const DecodedImage expected = device.ReadPixels();
    const DecodedImage fromFile = DecodeImageFile(path);
    EXPECT_EQ(fromFile.width, 40);
    EXPECT_EQ(fromFile.height, 30);
    EXPECT_EQ(fromFile.rgba, expected.rgba);
    EXPECT_EQ(DecodeImageMemory(ReadBytes(path)).rgba, expected.rgba);
}

TEST(Image, TransparencySurvivesTheRoundTrip) {
    testing_support::TempDir dir;
    DecodedImage image(3, 2, {10, 20, 30, 0});
    image.Set(1, 1, {200, 100, 50, 128});
    WritePngFile(image, dir.Path() / "alpha.png");
    const DecodedImage back = DecodeImageFile(dir.Path() / "alpha.png");
    EXPECT_EQ(back.At(1, 1), (Rgba8{200, 100, 50, 128}));
    // Only alpha is checked here; the colour of a fully transparent pixel is not part of the
    // expectation.
    EXPECT_EQ(back.At(0, 0).a, 0);
}

TEST(Image, FailuresNameTheImage) {
    testing_support::TempDir dir;
    const auto missing = dir.Path() / "nowhere.png";
    const auto garbage = dir.Path() / "garbage.png";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is decoded.
    std::ofstream(garbage) << "this is not a picture";
    const std::vector<std::byte> junk(16, std::byte{7});

    struct Case {
        const char* name;
        std::function<void()> decode;
        std::string mentioned;
    };
    // The unwritable case fails because the folder "no" is never created. The memory case has no
    // path, so the label passed along with the bytes must appear in the message.
    const Case cases[] = {
        {"missing file", [&] { DecodeImageFile(missing); }, missing.string()},
        {"not an image", [&] { DecodeImageFile(garbage); }, garbage.string()},
        {"memory", [&] { DecodeImageMemory(junk, "Week1/bg.png"); }, "Week1/bg.png"},
        {"unwritable", [&] { WritePngFile(DecodedImage(2, 2), dir.Path() / "no" / "such.png"); },
         (dir.Path() / "no" / "such.png").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.decode();
            // ADD_FAILURE does not end the test, so the remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.mentioned), std::string::npos) << error.what();
        }
    }
}

TEST(Image, DecodesOnSeveralWorkerThreadsAtOnce) {
    testing_support::TempDir dir;
    DecodedImage source = QuadrantImage(64);
    source.Set(3, 60, {1, 2, 3, 4});
    WritePngFile(source, dir.Path() / "shared.png");

    std::vector<std::thread> workers;
    // Each worker increments only its own slot, so no lock is needed, and the vector is not
    // resized while they run.
    std::vector<int> mismatches(4, 0);
    for (int w = 0; w < 4; ++w) {
        // The index is copied because the loop changes it; everything else is captured by
        // reference and outlives the threads, which are joined below.
        workers.emplace_back([&, w] {
            for (int i = 0; i < 25; ++i) {
                if (DecodeImageFile(dir.Path() / "shared.png").rgba != source.rgba) {
                    ++mismatches[w];
                }
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(Image, PixelAccessOutsideTheImageThrows) {
    const DecodedImage image(2, 2);
    EXPECT_THROW(image.At(2, 0), std::out_of_range);
    EXPECT_THROW(image.At(0, -1), std::out_of_range);
}

}  // namespace

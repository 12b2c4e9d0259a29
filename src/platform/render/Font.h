#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace platform::render {

enum class FontWeight { Regular, Bold };

// The game's faces, from the system's DejaVu fonts (Debian's fonts-dejavu-core).
inline constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDejaVuSansBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Letters DejaVu lacks (Chinese, Japanese, Korean titles) come from Debian's fonts-droid-fallback.
inline constexpr const char* kDroidSansFallbackPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// One face opened at one pixel size. Main thread only.
class Font {
public:
    // Throws std::runtime_error naming the file when it cannot be opened. `embolden` draws a face
    // that has no bold file of its own bolder.
    Font(const std::filesystem::path& path, int pixelSize, bool embolden = false);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int PixelSize() const { return pixelSize_; }
    // Distance from one baseline to the next, and the height of one rendered line, in pixels.
    int LineSkip() const;
    int Height() const;
    // Pixels from the top of a rendered line to its baseline.
    int Ascent() const;
    // Whether the face has its own glyph for the code point (not the missing-glyph box).
    bool HasGlyph(char32_t codePoint) const;
    // Advance width of UTF-8 text on one line, in pixels. `text` must be NUL-terminated.
    int MeasureWidth(const char* text) const;

    TTF_Font* Native() const { return font_; }

private:
    TTF_Font* font_ = nullptr;
    int pixelSize_ = 0;
};

// The regular and bold files of a family.
struct FontFamily {
    std::string regularPath = kDejaVuSansPath;
    std::string boldPath = kDejaVuSansBoldPath;
    // For letters neither face above has; empty for none.
    std::string fallbackPath = kDroidSansFallbackPath;

    const std::string& PathFor(FontWeight weight) const {
        return weight == FontWeight::Bold ? boldPath : regularPath;
    }
};

// Opened fonts by file and pixel size: each combination is opened once and kept.
class FontCache {
public:
    explicit FontCache(FontFamily family = {});

    // Throws std::runtime_error naming the file when it cannot be opened.
    std::shared_ptr<Font> Get(const std::string& path, int pixelSize, bool embolden = false);
    std::shared_ptr<Font> Get(FontWeight weight, int pixelSize) { return Get(family_.PathFor(weight), pixelSize); }
    // The fallback face at the weight asked (emboldened for bold); throws as Get does.
    std::shared_ptr<Font> GetFallback(FontWeight weight, int pixelSize) {
        return Get(family_.fallbackPath, pixelSize, weight == FontWeight::Bold);
    }

    const FontFamily& Family() const { return family_; }
    std::size_t OpenCount() const { return fonts_.size(); }

private:
    FontFamily family_;
    std::map<std::tuple<std::string, int, bool>, std::shared_ptr<Font>> fonts_;
};

}  // namespace platform::render

/*
 * Opens font faces through SDL_ttf, measures text with them and shares them through a cache. Each
 * Font pairs one TTF_Init with one TTF_Quit, and a font stays open until the cache and every other
 * holder of its shared pointer let go.
 */
#include "platform/render/Font.h"

#include <SDL_ttf.h>

#include <stdexcept>

namespace platform::render {

// SDL_ttf counts its initialisations, so each font holding one keeps FreeType up exactly as long
// as some font is open.
Font::Font(const std::filesystem::path& path, int pixelSize, bool embolden) : pixelSize_(pixelSize) {
    if (pixelSize <= 0) {
        throw std::invalid_argument("Font " + path.string() + " asked at size " + std::to_string(pixelSize));
    }
    if (TTF_Init() != 0) {
        throw std::runtime_error(std::string("Cannot start the font library: ") + TTF_GetError());
    }
    // At SDL_ttf's 72 dpi one point is one pixel.
    font_ = TTF_OpenFont(path.string().c_str(), pixelSize);
    if (font_ == nullptr) {
        // The message is copied before TTF_Quit, which must be called here because a throwing
        // constructor never reaches the destructor.
        const std::string error = TTF_GetError();
        TTF_Quit();
        throw std::runtime_error("Cannot open font " + path.string() + ": " + error);
    }
    if (embolden) TTF_SetFontStyle(font_, TTF_STYLE_BOLD);
}

Font::~Font() {
    // The font closes first, since the last TTF_Quit shuts down the library it belongs to.
    TTF_CloseFont(font_);
    TTF_Quit();
}

int Font::LineSkip() const { return TTF_FontLineSkip(font_); }

int Font::Height() const { return TTF_FontHeight(font_); }

int Font::Ascent() const { return TTF_FontAscent(font_); }

bool Font::HasGlyph(char32_t codePoint) const { return TTF_GlyphIsProvided32(font_, codePoint) != 0; }

int Font::MeasureWidth(const char* text) const {
    int w = 0, h = 0;
    if (text[0] == '\0' || TTF_SizeUTF8(font_, text, &w, &h) != 0) {
        return 0;
    }
    return w;
}

FontCache::FontCache(FontFamily family) : family_(std::move(family)) {}

std::shared_ptr<Font> FontCache::Get(const std::string& path, int pixelSize, bool embolden) {
    auto key = std::make_tuple(path, pixelSize, embolden);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) {
        return found->second;
    }
    auto font = std::make_shared<Font>(path, pixelSize, embolden);
    // Reached only once the font has opened, so a failed Get leaves no entry and the next one
    // tries again.
    fonts_.emplace(std::move(key), font);
    return font;
}

}  // namespace platform::render

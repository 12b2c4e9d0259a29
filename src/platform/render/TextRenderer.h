#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Font.h"
#include "platform/render/Geometry.h"
#include "platform/render/Image.h"
#include "platform/render/RichText.h"
#include "platform/render/Texture.h"

namespace platform::render {

class RenderDevice;

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextAlignment {
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;

    friend bool operator==(TextAlignment, TextAlignment) = default;
};

// What a label shows. `sizePx` is the final pixel size on screen (a canvas's scale already applied):
// text is rendered at the size it is drawn at and never scaled afterwards, so it stays crisp.
struct TextRequest {
    std::string_view text;
    int sizePx = 24;
    Color color = Color::White();
    // Lines wrap at spaces to fit this width, words longer than it break between letters;
    // 0 breaks lines only at '\n'.
    int wrapWidthPx = 0;
    TextMarkup markup = TextMarkup::Plain;
    FontWeight weight = FontWeight::Regular;
    // The horizontal part also aligns the lines with each other.
    TextAlignment alignment = {};
    // How many bytes of the text (tags left out) are drawn; the rest is laid out as if it were
    // there, unseen, so text revealed a letter at a time keeps its lines and its size.
    std::size_t shownBytes = std::string_view::npos;
};

// Lays out and rasterises text with SDL_ttf (each piece with TTF_RenderUTF8_Blended) and uploads it
// as a texture. Letters the family's face lacks are drawn with its fallback face, run by run, on the
// same baseline. Main thread only. Its scratch lists are kept between calls.
class TextRenderer {
public:
    TextRenderer(RenderDevice& device, FontCache& fonts);

    // Rasterises into `image` (straight alpha, transparent around the glyphs) and returns false when
    // the text has no extent at all (empty, or only line breaks). Throws when a font cannot be opened.
    bool Compose(const TextRequest& request, DecodedImage& image);
    // The same, uploaded; null when there is nothing to show.
    std::shared_ptr<Texture> Render(const TextRequest& request);

    RenderDevice& Device() const { return device_; }

private:
    enum class TokenKind { Word, Space, Newline };
    struct Token {
        int run = 0;
        std::size_t begin = 0;
        std::size_t end = 0;
        TokenKind kind = TokenKind::Word;
        int width = 0;
    };
    // A stretch of one run on one line; x and width are filled once the lines are known.
    struct Piece {
        int run = 0;
        std::size_t begin = 0;
        std::size_t end = 0;
        int line = 0;
        int x = 0;
        int width = 0;
    };

    void Tokenize();
    void BreakLines(int wrapWidth);
    void PlaceBrokenWord(std::size_t first, std::size_t last, int wrapWidth, int& line, int& cursor);
    void Place(int run, std::size_t begin, std::size_t end, int line);
    int Measure(int run, std::size_t begin, std::size_t end);
    Font& RunFont(int run);
    Font* FallbackFont();
    void SplitRunsByFace();

    RenderDevice& device_;
    FontCache& fonts_;
    int sizePx_ = 0;
    std::shared_ptr<Font> regular_;
    std::shared_ptr<Font> bold_;
    std::shared_ptr<Font> fallback_;
    std::shared_ptr<Font> fallbackBold_;
    bool fallbackMissing_ = false;  // the fallback face could not be opened: letters it would draw show as boxes
    std::vector<TextRun> runs_;
    std::vector<bool> runUsesFallback_;  // per run: drawn with the fallback face
    std::vector<TextRun> splitRuns_;
    std::vector<bool> splitUsesFallback_;
    std::vector<Token> tokens_;
    std::vector<Piece> pieces_;
    std::vector<int> lineWidths_;
    std::vector<std::size_t> runStarts_;  // each run's first byte within the whole text
    std::string scratch_;
    DecodedImage image_;
};

}  // namespace platform::render

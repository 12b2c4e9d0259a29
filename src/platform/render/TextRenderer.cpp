/*
 * Turns a text request into an RGBA image and, if wanted, a texture. The text becomes runs of one
 * colour and weight, which are cut where the face must change, split into word, space and newline
 * tokens, and laid out as pieces with a line number. Compose then measures the pieces, sizes the
 * image and blends each piece's glyphs into it. The steps pass their results through member lists
 * and refer to runs by index, so they must run in that order, and the runs must not change once
 * tokens exist.
 */
#include "platform/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/SdlSupport.h"

namespace platform::render {

namespace {

// Only these two bytes allow a wrap; a no-break space is encoded in other bytes and so stays
// inside its word.
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Bytes taken by the first `count` code points of `text`.
std::size_t Utf8Advance(std::string_view text, int count) {
    std::size_t i = 0;
    for (int n = 0; n < count && i < text.size(); ++n) {
        ++i;
        // Bytes of the form 10xxxxxx continue a code point, so they are taken with its first byte:
        // for "é" (0xC3 0xA9) a count of 1 gives 2 bytes.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) {
            ++i;
        }
    }
    return i;
}

// Straight-alpha "over" of one ARGB8888 glyph surface onto the RGBA image. Pieces of a line can
// overlap by a pixel where glyphs overhang, so plain copying would cut into the neighbour.
void BlendOver(DecodedImage& image, const SDL_Surface* glyphs, int left, int top) {
    for (int y = 0; y < glyphs->h; ++y) {
        const int row = top + y;
        // Rows and columns outside the image are skipped, since overhanging glyphs or a face with
        // a taller ascent can reach past its edges.
        if (row < 0 || row >= image.height) {
            continue;
        }
        // The pitch is in bytes and may exceed the row's pixels, so the row offset is added before
        // the cast to 32-bit pixels.
        const auto* source = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(glyphs->pixels) +
                                                                     y * glyphs->pitch);
        for (int x = 0; x < glyphs->w; ++x) {
            const int column = left + x;
            const std::uint32_t p = source[x];
            const unsigned sa = p >> 24;
            if (column < 0 || column >= image.width || sa == 0) {
                continue;
            }
            std::uint8_t* d = image.rgba.data() + (static_cast<std::size_t>(row) * image.width + column) * 4;
            const unsigned sr = (p >> 16) & 0xff, sg = (p >> 8) & 0xff, sb = p & 0xff;
            const unsigned da = d[3];
            const unsigned keep = da * (255 - sa) / 255;  // destination alpha showing through
            // Never zero, because pixels with no source alpha were skipped above, so the divisions
            // below are defined. Source alpha 128 over an opaque pixel keeps 127 and gives 255;
            // adding half of it rounds the result to nearest.
            const unsigned outA = sa + keep;
            d[0] = static_cast<std::uint8_t>((sr * sa + d[0] * keep + outA / 2) / outA);
            d[1] = static_cast<std::uint8_t>((sg * sa + d[1] * keep + outA / 2) / outA);
            d[2] = static_cast<std::uint8_t>((sb * sa + d[2] * keep + outA / 2) / outA);
            d[3] = static_cast<std::uint8_t>(outA);
        }
    }
}

// The code point starting at text[i], moving i past it; a malformed byte is taken alone.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte's high bits give the length; 0 marks a byte that cannot start a code point,
    // such as a stray continuation byte.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    // A sequence cut off by the end of the text also advances by one byte, so callers always make
    // progress and never read past the end.
    if (length <= 1 || i + length > text.size()) {
        ++i;
        return length == 1 ? lead : 0xfffd;
    }
    // Masks off the length bits. For 0xC3 0xA9 the length is 2, the lead leaves 3, and 3 * 64 +
    // 0x29 gives 0xE9.
    char32_t code = lead & (0xff >> (length + 1));
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) {
            // Only the lead is consumed, so the byte that broke the sequence is decoded afresh on
            // the next call.
            ++i;
            return 0xfffd;
        }
        code = (code << 6) | (byte(i + k) & 0x3f);
    }
    i += static_cast<std::size_t>(length);
    return code;
}

}  // namespace

TextRenderer::TextRenderer(RenderDevice& device, FontCache& fonts) : device_(device), fonts_(fonts) {}

Font* TextRenderer::FallbackFont() {
    if (fallback_ == nullptr && !fallbackMissing_ && !fonts_.Family().fallbackPath.empty()) {
        try {
            fallback_ = fonts_.GetFallback(FontWeight::Regular, sizePx_);
        } catch (const std::exception& error) {
            // Remembered so that a missing face is tried and logged once, not for every text; a
            // change of size does not clear it.
            fallbackMissing_ = true;
            Log::Warning(std::string(error.what()) + "; letters the game's font lacks show as boxes");
        }
    }
    return fallback_.get();
}

// Cuts each run where its letters change between the run's own face and the fallback face, so each
// piece is shaped and drawn by one face. Letters neither face has stay with the run's own face.
void TextRenderer::SplitRunsByFace() {
    // Filled before the early returns because RunFont indexes this list for every run, even when
    // nothing is split.
    runUsesFallback_.assign(runs_.size(), false);
    const bool anyWide = std::any_of(runs_.begin(), runs_.end(), [](const TextRun& run) {
        return std::any_of(run.text.begin(), run.text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    });
    // Pure ASCII text stays with its own face, so it never causes the fallback face to be opened.
    if (!anyWide) return;
    Font* fallback = FallbackFont();
    if (fallback == nullptr) return;
    splitRuns_.clear();
    splitUsesFallback_.clear();
    for (const TextRun& run : runs_) {
        const Font& own = *fonts_.Get(run.weight, sizePx_);
        std::size_t start = 0, i = 0;
        bool current = false;
        while (i < run.text.size()) {
            const std::size_t at = i;
            const char32_t code = NextCodePoint(run.text, i);
            const bool useFallback = code >= 0x80 && !own.HasGlyph(code) && fallback->HasGlyph(code);
            // True only for a run's first code point, which sets the face without cutting.
            // Afterwards a change of face closes the stretch before this code point: "ab", two
            // fallback letters and "c" become three runs with the same colour and weight.
            if (at == start) {
                current = useFallback;
            } else if (useFallback != current) {
                splitRuns_.push_back({run.text.substr(start, at - start), run.color, run.weight});
                splitUsesFallback_.push_back(current);
                start = at;
                current = useFallback;
            }
        }
        if (start < run.text.size()) {
            splitRuns_.push_back({run.text.substr(start), run.color, run.weight});
            splitUsesFallback_.push_back(current);
        }
    }
    // Both lists are swapped together to stay parallel, and the old ones keep their storage for
    // the next text.
    runs_.swap(splitRuns_);
    runUsesFallback_.swap(splitUsesFallback_);
}

// Returns the face a run is measured and drawn with, loading it on first use. The cached faces
// belong to the current size, and Compose drops them when the size changes.
Font& TextRenderer::RunFont(int run) {
    if (runUsesFallback_[static_cast<std::size_t>(run)] && fallback_ != nullptr) {
        if (runs_[run].weight == FontWeight::Regular) return *fallback_;
        if (fallbackBold_ == nullptr) fallbackBold_ = fonts_.GetFallback(FontWeight::Bold, sizePx_);
        return *fallbackBold_;
    }
    auto& slot = runs_[run].weight == FontWeight::Bold ? bold_ : regular_;
    if (slot == nullptr) {
        slot = fonts_.Get(runs_[run].weight, sizePx_);
    }
    return *slot;
}

int TextRenderer::Measure(int run, std::size_t begin, std::size_t end) {
    // The copy gives SDL_ttf a terminated string for part of a run. It overwrites the shared
    // scratch string, so a caller must be done with its own contents before measuring.
    scratch_.assign(runs_[run].text, begin, end - begin);
    return RunFont(run).MeasureWidth(scratch_.c_str());
}

void TextRenderer::Tokenize() {
    tokens_.clear();
    for (int run = 0; run < static_cast<int>(runs_.size()); ++run) {
        const std::string& text = runs_[run].text;
        std::size_t i = 0;
        while (i < text.size()) {
            // Dropped, so "\r\n" counts as a single line break.
            if (text[i] == '\r') {
                ++i;
                continue;
            }
            Token token{run, i, i + 1, TokenKind::Newline, 0};
            if (text[i] != '\n') {
                const bool space = IsSpace(text[i]);
                token.kind = space ? TokenKind::Space : TokenKind::Word;
                // Extends the token over bytes of the same kind, within one run. "Hi  you\n" gives
                // a word 0..2, a space 2..4, a word 4..7 and a newline 7..8.
                while (token.end < text.size() && text[token.end] != '\n' && text[token.end] != '\r' &&
                       IsSpace(text[token.end]) == space) {
                    ++token.end;
                }
                token.width = Measure(run, token.begin, token.end);
            }
            tokens_.push_back(token);
            i = token.end;
        }
    }
}

void TextRenderer::Place(int run, std::size_t begin, std::size_t end, int line) {
    if (!pieces_.empty()) {
        Piece& last = pieces_.back();
        // Neighbouring stretches of one run on one line are joined, so words and the spaces
        // between them are measured and drawn as one string. Position and width stay 0 until
        // Compose sets them.
        if (last.run == run && last.line == line && last.end == begin) {
            last.end = end;
            return;
        }
    }
    pieces_.push_back({run, begin, end, line, 0, 0});
}

// Fills lines letter by letter with a word wider than the wrap width, beginning at the cursor. The
// line and cursor are updated for the caller, so the next word continues after the last fragment.
// With a width of 100 and letters 30 wide, seven letters are placed as 3, 3 and 1, leaving the
// cursor at 30.
void TextRenderer::PlaceBrokenWord(std::size_t first, std::size_t last, int wrapWidth, int& line, int& cursor) {
    for (std::size_t t = first; t < last; ++t) {
        const Token& token = tokens_[t];
        std::size_t begin = token.begin;
        while (begin < token.end) {
            const std::string_view rest = std::string_view(runs_[token.run].text).substr(begin, token.end - begin);
            int extent = 0, count = 0;
            // With no room left the count stays 0, which is handled below like a letter that does
            // not fit.
            if (wrapWidth - cursor > 0) {
                scratch_.assign(rest);
                TTF_MeasureUTF8(RunFont(token.run).Native(), scratch_.c_str(), wrapWidth - cursor, &extent, &count);
            }
            std::size_t bytes = Utf8Advance(rest, count);
            if (bytes == 0) {
                // Starts a new line and tries again. The cursor is then 0, so this cannot repeat
                // without placing something.
                if (cursor > 0) {
                    ++line;
                    cursor = 0;
                    continue;
                }
                bytes = Utf8Advance(rest, 1);  // not even one letter fits: it gets a line of its own
            }
            Place(token.run, begin, begin + bytes, line);
            cursor += Measure(token.run, begin, begin + bytes);
            begin += bytes;
            if (begin < token.end) {
                ++line;
                cursor = 0;
            }
        }
    }
}

// Assigns words to lines greedily. At a wrap width of 100, a cursor at 60, a pending space of 10
// and a word of 40 make 110, so the space is dropped and the word starts the next line with the
// cursor at 40.
void TextRenderer::BreakLines(int wrapWidth) {
    pieces_.clear();
    int line = 0;
    int cursor = 0;
    bool lineHasWord = false;
    // Spaces wait until the next word: at a line break they vanish instead of indenting or
    // trailing the line.
    std::size_t pendingFirst = 0, pendingCount = 0;
    int pendingWidth = 0;

    std::size_t k = 0;
    while (k < tokens_.size()) {
        const Token& token = tokens_[k];
        if (token.kind == TokenKind::Newline) {
            ++line;
            cursor = 0;
            lineHasWord = false;
            // Spaces before a line break are forgotten, so they add nothing to the line's width
            // when it is aligned.
            pendingCount = 0;
            pendingWidth = 0;
            ++k;
            continue;
        }
        if (token.kind == TokenKind::Space) {
            if (pendingCount == 0) {
                pendingFirst = k;
            }
            ++pendingCount;
            pendingWidth += token.width;
            ++k;
            continue;
        }
        // A word can span runs ("<b>Sing</b>ing"): it breaks as one.
        std::size_t end = k;
        int wordWidth = 0;
        while (end < tokens_.size() && tokens_[end].kind == TokenKind::Word) {
            wordWidth += tokens_[end].width;
            ++end;
        }
        if (wrapWidth <= 0 || cursor + pendingWidth + wordWidth <= wrapWidth) {
            for (std::size_t s = pendingFirst; s < pendingFirst + pendingCount; ++s) {
                Place(tokens_[s].run, tokens_[s].begin, tokens_[s].end, line);
            }
            for (std::size_t w = k; w < end; ++w) {
                Place(tokens_[w].run, tokens_[w].begin, tokens_[w].end, line);
            }
            cursor += pendingWidth + wordWidth;
        } else {
            // Without a word on the line, only leading spaces made it too wide. They are dropped
            // and the word stays here, which avoids an empty line above it.
            if (lineHasWord) {
                ++line;
                cursor = 0;
            }
            if (wordWidth <= wrapWidth) {
                for (std::size_t w = k; w < end; ++w) {
                    Place(tokens_[w].run, tokens_[w].begin, tokens_[w].end, line);
                }
                cursor = wordWidth;
            } else {
                PlaceBrokenWord(k, end, wrapWidth, line, cursor);
            }
        }
        lineHasWord = true;
        pendingCount = 0;
        pendingWidth = 0;
        k = end;
    }
    // One entry per line, including empty ones, so "a\n" has two lines and the list is never empty
    // when Compose looks for its maximum.
    lineWidths_.assign(static_cast<std::size_t>(line) + 1, 0);
}

bool TextRenderer::Compose(const TextRequest& request, DecodedImage& image) {
    if (request.sizePx <= 0) {
        throw std::invalid_argument("Text size must be positive, got " + std::to_string(request.sizePx));
    }
    // RunFont and FallbackFont load a face only when its pointer is null, so faces of the old size
    // must be released here or they would be used again.
    if (sizePx_ != request.sizePx) {
        sizePx_ = request.sizePx;
        regular_.reset();
        bold_.reset();
        fallback_.reset();
        fallbackBold_.reset();
    }
    runs_.clear();
    if (request.markup == TextMarkup::Rich) {
        ParseRichText(request.text, request.color, request.weight, runs_);
    } else if (!request.text.empty()) {
        runs_.push_back({std::string(request.text), request.color, request.weight});
    }
    SplitRunsByFace();
    Tokenize();
    BreakLines(request.wrapWidthPx);

    // Pieces come in line order and left to right, so each line's width so far is the next piece's
    // x. Joined pieces are measured again as whole strings, since their width may differ from the
    // sum of their tokens.
    for (Piece& piece : pieces_) {
        piece.x = lineWidths_[piece.line];
        piece.width = Measure(piece.run, piece.begin, piece.end);
        lineWidths_[piece.line] += piece.width;
    }
    const int width = *std::max_element(lineWidths_.begin(), lineWidths_.end());
    // Text of nothing but spaces also ends here, as spaces are placed only together with a
    // following word.
    if (width <= 0) {
        return false;
    }
    // Line metrics come from the regular face so bold runs do not shift their line.
    const Font& metrics = *fonts_.Get(FontWeight::Regular, sizePx_);
    const int lines = static_cast<int>(lineWidths_.size());
    image.width = width;
    // The last line needs only its height, not the gap after it: three lines with a skip of 30 and
    // a height of 28 take 88 pixels.
    image.height = (lines - 1) * metrics.LineSkip() + metrics.Height();
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);

    // Splitting by face keeps every byte in order, so these offsets still count bytes of the text
    // without its tags, as the shown limit does.
    runStarts_.assign(runs_.size(), 0);
    for (std::size_t r = 1; r < runs_.size(); ++r) runStarts_[r] = runStarts_[r - 1] + runs_[r - 1].text.size();
    for (const Piece& piece : pieces_) {
        const TextRun& run = runs_[piece.run];
        const std::size_t start = runStarts_[static_cast<std::size_t>(piece.run)];
        if (request.shownBytes != std::string_view::npos && start + piece.begin >= request.shownBytes) {
            continue;
        }
        // The check above ensures the limit lies beyond the piece's start, so the subtraction
        // cannot wrap. With a run starting at 5, a piece 0..6 and a limit of 8, bytes 0..3 are
        // drawn.
        const std::size_t end = request.shownBytes == std::string_view::npos
                                    ? piece.end
                                    : std::min(piece.end, request.shownBytes - start);
        if (std::all_of(run.text.begin() + piece.begin, run.text.begin() + end, IsSpace)) {
            continue;
        }
        scratch_.assign(run.text, piece.begin, end - piece.begin);
        const SDL_Color color{detail::ToByte(run.color.r), detail::ToByte(run.color.g), detail::ToByte(run.color.b),
                              detail::ToByte(run.color.a)};
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(RunFont(piece.run).Native(), scratch_.c_str(), color);
        if (glyphs == nullptr) {
            continue;  // nothing drawable in this piece (a glyph-less character)
        }
        // BlendOver reads pixels as 32-bit ARGB, so any other layout is converted first. The
        // original is freed before the result is checked, so the throw does not leak it.
        if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(glyphs);
            glyphs = converted;
            if (glyphs == nullptr) {
                detail::ThrowSdlError("Cannot convert rendered text");
            }
        }
        // Uses the width of the whole line, hidden part included, so letters keep their place
        // while the text is revealed.
        const int slack = width - lineWidths_[piece.line];
        const int lineLeft = request.alignment.horizontal == HorizontalAlign::Left     ? 0
                             : request.alignment.horizontal == HorizontalAlign::Right ? slack
                                                                                      : slack / 2;
        // Lines up the baselines of different faces: with ascents of 20 for the regular face and
        // 23 for this one, the piece moves up 3 pixels.
        const int baselineShift = metrics.Ascent() - RunFont(piece.run).Ascent();
        BlendOver(image, glyphs, lineLeft + piece.x, piece.line * metrics.LineSkip() + baselineShift);
        SDL_FreeSurface(glyphs);
    }
    // Also returned when the shown limit hides everything: the image is then transparent but has
    // its full size.
    return true;
}

std::shared_ptr<Texture> TextRenderer::Render(const TextRequest& request) {
    // The member image is reused between calls, so its pixel buffer need not be allocated again
    // for each text.
    if (!Compose(request, image_)) {
        return nullptr;
    }
    // Text is drawn at its own size, so there is nothing to filter.
    return device_.CreateTexture(image_, TextureFilter::Nearest);
}

}  // namespace platform::render

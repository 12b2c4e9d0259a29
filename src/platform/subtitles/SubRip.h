#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::subtitles {

// One timed subtitle: shown from startSeconds until endSeconds, counted from the start of the
// subtitles. The text keeps its line breaks ("\n") and is in the game's rich-text markup:
// SubRip's <font color="..."> becomes <color=...>, <b> stays, and what a label cannot show
// (<i>, <u>, <s>, {\...} override codes) is left out.
struct SubtitleBlock {
    int number = 0;  // the block's number in the file (0 when it had none)
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    std::string text;
};

// SubRip (.srt) text read into blocks, and the lookup by time a subtitle display polls.
//
// Reading is tolerant of what editors write: a UTF-8 byte-order mark, CRLF or lone CR line
// ends, no blank line at the very end, more blank lines than needed, a missing block number, a
// block that follows the previous one without a blank line, "." instead of "," before the
// milliseconds, fewer than three millisecond digits, and display coordinates after the times.
// A block whose times cannot be read, or that ends before it starts, is skipped; each skip is
// logged as a warning naming the subtitles and the line, and kept in Problems().
//
// Not thread-safe; made and used on one thread.
class SubRipParser {
public:
    // `name` names the subtitles in warnings (a file name).
    explicit SubRipParser(std::string_view text, std::string_view name = "subtitles");

    // Every block read, in file order.
    const std::vector<SubtitleBlock>& Blocks() const { return blocks_; }
    // One line per skipped block.
    const std::vector<std::string>& Problems() const { return problems_; }

    // The block to show at `seconds`, working through the blocks in file order: every block at
    // the front whose end is at or before `seconds` is dropped for good; then nullptr when none
    // remains, Blank() when the first remaining block has not started yet, or that block. The
    // same object comes back while it stays current, so a caller can tell a change by address.
    const SubtitleBlock* Lookup(double seconds);
    // Blocks not dropped yet.
    std::size_t Remaining() const { return blocks_.size() - next_; }
    // The block shown between subtitles: no text, times 0. One per parser.
    const SubtitleBlock& Blank() const { return blank_; }

private:
    std::vector<SubtitleBlock> blocks_;
    std::vector<std::string> problems_;
    std::size_t next_ = 0;
    SubtitleBlock blank_;
};

}  // namespace platform::subtitles

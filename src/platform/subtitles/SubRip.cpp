#include "platform/subtitles/SubRip.h"

#include <cctype>
#include <optional>

#include "platform/Log.h"

namespace platform::subtitles {
namespace {

// The lines are views into the text, so they are valid only while it lives. Text that ends in a
// line break gives no empty last line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        // CRLF counts as one line end; read as two, it would put a blank line, and so a block end,
        // after every line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool IsBlank(std::string_view line) { return Trim(line).empty(); }

bool IsNumber(std::string_view line) {
    line = Trim(line);
    // Nine digits at most, so that std::stoi in the constructor cannot overflow an int.
    if (line.empty() || line.size() > 9) return false;
    for (char c : line)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Reads digits at `at`: at least `minDigits`, at most `maxDigits`.
std::optional<long> Digits(std::string_view s, std::size_t& at, std::size_t minDigits, std::size_t maxDigits) {
    std::size_t count = 0;
    long value = 0;
    while (at < s.size() && count < maxDigits && std::isdigit(static_cast<unsigned char>(s[at]))) {
        value = value * 10 + (s[at] - '0');
        ++at;
        ++count;
    }
    if (count < minDigits) return std::nullopt;
    return value;
}

// H:MM:SS,mmm (hours of any length, "." also before the milliseconds, 1 to 3 of them).
std::optional<double> Time(std::string_view s, std::size_t& at) {
    const auto hours = Digits(s, at, 1, 6);
    if (!hours || at >= s.size() || s[at++] != ':') return std::nullopt;
    const auto minutes = Digits(s, at, 2, 2);
    if (!minutes || *minutes > 59 || at >= s.size() || s[at++] != ':') return std::nullopt;
    const auto secs = Digits(s, at, 2, 2);
    if (!secs || *secs > 59 || at >= s.size() || (s[at] != ',' && s[at] != '.')) return std::nullopt;
    ++at;
    // The digits are counted because the value loses leading zeros: ",05" is two digits, so 5
    // becomes 50.
    const std::size_t before = at;
    auto millis = Digits(s, at, 1, 3);
    if (!millis) return std::nullopt;
    for (std::size_t n = at - before; n < 3; ++n) *millis *= 10;  // ",5" is half a second
    return static_cast<double>(*hours) * 3600.0 + static_cast<double>(*minutes) * 60.0 + static_cast<double>(*secs) +
           static_cast<double>(*millis) / 1000.0;
}

struct Times {
    double start;
    double end;
};

std::optional<Times> TimingLine(std::string_view line) {
    line = Trim(line);
    std::size_t at = 0;
    const auto start = Time(line, at);
    if (!start) return std::nullopt;
    while (at < line.size() && line[at] == ' ') ++at;
    if (line.substr(at, 3) != "-->") return std::nullopt;
    at += 3;
    while (at < line.size() && line[at] == ' ') ++at;
    const auto end = Time(line, at);
    if (!end) return std::nullopt;
    // Whatever follows (display coordinates) is not ours to use.
    if (at < line.size() && line[at] != ' ' && line[at] != '\t') return std::nullopt;
    // An end before the start is still returned: the line marks a block all the same, and the
    // constructor decides to skip it.
    return Times{*start, *end};
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The next `c` at or after `from`, remembered between calls so that a text full of openings
// without a close is searched once, not once per opening.
class NextOf {
public:
    NextOf(std::string_view text, char c) : text_(text), c_(c) {}
    std::size_t From(std::size_t from) {
        if (at_ != std::string_view::npos && (!searched_ || at_ < from)) {
            at_ = text_.find(c_, from);
            searched_ = true;
        }
        return at_;
    }

private:
    std::string_view text_;
    char c_;
    std::size_t at_ = 0;
    bool searched_ = false;
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// SubRip's markup in the game's rich-text markup: <font color=...> becomes <color=...>, <b>
// stays, and what the labels cannot show (<i>, <u>, <s>, {\...} override codes) goes. A tag
// runs from a '<' to the next '>' with no '<' between, so tags never overlap and every byte is
// looked at a bounded number of times: the time is linear in the text, whatever its markup.
std::string ToRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    NextOf nextBrace(text, '}'), nextClose(text, '>'), nextOpen(text, '<');
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '\\') {
            const std::size_t close = nextBrace.From(i);
            if (close != std::string_view::npos) {
                i = close + 1;
                continue;
            }
        }
        if (text[i] == '<') {
            const std::size_t close = nextClose.From(i);
            const std::size_t reopen = nextOpen.From(i + 1);
            if (close != std::string_view::npos && (reopen == std::string_view::npos || reopen > close)) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                if (EqualsNoCase(tag, "i") || EqualsNoCase(tag, "/i") || EqualsNoCase(tag, "u") ||
                    EqualsNoCase(tag, "/u") || EqualsNoCase(tag, "s") || EqualsNoCase(tag, "/s")) {
                    i = close + 1;
                    continue;
                }
                if (EqualsNoCase(tag, "/font")) {
                    out += "</color>";
                    i = close + 1;
                    continue;
                }
                if (tag.size() > 5 && EqualsNoCase(tag.substr(0, 5), "font ")) {
                    const std::string lower = Lower(tag);
                    const std::size_t at = lower.find("color=");
                    std::string value = at == std::string::npos ? std::string() : lower.substr(at + 6);
                    if (const std::size_t space = value.find(' '); space != std::string::npos) value.resize(space);
                    std::erase(value, '"');
                    std::erase(value, '\'');
                    out += value.empty() ? "<color=white>" : "<color=" + value + ">";
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace

SubRipParser::SubRipParser(std::string_view text, std::string_view name) {
    const std::vector<std::string_view> lines = SplitLines(text);
    // A new block begins at a timing line, or at a number right above one.
    auto startsBlock = [&](std::size_t i) {
        if (TimingLine(lines[i])) return true;
        return IsNumber(lines[i]) && i + 1 < lines.size() && TimingLine(lines[i + 1]).has_value();
    };
    // A file of garbage is thousands of skips: the first few tell what is wrong with it.
    constexpr std::size_t kLoggedSkips = 20;
    auto skip = [&](std::size_t line, const std::string& why) {
        problems_.push_back("block at line " + std::to_string(line + 1) + " skipped: " + why);
        if (problems_.size() <= kLoggedSkips) Log::Warning("Subtitles \"" + std::string(name) + "\": " + problems_.back());
    };

    std::size_t i = 0;
    while (i < lines.size()) {
        if (IsBlank(lines[i])) {
            ++i;
            continue;
        }
        const std::size_t first = i;
        SubtitleBlock block;
        if (IsNumber(lines[i]) && i + 1 < lines.size() && !IsBlank(lines[i + 1])) {
            block.number = std::stoi(std::string(Trim(lines[i])));
            ++i;
        }
        const auto times = TimingLine(lines[i]);
        ++i;
        // The text: up to a blank line or the start of the next block.
        std::size_t textLines = 0;
        while (i < lines.size() && !IsBlank(lines[i]) && !(textLines > 0 && startsBlock(i)) &&
               !(textLines == 0 && !times && startsBlock(i))) {
            if (textLines++ > 0) block.text += '\n';
            block.text += lines[i];
            ++i;
        }
        if (!times) {
            skip(first, "no start and end time (\"HH:MM:SS,mmm --> HH:MM:SS,mmm\")");
            continue;
        }
        if (times->end < times->start) {
            skip(first, "it ends before it starts");
            continue;
        }
        block.startSeconds = times->start;
        block.endSeconds = times->end;
        block.text = ToRichText(block.text);
        blocks_.push_back(std::move(block));
    }
    if (problems_.size() > kLoggedSkips) {
        Log::Warning("Subtitles \"" + std::string(name) + "\": " + std::to_string(problems_.size() - kLoggedSkips) +
                     " more blocks skipped");
    }
}

const SubtitleBlock* SubRipParser::Lookup(double seconds) {
    // Every block that is over goes, not just the first: after a stall the display must not
    // show a subtitle whose time has passed.
    while (next_ < blocks_.size() && blocks_[next_].endSeconds <= seconds) ++next_;
    // With blocks at 1 to 3 and 5 to 6, time 2 gives the first, 3 the blank, 5 the second and 6
    // nullptr. When blocks overlap, the later one in the file waits until the earlier one is over.
    if (next_ >= blocks_.size()) return nullptr;
    if (blocks_[next_].startSeconds > seconds) return &blank_;
    return &blocks_[next_];
}

}  // namespace platform::subtitles

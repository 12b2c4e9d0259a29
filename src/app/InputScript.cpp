/*
 * Turns the text of an input script into a time-ordered list of events, or into an error at the
 * first line that does not parse. ParseInputScript cuts the text into lines and Word takes a line
 * apart from the left, so each call goes on where the last one stopped.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>

namespace app {
namespace {

// The next word of `line`, which is advanced past it.
std::string_view Word(std::string_view& line) {
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    // find_first_of gives npos when the word reaches the end of the line; min turns that into the
    // line's length, which keeps remove_prefix in range.
    const std::size_t end = std::min(line.find_first_of(" \t\r"), line.size());
    const std::string_view word = line.substr(0, end);
    line.remove_prefix(end);
    return word;
}

}  // namespace

platform::Result<std::vector<ScriptEvent>> ParseInputScript(std::string_view text, std::string_view file) {
    std::vector<ScriptEvent> out;
    int number = 0;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++number;
        if (line.empty() || line[0] == '#') continue;
        // A line holding just the \r of a CRLF ending counts as blank here; the test above does
        // not catch it.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        auto fail = [&](const char* what) {
            return platform::Error{"line " + std::to_string(number) + ": " + what, std::string(file)};
        };
        ScriptEvent event;
        const std::string_view time = Word(line);
        // from_chars must use up the whole word, so "12x" and "1.5" fail; it does parse "-5",
        // which the last test then refuses.
        const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), event.timeMs);
        if (error != std::errc() || end != time.data() + time.size() || event.timeMs < 0)
            return fail("expected a time in milliseconds, then \"LANE down|up\" or \"pause|resume\"");
        const std::string_view first = Word(line);
        if (first == "pause") {
            event.kind = ScriptEvent::Kind::Pause;
        } else if (first == "resume") {
            event.kind = ScriptEvent::Kind::Resume;
        } else {
            const std::string_view second = Word(line);
            if (first.size() != 1 || first[0] < '0' || first[0] > '3' || (second != "down" && second != "up"))
                return fail("expected a lane 0-3 and down or up");
            event.lane = first[0] - '0';
            event.kind = second == "down" ? ScriptEvent::Kind::Down : ScriptEvent::Kind::Up;
        }
        if (!Word(line).empty()) return fail("unexpected words after the event");
        out.push_back(event);
    }
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.timeMs < b.timeMs; });
    return out;
}

}  // namespace app

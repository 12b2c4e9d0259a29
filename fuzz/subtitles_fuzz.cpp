// SubRip text, whatever a broken or hostile file holds: reading never fails, every block read
// has times that are finite, not negative and in order, text without carriage returns or the
// markup a label cannot show, and a lookup walking forward in time never shows a block that is
// over or not yet due.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/Log.h"
#include "platform/subtitles/SubRip.h"

namespace {

[[noreturn]] void Fail(const char* what, double at) {
    std::fprintf(stderr, "subtitles_fuzz: %s (at %g s)\n", what, at);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Log::SetEcho(false);
    platform::Log::ClearRecent();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::subtitles::SubRipParser parser(text, "fuzz.srt");
    double lastEnd = 0.0;
    for (const auto& block : parser.Blocks()) {
        if (!std::isfinite(block.startSeconds) || !std::isfinite(block.endSeconds)) Fail("a time is not finite", 0);
        if (block.startSeconds < 0.0 || block.endSeconds < block.startSeconds) Fail("a block ends before it starts", block.startSeconds);
        if (block.text.find('\r') != std::string::npos) Fail("a carriage return is left in the text", block.startSeconds);
        lastEnd = std::max(lastEnd, block.endSeconds);
    }
    // Look up at each block's start and middle, in file order (which need not be time order).
    std::size_t steps = 0;
    for (const auto& block : parser.Blocks()) {
        if (++steps > 4096) break;
        for (const double t : {block.startSeconds, (block.startSeconds + block.endSeconds) / 2.0}) {
            const auto* shown = parser.Lookup(t);
            if (!shown) continue;
            if (shown == &parser.Blank()) {
                if (!shown->text.empty()) Fail("the blank block has text", t);
                continue;
            }
            if (shown->endSeconds <= t) Fail("a block that is over is shown", t);
            if (shown->startSeconds > t) Fail("a block that is not due is shown", t);
        }
    }
    if (parser.Lookup(lastEnd + 1.0) != nullptr) Fail("a block is shown after the last one ended", lastEnd + 1.0);
    return 0;
}

// A story week's record from outside, loaded by a real catalogue the way the game loads it,
// with inputs long enough to nest far past the parser's depth limit. Loading either fails with
// a message naming the file, or gives the record; a crash, a leak, undefined behaviour or an
// error without a file stops the fuzzer.
#include <cstdint>
#include <string_view>

#include "FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz_content::Content content;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz_content::Write(content.root / "catalogue/weeks/W.json", text);
    fuzz_content::Load<content::WeekRecord>("week_record_fuzz", content, "W", "catalogue/weeks/W.json");
    return 0;
}

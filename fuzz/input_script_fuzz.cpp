// Input scripts of simulate: parsing either says which line of which file is wrong, or gives
// events in time order with lanes 0 to 3 and no negative time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = app::ParseInputScript(text, "inputs.txt");
    if (!parsed.Ok()) {
        if (parsed.Error().file != "inputs.txt" || parsed.Error().message.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    long long last = 0;
    for (const app::ScriptEvent& event : parsed.Value()) {
        if (event.timeMs < last || event.lane < 0 || event.lane > 3) {
            std::fprintf(stderr, "input_script_fuzz: event out of order or lane %d\n", event.lane);
            std::abort();
        }
        last = event.timeMs;
    }
    return 0;
}

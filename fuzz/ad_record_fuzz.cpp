// The content's ad setup record, whatever a content folder holds: reading either refuses it
// with a message naming the record, or gives a setup; checking a parsed setup's pacing never
// throws. A crash, a leak, undefined behaviour or another kind of failure stops the fuzzer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/ads/AdSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::ads::AdSetup setup;
    try {
        setup = platform::ads::ParseAdSetup(text);
    } catch (const std::runtime_error& error) {
        if (std::string_view(error.what()).find(platform::ads::kAdSetupFile) == std::string_view::npos) {
            std::fprintf(stderr, "ad_record_fuzz: an error that names no record: %s\n", error.what());
            std::abort();
        }
        return 0;
    }
    (void)platform::ads::IsValidAppKey(setup.appKeyAndroid);
    (void)platform::ads::IsValidAppKey(setup.appKeyIos);
    return 0;
}

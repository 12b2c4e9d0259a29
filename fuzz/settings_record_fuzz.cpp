// The stored settings record, whatever a broken or hostile store holds: reading either refuses
// it with a message or gives settings inside the table's ranges, and writing those gives JSON
// that reads back to the very same settings, with no number that is not finite.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "menu/OptionsV2.h"
#include "menu/SettingsTable.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "settings_record_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = menu::OptionsData::FromJson(text);
    if (!read) return 0;
    const menu::OptionsData& settings = read.Value().data;
    for (const auto& setting : menu::Settings()) {
        bool changed = false;
        menu::ClampSetting(setting, menu::ReadField(settings, setting), &changed);
        if (changed) Fail("a value read lies outside its range", setting.name);
    }
    const std::string written = settings.ToJson();
    if (written.find("inf") != std::string::npos || written.find("nan") != std::string::npos)
        Fail("a non-finite number was written", written);
    auto again = menu::OptionsData::FromJson(written);
    if (!again) Fail("the written record does not read back", written);
    const menu::OptionsData& back = again.Value().data;
    for (const auto& setting : menu::Settings()) {
        if (!(menu::ReadField(back, setting) == menu::ReadField(settings, setting)))
            Fail("a setting changed on the way through the store", setting.name);
    }
    return 0;
}

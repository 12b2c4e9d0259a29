/*
 * Settles which store address reaches AssetPacks: an address given by flag is held in a
 * function-local optional, and while it is held the setting is not applied. NormalisePackStore
 * only trims and checks text, storing nothing.
 */
#include "menu/PackStoreSetting.h"

#include <optional>

#include "menu/OptionsV2.h"
#include "platform/StaticReset.h"
#include "platform/assets/AssetPacks.h"
#include "platform/web/WebRequest.h"

namespace menu {
namespace {

std::optional<std::string>& Flag() {
    static std::optional<std::string> url;
    return url;
}

const platform::StaticResetRegistration kResetFlag{[] { Flag().reset(); }};

}  // namespace

platform::Result<std::string> NormalisePackStore(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Blank text must return here, since `first` would be past the end and substr would throw.
    if (first == std::string_view::npos) return std::string();
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (!platform::web::IsWebUrl(text))
        return platform::Error{"takes an http:// or https:// address, or nothing for the content's own store"};
    return std::string(text);
}

void SetPackStoreFromFlag(std::string url) {
    // Copied, not moved, because the next line still needs `url`.
    Flag() = url;
    platform::assets::AssetPacks::SetStoreUrl(std::move(url));
}

bool PackStoreFromFlag() { return Flag().has_value(); }

void ApplyPackStoreSetting() {
    if (Flag()) return;
    platform::assets::AssetPacks::SetStoreUrl(OptionsV2::packStore);
}

}  // namespace menu

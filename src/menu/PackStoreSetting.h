#pragma once

// The `packStore` setting: the web address asset packs come from, or empty for the folder store
// inside the content (the default). The `--pack-store URL` flag, when given, wins over it for
// that run.

#include <string>
#include <string_view>

#include "platform/Result.h"

namespace menu {

// An http:// or https:// address as typed, or "" (spaces around either are dropped).
platform::Result<std::string> NormalisePackStore(std::string_view text);

// The flag's address: kept for the whole run, whatever the setting says.
void SetPackStoreFromFlag(std::string url);
// Whether the flag named this run's store.
bool PackStoreFromFlag();
// Points the asset packs at the setting's store, unless the flag named one (done when the
// settings are read).
void ApplyPackStoreSetting();

}  // namespace menu

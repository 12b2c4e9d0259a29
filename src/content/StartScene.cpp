/*
 * Chooses the first scene's key by whether the given folder needs bundle conversion, with the
 * platform's data folder as the default.
 */
#include "content/StartScene.h"

#include "chart/BundleConversion.h"
#include "platform/DataFolder.h"

namespace content {

std::string FirstSceneKey(const std::filesystem::path& dataFolder) {
    return Vyxora::NeedsBundleConversion(dataFolder) ? "Migration" : "Menu";
}

std::string FirstSceneKey() { return FirstSceneKey(platform::DataFolder::Path()); }

}  // namespace content

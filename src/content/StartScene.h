#pragma once

#include <filesystem>
#include <string>

namespace content {

// The scene the game opens first after its bootstrap: the bundle conversion screen
// ("Migration") when the data folder holds song bundles of the old layout, else "Menu".
std::string FirstSceneKey(const std::filesystem::path& dataFolder);
std::string FirstSceneKey();  // of the platform's data folder

}  // namespace content

#pragma once

#include <filesystem>
#include <string>

namespace content {

// The scene the game opens first after its bootstrap: the bundle conversion screen
// ("Migration") when the data folder holds songs of the old layout the conversion has not tried
// yet (or that changed since it did), else "Menu", with a notice, once, of the songs an earlier
// conversion left behind.
std::string FirstSceneKey(const std::filesystem::path& dataFolder);
std::string FirstSceneKey();  // of the platform's data folder

}  // namespace content

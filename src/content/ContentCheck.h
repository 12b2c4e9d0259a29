#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "content/ContentLoader.h"
#include "platform/Result.h"

namespace content {

// One thing wrong with a content folder, and the file it is in (relative to the folder).
struct ContentProblem {
    std::string file;
    std::string message;
    // A warning is something the game copes with (a clamp, a note it never judges); an error
    // is content it cannot play as meant.
    bool warning = false;
};

struct ContentCheckReport {
    std::vector<ContentProblem> problems;
    std::size_t Errors() const;
    int keysChecked = 0;
    int packsInstalled = 0;
    int chartsRead = 0;
};

// Loads every record of a content folder the way the game does and checks what the game takes
// for granted: every key resolves and loads, every sprite and clip decodes, every chart reads,
// asset names hold an underscore, opponents have five animations and boyfriend skins nine, bundle
// labels yield a picture that exists, chart lists are not empty, weeks play songs outside packs.
// Each asset pack is installed into a temporary data folder first (which checks every file
// against its manifest) so its records load too. Nothing in the folder is written.
ContentCheckReport CheckContent(const std::filesystem::path& folder);

// The menu catalogue of a content folder, for listing: the menu scene's bundles and weeks, with
// the pack each packed song lives in; or what kept it from being read, and in which file.
platform::Result<MenuCatalogue> ReadMenuCatalogue(const std::filesystem::path& folder,
                                                  const std::string& sceneKey = "Menu");

// Text without its rich-text tags ("<color=#FF6B6B>Hard</color>" gives "Hard").
std::string StripTags(std::string_view richText);

}  // namespace content
